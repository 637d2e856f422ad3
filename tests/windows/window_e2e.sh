#!/usr/bin/env bash
# quorvex.exe under Wine and Xvfb, end to end, against a simulated unit on
# Wine's COM3: the port choice and the baud dialog answered from the
# keyboard, the unit's setup read, then Send (Alt-S) writes the form into
# the unit. Screenshots of each step go to SHOTS-DIR when given.
#   window_e2e.sh WINDOWS-BUILD-DIR LINUX-UNITSIM [SHOTS-DIR]
set -euo pipefail
build=$(cd "$1" && pwd)
unitsim=$2
shots=${3:-}
program="$build/app/quorvex.exe"
source "$(dirname "$0")/wine_env.sh"
wine_env_init "$build"
work=$(mktemp -d)
xvfb=
finish() {
    wine_stop
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    shot failure
    exit 1
}

shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window root "$shots/$1.png" 2>/dev/null || true
}

# Waits up to $2 seconds for a window titled $1; prints its id.
wait_window() {
    for _ in $(seq $(($2 * 5))); do
        if id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Waits up to $2 seconds for the unit to have heard a line beginning $1.
wait_heard() {
    for _ in $(seq $(($2 * 5))); do
        grep -q "$1" "$unit_log" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

wine_start_unit "$unitsim" COM3
unit_log="$WINE_UNIT_DIR/unit-com3.log"

# The options that need no window print where they were asked to.
"$WINE" "$program" --version >"$work/version.out" 2>&1
grep -q "^quorvex [0-9]" "$work/version.out" || fail "--version printed: $(cat "$work/version.out")"

QUORVEX_UI_DUMP="$(wine_path "$work")\\screen.txt" \
    "$WINE" "$program" --log "$(wine_path "$work")\\traffic.log" >"$work/program.out" 2>&1 &
program_pid=$!

port_choice=$(wait_window "Select COM Port" 60) || fail "no port choice: $(cat "$work/program.out")"
shot 1-port-choice
xdotool windowactivate --sync "$port_choice" 2>/dev/null || true
xdotool key --window "$port_choice" Return

baud=$(wait_window "Baud Rate" 30) || fail "no baud dialog after the port choice"
shot 2-baud
xdotool windowactivate --sync "$baud" 2>/dev/null || true
# The first button, "9600 Baud", has the focus.
xdotool key --window "$baud" space

wait_heard "~VER" 30 || fail "the unit was never asked for its version"
wait_heard "~SETUP2" 30 || fail "the unit's setup was never read"
sleep 2
shot 3-setup-read
main=$(xdotool search --onlyvisible --name "^Quorvex Version" | head -1) || fail "no main window"

xdotool windowactivate --sync "$main" 2>/dev/null || true
# Alt-S, which both Send and Spy name, shows the Spy page: one key never
# starts a Send.
xdotool key --window "$main" alt+s
for _ in $(seq 50); do grep -q "^tab\* .* spy" "$work/screen.txt" 2>/dev/null && break; sleep 0.1; done
grep -q "^tab\* .* spy" "$work/screen.txt" || fail "Alt-S did not show the Spy page"
sleep 2
! grep -q "EESET" "$unit_log" || fail "Alt-S started a Send"
shot 4-spy-page

# Send from the Program menu, by the mouse.
xdotool key --window "$main" Escape
xdotool mousemove 68 32 click 1
sleep 1
xdotool key Down Return
wait_heard "~EESET=" 60 || fail "Send wrote nothing into the unit"
wait_heard "~EESET2=" 60 || fail "Send never wrote the second block"
shot 5-sending
# The round ends by reading the setup back: "~SETUP2" asked for once more
# after the block was written.
for _ in $(seq 150); do
    sed -n '/< ~EESET2=/,$p' "$unit_log" | grep -q "< ~SETUP2" && break
    sleep 0.2
done
sed -n '/< ~EESET2=/,$p' "$unit_log" | grep -q "< ~SETUP2" || fail "the setup was not read back after Send"
# What went out is what the form showed: the unit's own setup, read at the
# start, written back unchanged.
grep -q "< ~EESET2=05," "$unit_log" || fail "the second block did not carry the form's altimeter type: $(grep EESET2 "$unit_log")"
sleep 1
shot 6-after-send

# Windows ends the session: the window ends as Exit does, the port closed.
"$WINE" wineboot --end-session >/dev/null 2>&1 || true
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$program_pid" 2>/dev/null || fail "the program outlived the session's end"
grep -q "the session ends: ending as Exit does" "$work/program.out" || fail "the session's end was not handled: $(cat "$work/program.out")"
tail -1 "$work/traffic.log" | grep -q "COM3 .* closed" || fail "the port was not closed at the session's end: $(tail -3 "$work/traffic.log")"

echo "quorvex.exe under Wine: port choice, baud dialog, setup read, Send and the session's end passed"
