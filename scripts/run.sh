#!/usr/bin/env bash
# Builds the program on a Debian machine, installing what is missing, and
# starts it. Safe to run again.
#
#   ./scripts/run.sh [simulated unit options]   against a simulated unit
#   ./scripts/run.sh --real                     against a real unit
#
# By default a simulated unit (quorvex-unitsim) runs behind a pseudo-terminal
# and COM3, the port the program's dialog pre-selects, points at it: press
# OK and pick a baud rate (9600) to see the whole flow. Options after the
# script's name go to the simulated unit, e.g. --family MAVRODEK, --rate 2400
# (then close the baud dialog to let the program find the rate) or --faults;
# `build/run/sim/quorvex-unitsim --help` lists them all.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

real_unit=false
if [ "${1:-}" = "--real" ]; then
    real_unit=true
    shift
fi

build=build/run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)" --target quorvex quorvex-unitsim

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Built $build/app/quorvex, but there is no display to show its window on." >&2
    echo "Run this from a desktop session (or with DISPLAY set)." >&2
    exit 1
fi

if $real_unit; then
    # COM port n opens the device QUORVEX_COM<n> names, else the one
    # assigned with Port > Assign Devices, else /dev/ttyS<n-1>.
    exec "$build/app/quorvex"
fi

# The simulated unit prints its device's path on its first line.
sim_out="$build/unitsim.out"
sim_log="$build/unitsim.log"
: >"$sim_out"
"$build/sim/quorvex-unitsim" --log "$sim_log" "$@" >"$sim_out" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
device=""
for _ in $(seq 100); do
    device=$(head -n 1 "$sim_out")
    [ -n "$device" ] && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        wait "$sim_pid" || true
        echo "The simulated unit did not start (see its message above)." >&2
        exit 1
    fi
    sleep 0.05
done
if [ -z "$device" ]; then
    echo "The simulated unit did not report its device." >&2
    exit 1
fi
echo "Simulated unit on $device as COM3; it logs every line to $sim_log"
QUORVEX_COM3="$device" "$build/app/quorvex"
