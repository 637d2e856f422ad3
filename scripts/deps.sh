# Sourced by the build scripts: installs the Debian packages a step needs,
# only those that are missing, so that running a script again costs nothing.

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "This needs root and there is no sudo: $*" >&2
        echo "Run it as root and start this script again." >&2
        return 1
    fi
}

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing Debian packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the program and its tests needs; rsvg-convert renders the
# desktop icon's pixel sizes, the window settles a few things with GTK
# itself (libgtk-3-dev), and libudev lists the serial devices
# that are plugged in (libudev-dev). Every build compiles through ccache
# (cmake/compiler_cache.cmake), so that a fresh clone reuses what an
# earlier one compiled.
BUILD_PACKAGES=(g++ make cmake pkg-config ccache libwxgtk3.2-dev libgtk-3-dev libudev-dev libgtest-dev
                librsvg2-bin)

# What building the Debian package needs: dpkg-shlibdeps computes its
# dependencies, and CPack finds the binaries with `file`.
PACKAGE_PACKAGES=(dpkg-dev file)

# What fuzzing needs: clang with its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# What the benchmarks need beyond the tests': Google Benchmark, and picocom,
# the serial terminal the program's idle cost is measured against.
BENCH_PACKAGES=(libbenchmark-dev picocom)

# What the window needs on screen beyond the toolkit's own libraries: the
# icons of its message boxes and a font.
RUN_PACKAGES=(adwaita-icon-theme fonts-dejavu-core)

# What the window's tests need: an X server of their own; the end-to-end
# tests also press keys and click in it (xdotool, through the X test
# extension, with Xlib for the close box) and read the printed PDF
# (pdftotext).
# The package's test builds the package, runs Debian's checks on it
# (lintian) and validates its desktop entry and metainfo. umockdev shows the device discovery a USB serial adapter
# and a built-in UART without the hardware.
TEST_PACKAGES=(xvfb xauth fonts-dejavu-core xdotool libx11-dev poppler-utils
               "${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream umockdev libumockdev-dev)

# A locale whose decimal separator is ',' so that the tests can show that
# nothing read from or written to the unit follows the desktop's locale.
TEST_LOCALE=de_DE.UTF-8
ensure_test_locale() {
    if locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
        return 0
    fi
    ensure_packages locales || return 1
    echo "Generating the $TEST_LOCALE locale for the tests"
    as_root localedef -i de_DE -f UTF-8 "$TEST_LOCALE"
}

# The compiler cache (outside the clone, in ccache's own folder) serves every
# build folder and every clone of the project: paths are taken relative to
# the clone, so a fresh clone reuses what an earlier one compiled.
# Every script sources this from the clone's root.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

# What the window's Wine test prints with: a CUPS scheduler of its own and
# a queue that writes each job as a PDF file (cups-pdf, which Debian names
# printer-driver-cups-pdf), read back with pdftotext and pdfinfo.
PRINT_TEST_PACKAGES=(cups printer-driver-cups-pdf poppler-utils)

# What the Windows build needs: the MinGW-w64 cross compiler (POSIX threads,
# for std::thread) and its zlib, apt's source tools to fetch the toolkit's
# sources, Wine to run the tests (its fonts, or every label is a black box),
# rsvg-convert and icotool to make the program's icon, and wixl to build the
# installer. The installer's test reads the installer (msiinfo) and the
# installed programs' resources (wrestool, strings); the window's test
# prints. The cross compiler runs through ccache too.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix ccache libz-mingw-w64-dev dpkg-dev wine64 wine fonts-wine wixl
                  xvfb xauth xdotool x11-utils libgtest-dev librsvg2-bin icoutils msitools binutils
                  "${PRINT_TEST_PACKAGES[@]}")
