#!/usr/bin/env bash
# Builds the program on a Debian machine, installing what is missing, and
# starts it. Safe to run again. Arguments are passed to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build=build/run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)" --target quorvex

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built $build/app/quorvex, but there is no display to show its window on." >&2
    echo "Run this from a desktop session (or with DISPLAY set)." >&2
    exit 1
fi
# COM port n is /dev/ttyS<n-1> unless QUORVEX_COM<n> names another device,
# e.g. QUORVEX_COM3=/dev/ttyUSB0 for a USB serial adapter picked as port 3.
exec "$build/app/quorvex" "$@"
