#!/usr/bin/env bash
# Builds the program on a Debian machine, installing what is missing, and
# starts it. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}"

build=build/run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)"

# So far the build holds the unit model and the serial link; the window that
# starts here comes with the GUI.
echo "Built the unit model and serial link libraries in $build. The QUORVEX window is not part of this build yet."
