#!/usr/bin/env bash
# Installs the Windows installer silently under Wine, as an administrator
# would roll it out, and checks what a technician then relies on: both
# programs in Program Files\QUORVEX carrying the version and the icon, the
# command line answering with the installer's version, the Start-menu entry
# pointing at the program with its icon, one entry in the installed programs
# with our publisher and version. Given an older installer, that one is
# installed first and the new one must replace it, and the older one must
# then refuse to go over the new. Uninstalling removes the programs, the
# entry and the shortcut.
#
#   msi_test.sh <msi> [<older msi>]
#
# Wine's prefix is made afresh next to the installer (msi-test-wine/).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

msi=$(realpath "$1")
older=""
[ $# -ge 2 ] && older=$(realpath "$2")

export WINEPREFIX="$(dirname "$msi")/msi-test-wine"
export WINEDEBUG=-all
# No Mono or Gecko to offer, and no menu entries on this machine's own
# desktop for what gets installed in the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
rm -rf "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot --init >/dev/null 2>&1 || fail "Wine could not set up its prefix"

publisher="The QUORVEX developers"
install_dir="$WINEPREFIX/drive_c/Program Files/QUORVEX"

msi_version() {
    msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }'
}

# One line "<version>|<publisher>" for each installed product named QUORVEX,
# from the entries Windows lists under installed programs.
installed_products() {
    { wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null || true; } |
        tr -d '\r' |
        awk -F '    ' '
            function flush() {
                if (name == "QUORVEX") print version "|" vendor
                name = version = vendor = ""
            }
            /^HKEY/ { flush(); next }
            $2 == "DisplayName" { name = $4 }
            $2 == "DisplayVersion" { version = $4 }
            $2 == "Publisher" { vendor = $4 }
            END { flush() }'
}

start_menu_entry() {
    find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/QUORVEX.lnk' 2>/dev/null | head -n 1
}

# msiexec with its arguments. Windows Installer answers 1618 ("another
# installation is in progress", 82 as an exit status) while it still
# finishes the one before: that is tried again, as Windows asks.
msiexec_done() {
    local status
    for _ in $(seq 30); do
        status=0
        wine msiexec "$@" >/dev/null 2>&1 || status=$?
        [ "$status" -ne 82 ] && return "$status"
        sleep 1
    done
    return "$status"
}

install() {
    msiexec_done /i "$(winepath -w "$1")" /qn
}

version=$(msi_version "$msi")
[ -n "$version" ] || fail "$msi names no ProductVersion"

if [ -n "$older" ]; then
    older_version=$(msi_version "$older")
    install "$older" || fail "the older installer ($older_version) did not install (msiexec status $?)"
    [ "$(installed_products)" = "$older_version|$publisher" ] ||
        fail "after installing $older_version the installed products are: $(installed_products)"
fi

install "$msi" || fail "the installer did not install (msiexec status $?)"
echo "installed QUORVEX $version${older:+ over $older_version}"
[ "$(installed_products)" = "$version|$publisher" ] ||
    fail "expected one QUORVEX $version by $publisher installed, found: $(installed_products)"

for program in quorvex.exe quorvex-cli.exe; do
    [ -s "$install_dir/$program" ] || fail "Program Files\\QUORVEX lacks $program"
    # The version resource's strings, as a file's properties show them.
    strings -el "$install_dir/$program" | grep -x "$version" >/dev/null ||
        fail "$program carries no version resource naming $version"
done
# Explorer shows a program file's first icon; the window loads "sample".
icons=$(wrestool -l --type=group_icon "$install_dir/quorvex.exe")
head -n 1 <<<"$icons" | grep -q "name='APP_ICON'" || fail "quorvex.exe's first icon is not ours: $icons"
grep -q "name='SAMPLE'" <<<"$icons" || fail "quorvex.exe has no icon named sample"

cli_says=$(wine "$install_dir/quorvex-cli.exe" --version 2>/dev/null | tr -d '\r')
[ "$cli_says" = "quorvex-cli $version" ] || fail "the installed quorvex-cli --version says '$cli_says'"

shortcut=$(start_menu_entry)
[ -n "$shortcut" ] || fail "no QUORVEX entry in the Start menu"
grep -aqF 'C:\Program Files\QUORVEX\quorvex.exe' "$shortcut" ||
    fail "the Start-menu entry does not start Program Files\\QUORVEX\\quorvex.exe"
icon=$(strings -el "$shortcut" | grep -o 'C:\\.*quorvex\.ico$' || true)
[ -n "$icon" ] && [ -s "$(winepath -u "$icon")" ] || fail "the Start-menu entry has no QUORVEX icon"

if [ -n "$older" ]; then
    if install "$older"; then
        fail "the older installer went over the newer one"
    fi
    [ "$(installed_products)" = "$version|$publisher" ] ||
        fail "after refusing the older installer the installed products are: $(installed_products)"
fi

msiexec_done /x "$(winepath -w "$msi")" /qn || fail "the installer did not uninstall"
[ -z "$(installed_products)" ] || fail "still installed after uninstalling: $(installed_products)"
if compgen -G "$install_dir/*.exe" >/dev/null; then
    fail "uninstalling left $(ls "$install_dir")"
fi
[ -z "$(start_menu_entry)" ] || fail "uninstalling left the Start-menu entry"
echo "PASS: QUORVEX $version installs, ${older:+replaces $older_version, }runs its command line and uninstalls"
