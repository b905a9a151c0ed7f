#!/bin/bash
# Runs each program of bench/toolchain/programs/ with our runtime (compiled by our hspcmp, run
# by hsp3 in test mode, whole process) and the Lua program of the same name with lua5.4, taking
# turns, and prints the median processor time (user and system) of each, their ratio, and the
# peak memory of one run of each.
#
#   bench/toolchain/run-vs-lua.sh [BIN] [RUNS] [PROGRAM ...]
#
# BIN defaults to build/bin (where hspcmp and hsp3 are); RUNS to 7; without PROGRAM names every
# program runs. The goals: the loops and calls within 2 times Lua 5.4, the string appends
# within 3 times Lua's table.concat.
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PROGRAMS="$ROOT/bench/toolchain/programs"
BIN=${1:-"$ROOT/build/bin"}
RUNS=${2:-7}
shift 2 2>/dev/null || shift $#
LUA=$(command -v lua5.4 || true)
for tool in hspcmp hsp3; do
    if [ ! -x "$BIN/$tool" ]; then
        echo "run-vs-lua: $BIN/$tool is not built" >&2
        exit 1
    fi
done
if [ -z "$LUA" ]; then
    echo "run-vs-lua: lua5.4 is not installed (Debian package lua5.4)" >&2
    exit 1
fi
if [ ! -x /usr/bin/time ]; then
    echo "run-vs-lua: /usr/bin/time is not installed (Debian package time)" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ $# -eq 0 ]; then
    set -- $(cd "$PROGRAMS" && ls *.hsp | sed 's/\.hsp$//')
fi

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
median() {
    sort -n "$1" | awk '{ t[NR] = $1 } END { printf "%d\n", NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}
peak_kib() {
    /usr/bin/time -f %M -o "$work/rss" "$@" > /dev/null
    cat "$work/rss"
}

printf '%-16s %10s %10s %7s %10s %10s\n' program "hsp3 ms" "lua ms" ratio "hsp3 KiB" "lua KiB"
for name in "$@"; do
    if ! "$BIN/hspcmp" "$PROGRAMS/$name.hsp" "$work/$name.ax" > "$work/compile.txt"; then
        echo "run-vs-lua: $name.hsp did not compile:" >&2
        cat "$work/compile.txt" >&2
        exit 1
    fi
    hsp3=("$BIN/hsp3" --frames 1 --timeout 3600 --mes "$work/$name.ax")
    lua=("$LUA" "$PROGRAMS/$name.lua")
    : > "$work/hsp"
    : > "$work/lua"
    i=0
    while [ "$i" -lt "$RUNS" ]; do
        cpu_us "${hsp3[@]}" >> "$work/hsp"
        cpu_us "${lua[@]}" >> "$work/lua"
        i=$((i + 1))
    done
    h=$(median "$work/hsp")
    l=$(median "$work/lua")
    awk -v n="$name" -v h="$h" -v l="$l" -v hm="$(peak_kib "${hsp3[@]}")" -v lm="$(peak_kib "${lua[@]}")" 'BEGIN {
        printf "%-16s %10.1f %10.1f %7.2f %10d %10d\n", n, h / 1000, l / 1000, (l > 0 ? h / l : 0), hm, lm
    }'
done
