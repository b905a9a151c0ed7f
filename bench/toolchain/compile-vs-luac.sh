#!/bin/bash
# Compiles the same 10,000-line program with our hspcmp and, for scale, an equivalent Lua
# program with luac5.4, side by side, and prints the processor time of each and their
# ratio.
#
#   bench/toolchain/compile-vs-luac.sh [HSPCMP] [RUNS]
#
# HSPCMP defaults to build/bin/hspcmp; RUNS to 21. The goal: hspcmp at most 1.5 times luac5.4.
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One block of twelve lines per step: a label, a text join, a call with arithmetic, a one-line if,
# a loop with continue and arithmetic, and an if/else block with a call.
awk -v lines=10000 'BEGIN {
    print "#include \"e3dhsp3.as\"\r"
    for (n = 1; n < lines; n += 12) {
        printf "*label%d\r\n", n
        printf "\tpathbuf.0 = dir_cur+\"\\\\Jersey.sig\"\r\n"
        printf "\tE3DSetPos hsid(%d), rnd(4000)-rnd(4000),0,rnd(4000)-rnd(4000)\r\n", n
        printf "\tif keybuf.VK_UP = 1 : E3DPosForward hsid(%d), 10\r\n", n
        printf "\tforeach hsid\r\n"
        printf "\t\tif ( hsid(cnt) == null ):continue\r\n"
        printf "\t\tposX = posX * 2 + %d / 3 - (posY \\ 7)\r\n", n
        printf "\tloop\r\n"
        printf "\tif a%d = 1 {\r\n\t\tgosub *label%d\r\n\t} else {\r\n\t\tmes \"x\" + a%d\r\n\t}\r\n", n, n, n
    }
}' > "$work/long.hsp"

awk -v lines=10000 'BEGIN {
    print "local E3DSetPos, E3DPosForward, mes, rnd, sub = print, print, print, math.random, print"
    print "local hsid, keybuf, pathbuf, VK_UP, null, dir_cur = {}, {}, {}, 38, 0, \".\""
    for (n = 1; n < lines; n += 12) {
        printf "::label%d::\n", n
        printf "pathbuf[0] = dir_cur .. \"\\\\Jersey.sig\"\n"
        printf "E3DSetPos(hsid[%d], rnd(4000)-rnd(4000), 0, rnd(4000)-rnd(4000))\n", n
        printf "if keybuf[VK_UP] == 1 then E3DPosForward(hsid[%d], 10) end\n", n
        printf "for cnt = 0, #hsid do\n"
        printf "  if hsid[cnt] == null then goto next%d end\n", n
        printf "  posX = posX * 2 + %d // 3 - (posY %% 7)\n", n
        printf "  ::next%d:: end\n", n
        printf "if a%d == 1 then\n  sub(%d)\nelse\n  mes(\"x\" .. a%d)\nend\n", n, n, n
    }
}' > "$work/long.lua"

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
hsp_us=$(middle_mean "$work/hsp")
lua_us=$(middle_mean "$work/lua")
awk -v h="$hsp_us" -v l="$lua_us" -v hl="$(wc -l < "$work/long.hsp")" -v ll="$(wc -l < "$work/long.lua")" 'BEGIN {
    printf "hspcmp   %6d lines  %8.2f ms\n", hl, h / 1000
    printf "luac5.4  %6d lines  %8.2f ms\n", ll, l / 1000
    printf "ratio    %.2f (goal: 1.50 or less)\n", h / l
}'
