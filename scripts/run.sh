#!/usr/bin/env bash
# Sets up, builds and opens the control panel in demo/ (kept out of git), whose "tolvar.ini" names
# the stand-in server, so Start on the Server page runs it. Without a display it renders the six
# pages and the dialogs under a virtual display into screenshots/ and prints their paths.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${TOLVAR_JOBS:-$(nproc)}" --target tolvar tolvar-screenshots eserver-sim Vocabin

bin="$root/build/dev/bin"
demo="$root/demo"
mkdir -p "$demo"
# The Server page lists the eserver* programs of the current directory.
ln -sfn "$bin/eserver-sim" "$demo/eserver-sim"
if [[ ! -f "$demo/tolvar.ini" ]]; then
    printf '%s\r\n' \
        '[server]' 'name=Demo server' 'desc=Tolvar-Control with the stand-in server' \
        'port=4661' 'maxClients=200' 'welcome[0]=Welcome to the demo server' '' \
        '[Control]' 'serverExe=eserver-sim' 'stay=0' '' \
        '[sim]' 'servers=40' 'clients=60' 'log_interval_ms=5000' '' >"$demo/tolvar.ini"
fi
cd "$demo"
# Qt wants a private runtime directory and says so when there is none; the single-instance lock
# lives there too. This is the one Qt would pick by itself.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
    export XDG_RUNTIME_DIR="/tmp/runtime-$(id -un)"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
    exec "$bin/tolvar"
fi

shots="$root/screenshots"
echo "No display: rendering the pages under a virtual display into $shots"
xvfb-run -a -s "-screen 0 1280x1024x24" "$bin/tolvar-screenshots" "$shots"
