#!/usr/bin/env bash
# Starts the real program under Xvfb, walks the tutorial to a step with a red arrow (the
# template pasted, then a new object added: the arrow stands beside line 24) and saves a
# screenshot of its window.
#
#   scripts/screenshot.sh [program] [output.png]
#
# Needs the Debian packages xvfb, xauth, x11-utils (xwininfo), imagemagick (import) and a CJK
# font (fonts-noto-cjk).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-$here/build/bin/morsilostudio}"
output="${2:-$here/docs/screenshot.png}"
width=1280
height=800

if [[ ! -x "$program" ]]; then
  echo "screenshot: no program at $program (build the morsilostudio target first)" >&2
  exit 1
fi
mkdir -p "$(dirname "$output")"

# A throw-away home, so that the settings and the desktop registration of this run never
# touch the user's own.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch"
export XDG_CONFIG_HOME="$scratch/config"
export XDG_DATA_HOME="$scratch/data"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

run_under_x() {
  "$program" --walk=template,index,add_character &
  local pid=$!
  # Wait for the window, then give it a moment to paint.
  for _ in $(seq 1 50); do
    if xwininfo -root -tree 2>/dev/null | grep -q 'MorsiloStudio for HSP'; then
      break
    fi
    sleep 0.1
  done
  sleep 1.5
  local window
  window="$(xwininfo -root -tree | grep 'MorsiloStudio for HSP' | head -1 | awk '{print $1}')"
  if [[ -z "$window" ]]; then
    echo "screenshot: the main window did not show" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  # There is no window manager: the program's own window is the top-level window to take.
  import -window "$window" "$output"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "screenshot: window $window saved to $output"
}

if [[ "${MORSILO_SCREENSHOT_INSIDE:-}" == 1 ]]; then
  run_under_x
else
  MORSILO_SCREENSHOT_INSIDE=1 xvfb-run --auto-servernum --server-args="-screen 0 ${width}x${height}x24" \
    "$0" "$program" "$output"
fi
