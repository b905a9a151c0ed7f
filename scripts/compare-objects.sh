#!/bin/bash
# Compiles HSP programs with two builds of hspcmp and fails when any object differs in a byte, or
# when one build refuses a program the other compiles or says something else about it: a change
# that only moves code around in the compiler, or changes how it keeps things in memory, must
# leave every compiled object as it was.
#
#   scripts/compare-objects.sh BEFORE_HSPCMP [AFTER_HSPCMP [FILE.hsp ...]]
#
# AFTER_HSPCMP defaults to build/bin/hspcmp. Without files: every program and header of the
# repository (tests, benchmarks, fuzz seeds, the common headers) and the compiler benchmarks' long
# program at 10,000 and at 100 lines. Each hspcmp needs its "common" folder beside it, as a build
# leaves it (copy both to keep a build to compare with).
set -eu
if [ $# -lt 1 ]; then
    echo "usage: scripts/compare-objects.sh BEFORE_HSPCMP [AFTER_HSPCMP [FILE.hsp ...]]" >&2
    exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
before=$1
after=${2:-"$ROOT/build/bin/hspcmp"}
shift $(( $# < 2 ? $# : 2 ))
for tool in "$before" "$after"; do
    if [ ! -x "$tool" ]; then
        echo "compare-objects: $tool is not built" >&2
        exit 1
    fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ $# -eq 0 ]; then
    "$ROOT/bench/toolchain/long-program.sh" "$scratch/long"
    "$ROOT/bench/toolchain/long-program.sh" "$scratch/short" 100
    sources=()
    while IFS= read -r -d '' f; do
        sources+=("$f")
    done < <(find "$ROOT/tests" "$ROOT/bench" "$ROOT/fuzz" "$ROOT/toolchain/common" \( -name '*.hsp' -o -name '*.as' \) -print0 | sort -z)
    set -- "${sources[@]}" "$scratch/long/long.hsp" "$scratch/short/long.hsp"
fi
same=0
differ=0
for source in "$@"; do
    # Compiled in the program's own folder, so that what it includes beside it is found; a
    # program that does not compile must fail alike, with the same messages.
    folder=$(cd "$(dirname "$source")" && pwd)
    name=$(basename "$source")
    rm -f "$scratch/before.ax" "$scratch/after.ax"
    (cd "$folder" && "$before" "$name" "$scratch/before.ax") >"$scratch/before.txt" 2>&1 && b=0 || b=$?
    (cd "$folder" && "$after" "$name" "$scratch/after.ax") >"$scratch/after.txt" 2>&1 && a=0 || a=$?
    objects_differ=no
    if [ -e "$scratch/before.ax" ] || [ -e "$scratch/after.ax" ]; then
        cmp -s "$scratch/before.ax" "$scratch/after.ax" || objects_differ=yes
    fi
    if [ "$a" != "$b" ] || ! cmp -s "$scratch/before.txt" "$scratch/after.txt" || [ "$objects_differ" = yes ]; then
        echo "differs: $source (exit $b, then $a)"
        differ=$((differ + 1))
    else
        same=$((same + 1))
    fi
done
echo "compare-objects: $same same, $differ differ"
[ "$differ" -eq 0 ]
