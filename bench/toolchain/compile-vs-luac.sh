#!/bin/bash
# Compiles the same 10,000-line program with our hspcmp and, for scale, an equivalent Lua
# program with luac5.4, side by side, and prints the processor time of each, the peak resident
# memory of each (whole process, as the kernel counts it) and their ratios; the memory also for
# an empty program.
#
#   bench/toolchain/compile-vs-luac.sh [HSPCMP] [RUNS]
#
# HSPCMP defaults to build/bin/hspcmp; RUNS to 21. The goal: hspcmp at most 1.5 times luac5.4,
# in time and in memory.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
HSPCMP=${1:-"$ROOT/build/bin/hspcmp"}
RUNS=${2:-21}
LUAC=$(command -v luac5.4 || true)
if [ ! -x "$HSPCMP" ]; then
    echo "compile-vs-luac: $HSPCMP is not built" >&2
    exit 1
fi
if [ -z "$LUAC" ]; then
    echo "compile-vs-luac: luac5.4 is not installed (Debian package lua5.4)" >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "compile-vs-luac: /usr/bin/time is not installed (Debian package time)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$ROOT/bench/toolchain/long-program.sh" "$work"
printf 'end\r\n' > "$work/empty.hsp"
printf 'return\n' > "$work/empty.lua"

# Microseconds of processor time (user and system) one run of a command takes: on a machine
# shared with other work this moves far less than the time on the clock.
cpu_us() {
    ( "$@" > /dev/null; times ) | awk 'NR == 2 {
        t = 0
        for (f = 1; f <= 2; ++f) {
            split($f, p, "m")
            sub("s", "", p[2])
            t += p[1] * 60 + p[2]
        }
        printf "%d\n", t * 1000000
    }'
}

# The two compilers take turns, so that a busy machine slows both alike. The shell counts
# processor time in milliseconds: the mean of the middle half of the runs is finer than that.
: > "$work/hsp"
: > "$work/lua"
i=0
while [ "$i" -lt "$RUNS" ]; do
    cpu_us "$HSPCMP" "$work/long.hsp" "$work/long.ax" >> "$work/hsp"
    cpu_us "$LUAC" -o "$work/long.luac" "$work/long.lua" >> "$work/lua"
    i=$((i + 1))
done
middle_mean() {
    sort -n "$1" | awk '{ t[NR] = $1 } END {
        lo = int(NR / 4) + 1; hi = NR - int(NR / 4); s = 0
        for (k = lo; k <= hi; ++k) s += t[k]
        printf "%d\n", s / (hi - lo + 1)
    }'
}
# The kilobytes a command holds resident at its peak: the least of a few runs, as the memory a
# run needs (a busy machine only ever adds to it).
peak_kb() {
    local k least=
    for k in 1 2 3 4 5; do
        local kb
        kb=$(/usr/bin/time -f '%M' "$@" 2>&1 > /dev/null | tail -n 1)
        if [ -z "$least" ] || [ "$kb" -lt "$least" ]; then least=$kb; fi
    done
    echo "$least"
}
hsp_long_kb=$(peak_kb "$HSPCMP" "$work/long.hsp" "$work/long.ax")
lua_long_kb=$(peak_kb "$LUAC" -o "$work/long.luac" "$work/long.lua")
hsp_empty_kb=$(peak_kb "$HSPCMP" "$work/empty.hsp" "$work/empty.ax")
lua_empty_kb=$(peak_kb "$LUAC" -o "$work/empty.luac" "$work/empty.lua")
hsp_us=$(middle_mean "$work/hsp")
lua_us=$(middle_mean "$work/lua")
awk -v h="$hsp_us" -v l="$lua_us" -v hl="$(wc -l < "$work/long.hsp")" -v ll="$(wc -l < "$work/long.lua")" 'BEGIN {
    printf "hspcmp   %6d lines  %8.2f ms\n", hl, h / 1000
    printf "luac5.4  %6d lines  %8.2f ms\n", ll, l / 1000
    printf "ratio    %.2f (goal: 1.50 or less)\n", h / l
}'
awk -v hl="$hsp_long_kb" -v ll="$lua_long_kb" -v he="$hsp_empty_kb" -v le="$lua_empty_kb" 'BEGIN {
    printf "peak memory     long program    empty program\n"
    printf "hspcmp          %8.2f MB     %8.2f MB\n", hl / 1024, he / 1024
    printf "luac5.4         %8.2f MB     %8.2f MB\n", ll / 1024, le / 1024
    printf "ratio           %8.2f        %8.2f (goal: 1.50 or less)\n", hl / ll, he / le
}'
