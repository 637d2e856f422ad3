#!/usr/bin/env bash
# The replay of a corpus fails once the formats have moved on from it. The
# inputs of CORPUS with sed's EDIT applied (the last field of each reply
# taken off, a field's line of each setup file deleted) are that corpus as it
# would be had the program gained that field after it was saved: their replay
# must fail, saying why, where the corpus as it is passes.
#
#   stale_corpus_test.sh REPLAY CORPUS EDIT WORK
set -euo pipefail
replay=$1 corpus=$2 edit=$3 work=$4

fail() {
    echo "FAIL: $*"
    exit 1
}

"$replay" "$corpus" >/dev/null 2>&1 || fail "$corpus does not pass its replay as it is"
rm -rf "$work"
mkdir -p "$work"
for input in "$corpus"/*; do
    [ -f "$input" ] && sed -e "$edit" "$input" >"$work/$(basename "$input")"
done
if "$replay" "$work" >"$work.log" 2>&1; then
    cat "$work.log"
    fail "the replay passed a corpus made stale with '$edit'"
fi
grep -q "most of the corpus no longer gets past the target's first check" "$work.log" ||
    { cat "$work.log"; fail "the replay failed, but not for the stale corpus"; }
echo "made stale with '$edit': $(grep 'inputs get past' "$work.log")"

# Sorted, every input goes into refused/: the corpus is no less stale.
"$replay" --sort "$work" >/dev/null 2>&1 || true
if "$replay" "$work" >"$work.log" 2>&1; then
    cat "$work.log"
    fail "the replay passed the stale corpus once sorted into refused/"
fi
grep -q "most of the corpus no longer gets past the target's first check" "$work.log" ||
    { cat "$work.log"; fail "the sorted stale corpus failed, but not as stale"; }
