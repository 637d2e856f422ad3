#!/usr/bin/env bash
# Builds the model, the COM ports' devices, the link, the command line and
# the window with a sanitizer and runs their tests and the fuzz corpora
# under it:
#
#   ./scripts/sanitize.sh address   AddressSanitizer + UndefinedBehaviorSanitizer
#   ./scripts/sanitize.sh thread    ThreadSanitizer
#
# Any report fails the run. The test command runs both.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_test_locale

kind=${1:?"which sanitizer: address or thread"}
# How many tests run at once: under AddressSanitizer with the slow unwinder
# a window test spends its time computing, so one a processor; under
# ThreadSanitizer it mostly waits, as it does uninstrumented, so two.
case "$kind" in
address) build=build/asan jobs=$(nproc) ;;
thread) build=build/tsan jobs=$((2 * $(nproc))) ;;
*) echo "unknown sanitizer: $kind (address or thread)" >&2; exit 2 ;;
esac

suppressions="$PWD/tests/sanitizers"
# The slow unwinder: the toolkit's libraries have no frame pointers, and the
# leak suppressions must see whose allocation it was.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp"

# No accessibility bridge: it talks to a session bus the tests do not have.
export NO_AT_BRIDGE=1

# The test programs to instrument: every layer's below the end-to-end
# tests, and one replay program per fuzz corpus, named after it.
targets=(model_tests port_settings_tests link_tests cli_tests gui_tests)
for corpus in fuzz/corpus/*/; do
    targets+=("fuzz_$(basename "$corpus")_replay")
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_SANITIZE="$kind" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# ThreadSanitizer cannot map its shadow memory where a kernel with wide
# address randomisation puts the program: run without randomisation (the
# tests ctest starts inherit it).
run=()
[ "$kind" = thread ] && run=(setarch "$(uname -m)" -R)

# Their tests, one ctest entry each and side by side, by the labels of what
# they cover. Left out: the checks of the sources (layers), which run no
# program; the end-to-end tests, whose programs are not built here; and the
# device discovery, whose testbed (umockdev's preloaded library) and
# AddressSanitizer's runtime would both have to come first.
echo "== $kind: the model, the ports, the link, the command line, the window and the fuzz corpora"
"${run[@]}" ctest --test-dir "$build" --output-on-failure -j"$jobs" \
    -L '^(model|port_settings|link|cli|gui|fuzz)$' -LE '^(layers|e2e)$' -E '^discovery_tests$'
echo "== $kind: no reports"
