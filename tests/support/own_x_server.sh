#!/usr/bin/env bash
# Runs a command in an X server of its own and ends the server with it; the
# command's exit status is this script's.
#
#   own_x_server.sh COMMAND [ARGS...]
#
# Xvfb picks a free display number itself and tells it once it takes
# connections (-displayfd), so any number of these may start at once: two
# never race for one number, as xvfb-run -a's do. -noreset: the server
# would otherwise reset whenever its last client leaves, which for a test
# that starts one program after another is just as the next one connects.
# When the command fails, what the server said is shown after it.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvex-x-XXXXXX")
server=
finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap finish EXIT

# Less its tries of the display numbers already taken.
server_said() {
    local said
    said=$(grep -v -e 'SocketCreateListener() failed' -e 'server already running' "$scratch/xvfb.log" || true)
    if [ -n "$said" ]; then
        echo "--- the X server (Xvfb $DISPLAY) said:" >&2
        echo "$said" >&2
    fi
}

mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$scratch/display" >"$scratch/xvfb.log" 2>&1 &
server=$!
# Blocks until the server has written its number, or has ended without.
number=
read -r number <"$scratch/display" || true
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
    DISPLAY="(none)"
    echo "$0: Xvfb did not start" >&2
    server_said
    exit 1
fi
export DISPLAY=":$number"

status=0
"$@" || status=$?
[ "$status" -eq 0 ] || server_said
exit "$status"
