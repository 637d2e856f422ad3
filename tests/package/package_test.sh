#!/usr/bin/env bash
# Builds the Debian package from a built tree, unpacks it into a scratch
# folder as dpkg would install it, and checks what a technician relies on:
# Debian's own checks (lintian) without an error, the files in their places,
# the dependencies computed from the binaries, the desktop entry and
# metainfo valid, and the installed program starting and showing its window
# (run under an X server of its own).
#
#   package_test.sh <build folder>
set -euo pipefail
build=$1
scratch=$(mktemp -d)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
debs=("$scratch"/out/quorvex_*.deb)
[ -f "${debs[0]}" ] || fail "no quorvex_*.deb built"
deb=${debs[0]}
echo "built $(basename "$deb")"

# Debian's own checks of the package: any error fails, the rest is shown.
lintian --fail-on error --display-info "$deb" || fail "lintian found errors in the package"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libwxbase3.2 libwxgtk3.2 libudev1; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
app_id=org.quorvex.Quorvex
for file in usr/bin/quorvex usr/bin/quorvex-cli usr/bin/quorvex-unitsim \
            usr/share/applications/$app_id.desktop \
            usr/share/metainfo/$app_id.metainfo.xml \
            usr/share/icons/hicolor/48x48/apps/$app_id.png \
            usr/share/icons/hicolor/256x256/apps/$app_id.png \
            usr/share/icons/hicolor/scalable/apps/$app_id.svg \
            usr/share/man/man1/quorvex.1.gz usr/share/man/man1/quorvex-cli.1.gz \
            usr/share/man/man1/quorvex-unitsim.1.gz \
            usr/share/man/man5/quorvex-setup.5.gz \
            usr/share/doc/quorvex/copyright usr/share/doc/quorvex/changelog.gz; do
    [ -s "$root/$file" ] || fail "the package lacks /$file"
done
# The changelog's newest entry is this package's version.
changelog_version=$(zcat "$root/usr/share/doc/quorvex/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog_version" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "the changelog's newest entry is $changelog_version, the package is $(dpkg-deb -f "$deb" Version)"
file "$root/usr/share/icons/hicolor/48x48/apps/$app_id.png" | grep -q "48 x 48" || fail "the 48 px icon is not 48 px"

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
zcat "$root/usr/share/man/man1/quorvex.1.gz" | grep -q '^\.TH QUORVEX 1' || fail "the man page does not read"
zcat "$root/usr/share/man/man1/quorvex-cli.1.gz" | grep -q '^\.TH QUORVEX-CLI 1' || fail "the command line's man page does not read"
zcat "$root/usr/share/man/man5/quorvex-setup.5.gz" | grep -q '^\.TH QUORVEX-SETUP 5' || fail "the setup file man page does not read"

# The menu entry starts the installed program by name, with our icon.
exec_line=$(grep '^Exec=' "$root/usr/share/applications/$app_id.desktop" | cut -d= -f2-)
[ -x "$root/usr/bin/${exec_line%% *}" ] || fail "Exec=$exec_line is not an installed program"
grep -q "^Icon=$app_id\$" "$root/usr/share/applications/$app_id.desktop" || fail "the entry's icon is not $app_id"

# Nothing points back into the build folder.
if readelf -d "$root/usr/bin/quorvex" | grep -qE 'R(UN)?PATH'; then
    fail "the installed program carries a run path"
fi

"$root/usr/bin/quorvex-unitsim" --help | grep -q "Usage: quorvex-unitsim" || fail "quorvex-unitsim --help"

# What needs no display answers without one.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$scratch/config" "$root/usr/bin/quorvex" --version |
    grep -q "^quorvex " || fail "quorvex --version"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$scratch/config" "$root/usr/bin/quorvex-cli" --version |
    grep -q "^quorvex-cli " || fail "quorvex-cli --version"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$scratch/config" "$root/usr/bin/quorvex" --list-ports |
    grep -q "^COM9 " || fail "quorvex --list-ports"

# The installed program starts and shows its window, the COM port question
# in front of it.
QUORVEX_UI_DUMP="$scratch/screen.txt" HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" NO_AT_BRIDGE=1 \
    "$root/usr/bin/quorvex" >"$scratch/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 300); do
    if grep -q '^window Quorvex Version: Win-1.00$' "$scratch/screen.txt" 2>/dev/null &&
       grep -q '^window Select COM Port$' "$scratch/screen.txt" 2>/dev/null; then
        break
    fi
    kill -0 "$program_pid" 2>/dev/null || { cat "$scratch/program.log"; fail "the installed program ended"; }
    sleep 0.1
done
grep -q '^window Quorvex Version: Win-1.00$' "$scratch/screen.txt" 2>/dev/null ||
    { cat "$scratch/program.log"; fail "the installed program showed no window"; }
if command -v xdotool >/dev/null; then
    xdotool search --onlyvisible --name '^Quorvex Version: Win-1\.00$' >/dev/null ||
        fail "the X server has no visible main window"
fi
echo "PASS: the package installs the program, which starts and shows its window"
