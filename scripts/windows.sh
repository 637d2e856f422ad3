#!/usr/bin/env bash
# Cross-builds the Windows program, command line and installer into
# build/windows, then runs the Windows tests under Wine.
#   scripts/windows.sh          build and test
#   scripts/windows.sh build    build only
# The toolkit's static Windows build takes about half an hour; it is kept in
# a cache outside the clone ($QUORVEX_CACHE, by default ~/.cache/quorvex),
# keyed by its version and configure options, and reused by every clone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${WINDOWS_PACKAGES[@]}"

mode=${1:-all}
host=x86_64-w64-mingw32
cache=${QUORVEX_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvex}

# The same wxWidgets release as the Linux build's (Debian's source package),
# without the parts the program does not use. Debian repacked its sources
# without the bundled image and XML libraries, so those are off too.
wx_options=(--host=$host --disable-shared --disable-debug_info
            --without-libpng --without-libjpeg --without-libtiff --with-zlib=sys --without-expat
            --disable-svg --disable-xrc --disable-webview --disable-mediactrl --without-opengl
            --disable-richtext --disable-aui --disable-propgrid --disable-ribbon --disable-stc
            --without-regex --without-liblzma
            --disable-webrequest --disable-secretstore)
wx_version=$(dpkg-query -W -f='${Version}' libwxgtk3.2-dev 2>/dev/null || echo 3.2.2+dfsg-2)
wx_key=$(printf '%s\n' "$wx_version" "${wx_options[@]}" "$($host-g++-posix -dumpversion)" | sha256sum | cut -c1-12)
wx_prefix="$cache/wx-mingw-$wx_key"

# Debian publishes the toolkit's sources beside its binaries; apt fetches
# them once a source entry for the same archive is listed.
ensure_source_entry() {
    local list=/etc/apt/sources.list.d/quorvex-deb-src.sources
    if apt-get source --print-uris -qq wxwidgets3.2="${wx_version}" >/dev/null 2>&1; then
        return 0
    fi
    echo "Adding a deb-src entry for Debian's archive ($list)"
    local suite
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    as_root tee "$list" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
}

build_wx() {
    [ -f "$wx_prefix/.complete" ] && return 0
    ensure_source_entry
    local work="$cache/wx-src-$wx_key"
    rm -rf "$work" "$wx_prefix"
    mkdir -p "$work"
    echo "Building wxWidgets $wx_version for Windows into $wx_prefix (once; about half an hour)"
    (cd "$work" && apt-get source -qq --download-only wxwidgets3.2="$wx_version" &&
        dpkg-source -x --skip-patches ./*.dsc src >/dev/null)
    mkdir -p "$work/build"
    (cd "$work/build" &&
        ../src/configure "${wx_options[@]}" --prefix="$wx_prefix" \
            CXXFLAGS="-O2" CFLAGS="-O2" >configure.log &&
        make -j"$(nproc)" >make.log 2>&1 &&
        make install >install.log) || {
        echo "wxWidgets' Windows build failed; its logs are in $work/build" >&2
        return 1
    }
    touch "$wx_prefix/.complete"
    rm -rf "$work"
}

build_wx
[ "$mode" = wx ] && exit 0

# The project, cross-built. The tests' simulated unit is the Linux one,
# behind a pseudo-terminal that Wine's COM port links lead to.
build=build/windows
unitsim=
if [ "$mode" != build ]; then
    ensure_packages "${BUILD_PACKAGES[@]}"
    cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build/test -j"$(nproc)" --target quorvex-unitsim
    unitsim=$PWD/build/test/sim/quorvex-unitsim
fi
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DQUORVEX_WX_PREFIX="$wx_prefix" -DCMAKE_BUILD_TYPE=Release -DQUORVEX_UNITSIM="$unitsim"
cmake --build "$build" -j"$(nproc)"
[ "$mode" = build ] && exit 0

# The tests, under Wine, one at a time: they share the prefix's COM ports
# and its Wine server.
cmake -DBUILD="$build" -P tests/check_labels.cmake
ctest --test-dir "$build" --output-on-failure
