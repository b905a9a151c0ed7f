#!/bin/bash
# Compiles every script the repository holds, and the benchmarks' long program, with two builds
# of hspcmp and fails unless each pair of object files is byte for byte the same: work on how
# the compiler stores things in memory must not change what it writes.
#
#   bench/toolchain/same-objects.sh BEFORE_HSPCMP [AFTER_HSPCMP]
#
# AFTER_HSPCMP defaults to build/bin/hspcmp. Each hspcmp needs its "common" folder beside it,
# as a build leaves it (copy both to keep a build to compare with). A script that one build
# refuses must be refused by the other with the same messages.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -lt 1 ]; then
    echo "usage: $0 BEFORE_HSPCMP [AFTER_HSPCMP]" >&2
    exit 2
fi
BEFORE=$1
AFTER=${2:-"$ROOT/build/bin/hspcmp"}
for tool in "$BEFORE" "$AFTER"; do
    if [ ! -x "$tool" ]; then
        echo "same-objects: $tool is not built" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$ROOT/bench/toolchain/long-program.sh" "$work/long"
"$ROOT/bench/toolchain/long-program.sh" "$work/short" 100

scripts=()
while IFS= read -r -d '' f; do
    scripts+=("$f")
done < <(cd "$ROOT" && git ls-files -z -- '*.hsp' | sed -z "s|^|$ROOT/|")
scripts+=("$work/long/long.hsp" "$work/short/long.hsp")

compared=0
differ=0
for script in "${scripts[@]}"; do
    # Compiled in the script's own folder, so that what it includes beside it is found.
    folder=$(dirname "$script")
    name=$(basename "$script")
    rm -f "$work/before.ax" "$work/after.ax"
    before_said=$(cd "$folder" && "$BEFORE" "$name" "$work/before.ax" 2>&1) && before_rc=0 || before_rc=$?
    after_said=$(cd "$folder" && "$AFTER" "$name" "$work/after.ax" 2>&1) && after_rc=0 || after_rc=$?
    compared=$((compared + 1))
    if [ "$before_rc" != "$after_rc" ] || [ "$before_said" != "$after_said" ]; then
        echo "DIFFERENT messages: $script (exit $before_rc, then $after_rc)"
        differ=$((differ + 1))
    elif [ -e "$work/before.ax" ] || [ -e "$work/after.ax" ]; then
        if ! cmp -s "$work/before.ax" "$work/after.ax"; then
            echo "DIFFERENT object: $script"
            differ=$((differ + 1))
        fi
    fi
done
echo "same-objects: $compared scripts, $differ different"
[ "$differ" -eq 0 ]
