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
case "$kind" in
address) build=build/asan ;;
thread) build=build/tsan ;;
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

# One corpus per fuzz target, named after it.
corpora=()
for corpus in fuzz/corpus/*/; do
    corpora+=("$(basename "$corpus")")
done
targets=(model_tests port_settings_tests link_tests cli_tests gui_tests)
for corpus in "${corpora[@]}"; do
    targets+=("fuzz_${corpus}_replay")
done

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_SANITIZE="$kind" >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

# ThreadSanitizer cannot map its shadow memory where a kernel with wide
# address randomisation puts the program: run without randomisation.
run=()
[ "$kind" = thread ] && run=(setarch "$(uname -m)" -R)

echo "== $kind: model"
"${run[@]}" "$build/tests/model/model_tests" --gtest_brief=1
echo "== $kind: ports"
"${run[@]}" "$build/tests/port_settings/port_settings_tests" --gtest_brief=1
echo "== $kind: link"
"${run[@]}" "$build/tests/link/link_tests" --gtest_brief=1
echo "== $kind: command line"
"${run[@]}" "$build/tests/cli/cli_tests" --gtest_brief=1
echo "== $kind: window"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run[@]}" "$build/tests/gui/gui_tests" --gtest_brief=1
echo "== $kind: fuzz corpora"
for corpus in "${corpora[@]}"; do
    # With the simulated unit's lines the build wrote as seeds, if any.
    inputs=("fuzz/corpus/$corpus")
    if [ -d "$build/fuzz/seeds/$corpus" ]; then
        inputs+=("$build/fuzz/seeds/$corpus")
    fi
    "${run[@]}" "$build/fuzz/fuzz_${corpus}_replay" "${inputs[@]}"
done
echo "== $kind: no reports"
