#!/usr/bin/env bash
# Measures the program against the line and its peers and prints every
# figure next to its reference. Not part of the test command: figures from a
# shared machine vary, and nothing here passes or fails on them.
#
#   ./scripts/bench.sh [codec|link|idle|flood|trend]...   (all when none is named)
#
# codec  lines a second each reply kind is parsed and dispatched
# link   bytes a second the serial thread takes from a pty; reply latency
# idle   processor time of the connected program on a quiet line, and of
#        picocom on a quiet line, over the same 30 s
# flood  the program under a unit streaming as fast as the pty allows for
#        60 s: worst event-loop delay and resident memory, with the diag
#        page shown, then with the trend page and every reading ticked
# trend  processor time of the diag page alone and of the trend page with
#        eight readings plotted, at five frames a second
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(codec link idle flood trend)

build=build/bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target codec_bench link_bench program_bench quorvex quorvex-unitsim

for part in "${parts[@]}"; do
    case "$part" in
    codec)
        echo "== codec: lines a second (items_per_second) against line_9600_per_s, the most a 9600-baud line carries"
        "$build/benchmarks/codec_bench" --benchmark_counters_tabular=true ;;
    link)
        echo "== link"
        "$build/benchmarks/link_bench" ;;
    idle | flood | trend)
        echo "== $part"
        xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/benchmarks/program_bench" "$part" ;;
    *)
        echo "unknown part: $part (codec, link, idle, flood or trend)" >&2
        exit 2 ;;
    esac
done
