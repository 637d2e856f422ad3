#!/usr/bin/env bash
# quorvex-cli.exe under Wine, end to end, against two simulated units on
# Wine's COM3 and COM4: it finds the first at a rate it is not told, reads
# its setup into a file and writes that file into the second, which then
# answers as the first.
#   cli_e2e.sh WINDOWS-BUILD-DIR LINUX-UNITSIM
set -euo pipefail
build=$(cd "$1" && pwd)
unitsim=$2
cli="$build/cli/quorvex-cli.exe"
source "$(dirname "$0")/wine_env.sh"
wine_env_init "$build"
work=$(mktemp -d)
finish() {
    wine_stop
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs quorvex-cli.exe; its output in $work/out, its status in $status.
run_cli() {
    status=0
    timeout --kill-after=10 120 "$WINE" "$cli" "$@" >"$work/out" 2>"$work/err" || status=$?
    tr -d '\r' <"$work/out" >"$work/out.unix"
}

wine_start_unit "$unitsim" COM3 --rate 2400 --set eng_type=0 --set altim_type=3 --set OAT_type=1
wine_start_unit "$unitsim" COM4 --rate 9600
rm -f "$WINEPREFIX/dosdevices/com7"

run_cli --version
[ "$status" -eq 0 ] && grep -q '^quorvex-cli [0-9]' "$work/out.unix" || fail "--version: status $status, $(cat "$work/out.unix")"

run_cli --port COM3 identify
[ "$status" -eq 0 ] || fail "identify: status $status, $(cat "$work/err")"
grep -q "VENTRIX" "$work/out.unix" || fail "identify printed: $(cat "$work/out.unix")"
grep -q "94.10.80" "$work/out.unix" || fail "identify printed: $(cat "$work/out.unix")"
# Found at its own 2400 without being told, and asked there for its version.
grep -q "~VER" "$WINE_UNIT_DIR/unit-com3.log" || fail "the unit on COM3 was never asked for its version"

run_cli --port COM3 read "$(wine_path "$work")\\first.setup"
[ "$status" -eq 0 ] || fail "read: status $status, $(cat "$work/err")"
grep -q '^altimeter_type = 3' "$work/first.setup" || fail "read wrote: $(cat "$work/first.setup")"

# A file name beyond the ANSI code page is written under that very name.
run_cli --port COM3 --baud 2400 read "$(wine_path "$work")\\Prüfung-Ωμέγα.setup"
[ "$status" -eq 0 ] || fail "read into a non-ASCII file name: status $status, $(cat "$work/err")"
cmp -s "$work/first.setup" "$work/Prüfung-Ωμέγα.setup" || fail "the non-ASCII file name was not written: $(ls "$work")"

run_cli --port COM4 --baud 9600 read "$(wine_path "$work")\\second-before.setup"
[ "$status" -eq 0 ] || fail "read of COM4: status $status, $(cat "$work/err")"
! cmp -s "$work/first.setup" "$work/second-before.setup" || fail "the two units held the same setup from the start"

run_cli --port COM4 write "$(wine_path "$work")\\first.setup"
[ "$status" -eq 0 ] || fail "write: status $status, $(cat "$work/out.unix") $(cat "$work/err")"
grep -q "~EESET=" "$WINE_UNIT_DIR/unit-com4.log" || fail "no block reached the unit on COM4"

run_cli --port COM4 read "$(wine_path "$work")\\second-after.setup"
[ "$status" -eq 0 ] || fail "read back: status $status, $(cat "$work/err")"
cmp "$work/first.setup" "$work/second-after.setup" || fail "the second unit does not answer as the first"

# Ctrl-C while it waits for a unit that never answers: it stops as on Linux.
wine_start_unit "$unitsim" COM5 --silent-to ~SETUP2
timeout --kill-after=10 120 "$WINE" "$cli" --port COM5 --baud 9600 read >"$work/out" 2>"$work/err" &
reader=$!
# It waits once the unit has been asked for the block it never answers.
for _ in $(seq 600); do grep -q "< ~SETUP2" "$WINE_UNIT_DIR/unit-com5.log" 2>/dev/null && break; sleep 0.1; done
grep -q "< ~SETUP2" "$WINE_UNIT_DIR/unit-com5.log" || fail "the unit on COM5 was never asked for ~SETUP2: $(cat "$work/err")"
# The program is timeout's child (Wine's loader becomes the Windows process
# under its own id): only this test's own, whatever else runs on the machine.
target=$(pgrep -P "$reader" | head -1)
[ -n "$target" ] || fail "the command line under timeout (process $reader) has no process of its own"
kill -INT "$target"
status=0
wait "$reader" || status=$?
[ "$status" -eq 130 ] || fail "Ctrl-C: status $status, $(cat "$work/err")"
grep -q "stopped (Ctrl-C)" "$work/err" || fail "Ctrl-C said: $(cat "$work/err")"

# A port with nothing behind it: exit 3 and the reason, not a hang.
run_cli --port COM7 identify
[ "$status" -eq 3 ] || fail "COM7 (no device): status $status, $(cat "$work/err")"

echo "quorvex-cli.exe under Wine: identify, read, write, Ctrl-C and a missing port passed"
