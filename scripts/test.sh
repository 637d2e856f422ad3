#!/usr/bin/env bash
# Builds the program and all its tests on a Debian machine, installing what is
# missing, then runs every test. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_test_locale

build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"
# Every test labelled by what it covers, so that `ctest -L` picks a layer whole.
cmake -DBUILD="$build" -P tests/check_labels.cmake
# Twice as many tests as processors at once: most of a test's time is spent
# waiting for the unit, the program or the X server (on two processors the
# suite takes half the time it takes with two at once).
ctest --test-dir "$build" --output-on-failure -j"$((2 * $(nproc)))"

# The model, the link, the window and the fuzz corpora again, instrumented.
./scripts/sanitize.sh address
./scripts/sanitize.sh thread

# The same sources built for Windows and tested under Wine.
./scripts/windows.sh
