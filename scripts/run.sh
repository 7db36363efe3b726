#!/usr/bin/env bash
# Sets up, builds and opens the control panel in demo/ (kept out of git), whose "tolvar.ini" names
# the stand-in server, so Start on the Server page runs it, and whose [Control] serverListUrl points
# Select at the HTTP stand-in on 127.0.0.1, which runs while the program does. Without a display it
# renders the seven pages and the dialogs under a virtual display into screenshots/ and prints their
# paths.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${TOLVAR_JOBS:-$(nproc)}" --target tolvar tolvar-screenshots eserver-sim http-sim Vocabin

bin="$root/build/dev/bin"
demo="$root/demo"
mkdir -p "$demo"
# The Server page lists the eserver* programs of the current directory.
ln -sfn "$bin/eserver-sim" "$demo/eserver-sim"
if [[ ! -f "$demo/tolvar.ini" ]]; then
    printf '%s\r\n' \
        '[server]' 'name=Demo server' 'desc=Tolvar-Control with the stand-in server' \
        'port=4661' 'maxClients=200' 'welcome[0]=Welcome to the demo server' \
        'minVersion=62' 'maxVersion=9999' 'minEVersion=0x30' 'hardLimit=1500' 'softLimit=1200' \
        'type=key' 'logFile=true' 'zlib_enable=true' 'zlib_complevel=6' 'only_zlib_clients=false' \
        'dcache_line=64' 'L1_cache_size=64' 'LOWIDenable=1' 'LOWIDpercent=25' '' \
        '[Control]' 'serverExe=eserver-sim' 'stay=0' 'clear=true' '' \
        '[sim]' 'servers=40' 'clients=60' 'log_interval_ms=5000' '' >"$demo/tolvar.ini"
fi

# The list server for Select: on loopback, on a port the system picks, for as long as this script
# runs. The port changes every run, so the key is written anew each time.
http_out="$demo/http-sim.out"
# The address the detection page reports; change the file while the program runs and, with Stay
# connected on, the address watch restarts the stand-in with the new address.
[[ -f "$demo/detect-ip.txt" ]] || printf '203.0.113.5' >"$demo/detect-ip.txt"
"$bin/http-sim" --port 0 --servers 60 --detect-file "$demo/detect-ip.txt" >"$http_out" &
http_pid=$!
trap 'kill "$http_pid" 2>/dev/null || true; wait "$http_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    grep -q '^listening on ' "$http_out" 2>/dev/null && break
    sleep 0.1
done
http_port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$http_out")
if [[ -z "$http_port" ]]; then
    echo "the HTTP stand-in did not start; Select will find no list server" >&2
else
    list_url="http://127.0.0.1:$http_port/pl/velidex/velidex.pl?sort=nr"
    detect_url="http://127.0.0.1:$http_port/detectip.php"
    awk -v url="$list_url" -v detect="$detect_url" '
        { line = $0; sub(/\r$/, "", line) }
        tolower(line) ~ /^(serverlisturl|detectionurl)=/ { next }
        { print }
        tolower(line) == "[control]" && !done {
            printf "serverListUrl=%s\r\ndetectionUrl=%s\r\n", url, detect
            done = 1
        }
        END { if (!done) printf "[Control]\r\nserverListUrl=%s\r\ndetectionUrl=%s\r\n", url, detect }
    ' "$demo/tolvar.ini" >"$demo/tolvar.ini.new" && mv "$demo/tolvar.ini.new" "$demo/tolvar.ini"
fi

cd "$demo"
# Qt wants a private runtime directory and says so when there is none; the single-instance lock
# lives there too. This is the one Qt would pick by itself.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="/tmp/runtime-$(id -un)"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    # Not exec: the stand-in is stopped when the program has ended.
    "$bin/tolvar"
    exit $?
fi

shots="$root/screenshots"
echo "No display: rendering the pages under a virtual display into $shots"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tolvar-screenshots" "$shots"
