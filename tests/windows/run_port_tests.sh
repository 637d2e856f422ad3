#!/usr/bin/env bash
# The Win32 port layer's tests under Wine, against simulated units on COM
# ports: one at each rate of the baud search, and a spare whose adapter a
# test pulls out.
#   tests/windows/run_port_tests.sh WINDOWS_BUILD_DIR LINUX_UNITSIM [gtest options...]
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 WINDOWS_BUILD_DIR LINUX_UNITSIM [gtest options...]" >&2
    exit 2
fi
build=$1
unitsim=$(realpath "$2")
tests="$build/tests/windows/win32_port_tests.exe"
[ -f "$tests" ] || { echo "$0: no $tests" >&2; exit 2; }
source "$(dirname "$0")/wine_env.sh"
wine_env_init "$build"
trap wine_stop EXIT

units=""
for unit in COM3:9600 COM4:4800 COM5:2400 COM6:1200; do
    wine_start_unit "$unitsim" "${unit%%:*}" --rate "${unit##*:}"
    units+="${units:+,}$unit"
done
wine_start_unit "$unitsim" COM7
rm -f "$WINEPREFIX/dosdevices/com9"  # the port the tests expect to be missing

QUORVEX_TEST_UNITS=$units QUORVEX_TEST_SPARE_UNIT=COM7 \
    QUORVEX_TEST_UNIT_FILES=$(wine_path "$WINE_UNIT_DIR") \
    timeout --kill-after=10 300 "$WINE" "$tests" "${@:3}"
