#!/bin/bash
# Writes the long program that the compiler's benchmarks compile, as long.hsp and, for Lua 5.4,
# the same steps as long.lua, into a folder.
#
#   bench/toolchain/long-program.sh FOLDER [LINES]
#
# LINES defaults to 10000.
set -eu

out=$1
lines=${2:-10000}
mkdir -p "$out"

# One block of twelve lines per step: a label, a text join, a call with arithmetic, a one-line if,
# a loop with continue and arithmetic, and an if/else block with a call.
awk -v lines="$lines" 'BEGIN {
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
}' > "$out/long.hsp"

awk -v lines="$lines" 'BEGIN {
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
}' > "$out/long.lua"
