#!/usr/bin/env bash
# Fuzzes the unit's reply parsers, the line assembly with its dispatcher and
# the readers of setup files and the settings file (libFuzzer, with
# AddressSanitizer and UndefinedBehaviorSanitizer).
#
#   ./scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Runs each target for SECONDS (default 600), one after the other; when
# none is named, every target with a corpus in fuzz/corpus (its refused/
# folder included). The reply parsers, the line assembly and the setup-file
# reader also start from the simulated unit's own lines and the setup files
# saved from them, which the build writes into build/fuzz/fuzz/seeds/<target>.
# New inputs that reach new code collect in build/fuzz/corpus/<target>; an
# input that crashes, hangs or trips a sanitizer is saved in
# build/fuzz/findings/<target>/ and the script ends with status 1. Copy a
# finding into fuzz/corpus/<target>/ once it is fixed, and sort the corpus
# (build/test/fuzz/fuzz_<target>_replay --sort fuzz/corpus/<target>): the
# test command replays those corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for corpus in fuzz/corpus/*/; do
        targets+=("$(basename "$corpus")")
    done
fi

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DQUORVEX_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

status=0
summary=()
for target in "${targets[@]}"; do
    work="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$work" "$findings"
    # Lines are at most a few hundred characters; the dispatcher gets whole
    # conversations; a setup file is a kilobyte or two, room left for edits.
    case "$target" in
    line_dispatch) max_len=16384 ;;
    setup_file) max_len=8192 ;;
    settings_file) max_len=4096 ;;
    *) max_len=1024 ;;
    esac
    log="$build/$target.log"
    corpora=("$work" "fuzz/corpus/$target")
    if [ -d "$build/fuzz/seeds/$target" ]; then
        corpora+=("$build/fuzz/seeds/$target")
    fi
    echo "== $target: $seconds s"
    if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
            "${corpora[@]}" >"$log" 2>&1; then
        result="no finding"
    else
        result="FINDING: see $log and $findings/"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    secs=$(sed -n 's/^stat::slowest_unit_time_sec: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    summary+=("$(printf '%-14s %12s runs  %-10s slowest input %ss  %s' "$target" "${runs:-?}" "${cov:-}" "${secs:-?}" "$result")")
done
printf '%s\n' "${summary[@]}"
exit $status
