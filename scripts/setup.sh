#!/usr/bin/env bash
# Installs the Debian packages that building, testing, fuzzing, benchmarking and the demo need,
# and only those that are missing. Runs apt-get update only when something has to be installed.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ git
    # Qt 6 Widgets and Network, with the offscreen platform for tests
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
    # tests and benchmarks
    googletest libgtest-dev libgmock-dev libbenchmark-dev procps
    # the console benchmarks talk to their X server themselves
    libxcb1-dev
    # fuzzing and sanitizer runtimes (clang with libFuzzer), and the format check
    clang libclang-rt-14-dev clang-format
    # fonts so that widgets measure text the same way everywhere
    fonts-dejavu-core
    # the demo without a desktop: a virtual display
    xvfb xauth
    # the tray tests' desktop: a window manager, a system tray, a notification daemon, a
    # session bus, and xprop to see what the window manager did
    openbox trayer dunst dbus dbus-x11 x11-utils
    # the Wayland tests' compositor (headless weston) and Qt's Wayland platform
    weston qt6-wayland
    # the install tests validate the desktop entry and the AppStream description
    desktop-file-utils appstream
    # the service's API: HTTP and WebSocket (Boost.Beast), JSON, passwords and tokens
    libboost-dev nlohmann-json3-dev libsodium-dev libssl-dev pkg-config
    # the API's tests: a TLS client and certificates made for them
    curl openssl
    # its metrics are checked by Prometheus' own tools
    prometheus
    # the API's benchmarks: the load generator
    wrk
    # the Debian package: its dependencies found by dpkg-shlibdeps, and lintian checks it
    dpkg-dev lintian
    # the web panel's tests: a real headless browser through WebDriver, and Firefox ESR once
    chromium chromium-driver python3-selenium python3-pytest firefox-esr
    # the service's word to systemd (sd_notify), and systemd-analyze for its units' check
    libsystemd-dev pkg-config systemd
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
