#!/bin/sh
# Compiles every HSP program of the repository (tests, benchmarks, fuzz seeds, the headers) with
# two builds of hspcmp and fails when any object differs in a byte: a change that only moves
# code around in the compiler must leave every compiled object as it was.
#   scripts/compare-objects.sh BEFORE/hspcmp AFTER/hspcmp [FILE.hsp ...]
set -eu
if [ $# -lt 2 ]; then
    echo "usage: scripts/compare-objects.sh BEFORE_HSPCMP AFTER_HSPCMP [FILE.hsp ...]" >&2
    exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
before=$1
after=$2
shift 2
if [ $# -eq 0 ]; then
    set -- $(find "$ROOT/tests" "$ROOT/bench" "$ROOT/fuzz" "$ROOT/toolchain/common" -name '*.hsp' -o -name '*.as' | sort)
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
same=0
differ=0
for source in "$@"; do
    # A program that does not compile must fail alike, with the same messages.
    "$before" "$source" "$scratch/before.ax" >"$scratch/before.txt" 2>&1 && b=0 || b=$?
    "$after" "$source" "$scratch/after.ax" >"$scratch/after.txt" 2>&1 && a=0 || a=$?
    if [ "$a" != "$b" ] || ! cmp -s "$scratch/before.txt" "$scratch/after.txt" ||
       { [ "$a" = 0 ] && ! cmp -s "$scratch/before.ax" "$scratch/after.ax"; }; then
        echo "differs: $source"
        differ=$((differ + 1))
    else
        same=$((same + 1))
    fi
    rm -f "$scratch/before.ax" "$scratch/after.ax"
done
echo "$same same, $differ differ"
[ "$differ" -eq 0 ]
