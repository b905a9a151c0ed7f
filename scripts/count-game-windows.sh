#!/bin/sh
# Starts a game RUNS times under Xvfb, once with openbox as window manager and once without
# any, and counts the runs whose window was mapped (visible) within a few seconds. A game
# window that never maps leaves the learner with a running game and nothing on screen.
#
#   scripts/count-game-windows.sh BUILD_BIN_FOLDER [RUNS] [SCRIPT.hsp]
#
# BUILD_BIN_FOLDER holds hsp3 and hspcmp (build/bin). The default script opens its window
# as the tutorial's does; a given script runs in its own folder (dir_cur), so that it finds the
# models beside it. Prints "openbox: N/RUNS" and "none: N/RUNS"; exits 1 when any run
# went without a window. Needs xvfb-run, xauth, xdotool and openbox.
set -eu

bin=$(cd "${1:?usage: $0 BUILD_BIN_FOLDER [RUNS] [SCRIPT.hsp]}" && pwd)
runs=${2:-50}
script=${3:-}

for tool in xvfb-run xdotool openbox; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
if [ -z "$script" ]; then
    script="$work/game.hsp"
    printf 'screen 0, 640, 480\ntitle "window-count-probe"\n*top\ncolor 0, 0, 255 : boxf\nawait 16\ngoto *top\n' >"$script"
fi
"$bin/hspcmp" "$script" "$work/obj" >/dev/null
folder=$(cd "$(dirname "$script")" && pwd)

# One display, RUNS games one after the other; the count is printed last.
cat >"$work/count.sh" <<'EOF'
set -u
bin=$1 runs=$2 work=$3 wm=$4 folder=$5
cd "$folder"
if [ "$wm" = openbox ]; then
    openbox >/dev/null 2>&1 &
    wmpid=$!
    sleep 1
fi
mapped=0
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    "$bin/hsp3" "$work/obj" >/dev/null 2>&1 &
    game=$!
    seen=0
    # Up to 5 s for the window to map; a healthy one maps in well under a second.
    n=0
    while [ "$n" -lt 50 ]; do
        if xdotool search --onlyvisible --pid "$game" >/dev/null 2>&1; then
            seen=1
            break
        fi
        sleep 0.1
        n=$((n + 1))
    done
    [ "$seen" = 1 ] && mapped=$((mapped + 1)) || echo "run $i: no window mapped" >&2
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
done
[ "$wm" = openbox ] && kill "$wmpid" 2>/dev/null
echo "$mapped"
EOF

status=0
for wm in openbox none; do
    mapped=$(xvfb-run -a -s "-screen 0 1280x1024x24" sh "$work/count.sh" "$bin" "$runs" "$work" "$wm" "$folder" | tail -n 1)
    echo "$wm: $mapped/$runs"
    [ "$mapped" = "$runs" ] || status=1
done
exit "$status"
