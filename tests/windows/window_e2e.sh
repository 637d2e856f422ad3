#!/usr/bin/env bash
# quorvex.exe under Wine and Xvfb, end to end, against a simulated unit on
# Wine's COM3: the port choice and the baud dialog answered from the
# keyboard, the unit's setup read, Alt-S shows the Spy page, Send from the
# Program menu writes the form into the unit, the setup report goes through
# Wine's print dialog to a PDF printer (a CUPS queue of the test's own) and
# reads as on Linux, and Windows ending the session ends the program.
# Screenshots of each step go to SHOTS-DIR when given.
#   window_e2e.sh WINDOWS-BUILD-DIR LINUX-UNITSIM [SHOTS-DIR]
#
# Nothing here waits for time. There is no window manager: the X server
# gives keys only to the window given the X focus, which falls back to the
# root window whenever the window holding it goes (a dialog answered), and
# Wine decides for itself which of its windows takes them. So a key is
# pressed only once its window has the X focus and the program's text
# picture of its windows (QUORVEX_UI_DUMP) shows that window with the
# keyboard and a control focused; each step waits for what the program
# shows, the unit heard or the printer wrote.
set -euo pipefail
build=$(cd "$1" && pwd)
unitsim=$2
shots=${3:-}
program="$build/app/quorvex.exe"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/deps.sh"
ensure_packages "${PRINT_TEST_PACKAGES[@]}"
source "$here/wine_env.sh"
source "$here/pdf_printer.sh"
wine_env_init "$build"
work=$(mktemp -d)
screen="$work/screen.txt"
pdf_dir=$HOME/PDF
made_pdf_dir=
xvfb=
finish() {
    wine_stop
    pdf_printer_stop
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    [ -n "$made_pdf_dir" ] && rmdir "$pdf_dir" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAIL: $*" >&2
    shot failure
    if [ -f "$screen" ]; then
        echo "--- the program showed:" >&2
        cat "$screen" >&2
    fi
    if [ -f "$work/program.out" ]; then
        echo "--- the program's output:" >&2
        cat "$work/program.out" >&2
    fi
    exit 1
}

shot() {
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window root "$shots/$1.png" 2>/dev/null || true
}

# Runs the command after the limit until it succeeds, for at most $1
# seconds (a bound for a program that never gets there, not a pause).
wait_until() {
    local limit=$1
    shift
    for _ in $(seq $((limit * 10))); do
        "$@" 2>/dev/null && return 0
        sleep 0.1
    done
    "$@" 2>/dev/null
}

# The id of the visible X window titled exactly $1.
visible_window() {
    xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 | grep .
}

heard() { grep -q "$1" "$unit_log"; }

main_title="Quorvex Version: Win-1.00"
seen="$work/seen.txt"
# The program's text picture of its windows, which it rewrites a few times a
# second when it is not busy, each numbered (for an instant there may be
# none). Its lines end in CR LF, as Windows writes text.
picture_number() { { tr -d '\r' <"$screen"; } 2>/dev/null | sed -n 's/^picture //p'; }
# Keys just sent: a picture still being taken may show the screen from before
# they were read, the one after it not.
after_keys() {
    local last=
    for _ in $(seq 100); do
        last=$(picture_number)
        [ -n "$last" ] && break
        sleep 0.1
    done
    [ -n "$last" ] || fail "the program's screen picture has had no number for 10 s"
    stale_below=$((last + 2))
}
stale_below=0
# Takes the latest picture; false while there is none taken since the last
# keys.
look() {
    { tr -d '\r' <"$screen" >"$seen"; } 2>/dev/null && grep -q "^window " "$seen" &&
        [ "$(sed -n 's/^picture //p' "$seen")" -ge "$stale_below" ]
}
shows() { grep -q "$1" "$seen"; }
# Whether the window titled $1 is up with one of its controls focused.
focused_in() {
    awk -v title="window $1" '/^window / { inside = ($0 == title) }
                              inside && $1 ~ /\*$/ { found = 1 }
                              END { exit !found }' "$seen"
}
# Whether the window titled $1 takes keys now: it has the keyboard, one of
# its controls the focus, no menu takes the keys, and for the main window no
# dialog is open. (A progress dialog being closed keeps the keyboard a while
# after its command has ended: with no window manager, Wine waits for one
# to withdraw it.)
ready() {
    look && shows "^keyboard $1\$" && focused_in "$1" && ! shows "^menu " || return 1
    [ "$1" != "$main_title" ] || ! shows "^dialog "
}
# Whether the focused field of the window titled $1 holds $2.
field_holds() {
    look && awk -v title="window $1" -v typed="$2" '/^window / { inside = ($0 == title) }
        inside && $1 == "text*" { sub(/^text\* [^ ]+ /, ""); if ($0 == typed) found = 1 }
        END { exit !found }' "$seen"
}

# Gives the window titled $1 the X focus; prints its id.
give_x_focus() {
    local window
    window=$(wait_until 60 visible_window "$1") || return 1
    timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && echo "$window"
}

# Presses keys (xdotool's names) in the program's window titled $1 as a
# keyboard does (the X test extension, to the focus), once it takes keys
# and has the X focus.
press() {
    local title=$1
    shift
    wait_until 60 ready "$title" || fail "\"$title\" never took keys"
    give_x_focus "$title" >/dev/null || fail "the X focus did not go to \"$title\""
    wait_until 30 ready "$title" || fail "\"$title\" lost the keyboard"
    xdotool key --delay 60 "$@"
    after_keys
}

# Types $2 into the focused field of the window titled $1 and waits until
# the field shows it.
type_into() {
    wait_until 60 ready "$1" || fail "\"$1\" never took keys"
    give_x_focus "$1" >/dev/null || fail "the X focus did not go to \"$1\""
    xdotool type --delay 30 "$2"
    after_keys
    wait_until 30 field_holds "$1" "$2" || fail "\"$1\" does not show \"$2\" typed"
}

# The text without blanks and line ends: a number wrapped over lines reads
# whole again.
joined() { tr -d ' \t\n\f'; }

# An X server of its own, on a display number it finds free.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
display_named() { [ -s "$work/display" ]; }
wait_until 30 display_named || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")
wait_until 10 xdpyinfo >/dev/null || fail "Xvfb does not answer: $(cat "$work/xvfb.log")"

# The printer is there before the program starts: Wine lists the system's
# printers as the program loads its print support.
pdf_printer_start "$work/cups" || fail "no PDF printer"
wine_start_unit "$unitsim" COM3
unit_log="$WINE_UNIT_DIR/unit-com3.log"

# The options that need no window print where they were asked to.
"$WINE" "$program" --version >"$work/version.out" 2>&1
grep -q "^quorvex [0-9]" "$work/version.out" || fail "--version printed: $(cat "$work/version.out")"

QUORVEX_UI_DUMP="$(wine_path "$work")\\screen.txt" \
    "$WINE" "$program" --log "$(wine_path "$work")\\traffic.log" >"$work/program.out" 2>&1 &
program_pid=$!

wait_until 60 ready "Select COM Port" || fail "no port choice"
shot 1-port-choice
press "Select COM Port" Return

# The first button, "9600 Baud", has the focus.
baud_focused() { look && shows "^button\* .* 9600 Baud$"; }
wait_until 60 baud_focused || fail "no baud dialog with its first button focused after the port choice"
shot 2-baud
press "Baud Rate" space

wait_until 30 heard "~VER" || fail "the unit was never asked for its version"
connected() { ready "$main_title" && shows "^status .* Got SETUP2 |"; }
wait_until 60 connected || fail "the unit's setup was not read"
shot 3-setup-read

# Alt-S, which both Send and Spy name, shows the Spy page: one key never
# starts a Send. It is pressed while the program is held, as on a loaded
# machine where both keys are up again before the program reads them.
wait_until 60 ready "$main_title" || fail "the main window never took keys"
give_x_focus "$main_title" >/dev/null || fail "the X focus did not go to the main window"
wait_until 30 ready "$main_title" || fail "the main window lost the keyboard"
# Wine's loader became the Windows process itself, under the same id.
grep -qa 'quorvex\.exe' "/proc/$program_pid/cmdline" || fail "process $program_pid is not quorvex.exe"
# The picture's number is read before the program is held: a held program
# takes none, and its last may be half written.
after_keys
kill -STOP "$program_pid"
xdotool key --delay 60 alt+s
kill -CONT "$program_pid"
spy_shown() { look && shows "^tab\* .* spy$"; }
wait_until 30 spy_shown || fail "Alt-S did not show the Spy page"
! shows "^dialog \|^window QUORVEX programming progress$" || fail "Alt-S opened a dialog"
! heard "EESET" || fail "Alt-S started a Send"
shot 4-spy-page
# Once Alt goes up, Wine takes it for Alt pressed alone (the S went to the
# command) and leaves the menu bar taking the keys, as after F10. Escape,
# which comes after the Alt, gives them back to the window (and is nothing
# to the window where the menu bar took none).
xdotool key --delay 60 Escape
after_keys

# Send from the Program menu (Alt-R, then E for Send).
press "$main_title" alt+r e
wait_until 60 heard "~EESET=" || fail "Send wrote nothing into the unit"
wait_until 60 heard "~EESET2=" || fail "Send never wrote the second block"
shot 5-sending
# The round ends by reading the setup back: "~SETUP2" asked for once more
# after the block was written.
read_back() { sed -n '/< ~EESET2=/,$p' "$unit_log" | grep -q "< ~SETUP2"; }
wait_until 30 read_back || fail "the setup was not read back after Send"
# What went out is what the form showed: the unit's own setup, read at the
# start, written back unchanged.
heard "< ~EESET2=05," || fail "the second block did not carry the form's altimeter type: $(grep EESET2 "$unit_log")"
# Each block read back holding what was sent: a box says the unit holds it.
# The system's own message box: the picture shows the window alone.
setup_sent_up() { look && shows "^keyboard Setup sent$"; }
wait_until 60 setup_sent_up || fail "no \"Setup sent\" box after Send"
shot 6-setup-sent
give_x_focus "Setup sent" >/dev/null || fail "the X focus did not go to the \"Setup sent\" box"
xdotool key Return
after_keys
wait_until 60 ready "$main_title" || fail "Send's progress dialog did not close"
shot 6-after-send-box

# The report printed to the PDF printer: Ctrl-P, the part and serial
# numbers, then OK in Wine's print dialog, which offers the PDF queue as the
# printer. Other runs print into ~/PDF too: one at a time from here on.
# The lock is a file no run removes: a run that made ~/PDF removes it when
# it ends, and a lock on the folder would then not be the next run's.
exec {pdf_lock}>>"${TMPDIR:-/tmp}/quorvex-pdf-queue.lock"
flock -w 600 "$pdf_lock" || fail "another run held the PDF queue's lock for 10 minutes"
[ -d "$pdf_dir" ] || { mkdir -p "$pdf_dir" && made_pdf_dir=1; }
part="PN-<&>@PAGENUM@-4410"
serial="SN 0815 @PAGESCNT@"
press "$main_title" ctrl+p
type_into "Enter the units' part number" "$part"
press "Enter the units' part number" Return
type_into "Enter the units' serial number" "$serial"
press "Enter the units' serial number" Return
# The system's dialog: none of its controls is the toolkit's, so the
# picture shows the window alone.
print_dialog_up() { look && shows "^keyboard Print$"; }
wait_until 60 print_dialog_up || fail "no print dialog"
shot 7-print-dialog
give_x_focus "Print" >/dev/null || fail "the X focus did not go to the print dialog"
touch "$work/before-print"
# OK, its default button, prints to the printer it names.
xdotool key --delay 60 Return
after_keys
pdf_printer_jobs_done 1 120 || fail "no print job was completed by the PDF queue: $(lpstat -o 2>&1)"
printed=$(find "$pdf_dir" -maxdepth 1 -name '*.pdf' -newer "$work/before-print" | head -1)
[ -n "$printed" ] || fail "the PDF queue wrote nothing into $pdf_dir: $(tail -5 "$work/cups/log/error_log")"
mv "$printed" "$work/report.pdf"
flock -u "$pdf_lock"
pdftotext -raw "$work/report.pdf" "$work/report.txt"
text=$(joined <"$work/report.txt")
# The report as on Linux: headed with the family and the numbers as typed,
# page 1 of 1; the numbers whole in their rows, the setup's rows after them,
# and the sign-off rows.
for wanted in "VENTRIX Configuration" "Part Number: $part" "Serial Number: $serial" "Page 1 of 1" \
              "Part Number $part Serial Number $serial Loran Input" "Completed By:" "Date:"; do
    [[ "$text" == *"$(joined <<<"$wanted")"* ]] || fail "the printed report lacks \"$wanted\": $(cat "$work/report.txt")"
done
pages=$(pdfinfo "$work/report.pdf" | awk '/^Pages:/ { print $2 }')
[ "$pages" = 1 ] || fail "the report printed on $pages pages"
wait_until 60 ready "$main_title" || fail "the main window did not come back after printing"
shot 8-printed

# Windows ends the session: the window ends as Exit does, the port closed.
"$WINE" wineboot --end-session >/dev/null 2>&1 || true
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_until 10 ended || fail "the program outlived the session's end"
grep -q "the session ends: ending as Exit does" "$work/program.out" || fail "the session's end was not handled: $(cat "$work/program.out")"
tail -1 "$work/traffic.log" | grep -q "COM3 .* closed" || fail "the port was not closed at the session's end: $(tail -3 "$work/traffic.log")"

echo "quorvex.exe under Wine: port choice, baud dialog, setup read, Alt-S, Send, the printed report and the session's end passed"
