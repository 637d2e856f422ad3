#!/usr/bin/env bash
# Builds the Debian package, installing what is missing: the program and the
# simulated unit, optimised and stripped, with their desktop entry, icon,
# metainfo and man pages. Prints the package's path. Safe to run again.
#
# Install it with: sudo apt-get install ./build/package/quorvex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

build=build/package
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
ls "$PWD/$build"/quorvex_*.deb
