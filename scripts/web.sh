#!/bin/sh
# Builds MorsiloStudio's browser face on a Debian 12 machine and serves it: the studio's C++
# compiled to WebAssembly with Debian's Emscripten, the page's TypeScript bundled with esbuild
# (npm packages as package-lock.json locks them). The result, build-web/site/, is a static
# folder that any static host serves as it is; this script serves it on http://127.0.0.1:8000/.
#   --build-only   build the site and stop
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
WEB_BUILD_DIR=${MORSILO_WEB_BUILD_DIR:-"$ROOT/build-web"}
SITE_DIR="$WEB_BUILD_DIR/site"
PORT=${MORSILO_WEB_PORT:-8000}
serve=1
for word in "$@"; do
    case "$word" in
        --build-only) serve=0 ;;
        *) echo "usage: scripts/web.sh [--build-only]" >&2; exit 2 ;;
    esac
done

# A tool counts as there when its command is (a machine may have Node.js from elsewhere, with
# its own npm); the header-only diff library is a package.
missing=""
for pair in c++:build-essential cmake:cmake ninja:ninja-build emcc:emscripten node:nodejs npm:npm python3:python3; do
    if ! command -v "${pair%%:*}" >/dev/null 2>&1; then
        missing="$missing ${pair#*:}"
    fi
done
if ! dpkg-query -W -f='${Status}' libdtl-dev 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing libdtl-dev"
fi
if [ -n "$missing" ]; then
    echo "Installing:$missing"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then
        SUDO=sudo
    fi
    $SUDO apt-get update -q
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $missing
fi

# The npm packages, exactly as locked; installed again only when the lock changed.
if [ ! -f "$ROOT/web/node_modules/.package-lock.json" ] ||
   [ "$ROOT/web/package-lock.json" -nt "$ROOT/web/node_modules/.package-lock.json" ]; then
    (cd "$ROOT/web" && npm ci --no-audit --no-fund)
fi

# Debian's Emscripten finds its acorn among Debian's Node packages.
export NODE_PATH=/usr/share/nodejs
jobs=${MORSILO_JOBS:-$(nproc 2>/dev/null || echo 2)}
set -- -DCMAKE_BUILD_TYPE=Release -DMORSILO_BUILD_GUI=OFF -DMORSILO_BUILD_TESTS=OFF -DMORSILO_BUILD_BENCH=OFF \
    -DMORSILO_WARNINGS_AS_ERRORS="${MORSILO_WARNINGS_AS_ERRORS:-OFF}"
# The tests of the module compare it with the desktop build's tools where they are given.
if [ -n "${MORSILO_NATIVE_HSPCMP:-}" ]; then
    set -- "$@" -DMORSILO_NATIVE_HSPCMP="$MORSILO_NATIVE_HSPCMP" -DMORSILO_NATIVE_WALK="${MORSILO_NATIVE_WALK:-}"
fi
emcmake cmake -S "$ROOT" -B "$WEB_BUILD_DIR" -G Ninja "$@" >/dev/null
cmake --build "$WEB_BUILD_DIR" --parallel "$jobs"

echo "Built the studio for the browser into $SITE_DIR"

if [ "$serve" -eq 1 ]; then
    echo "Serving it on http://127.0.0.1:$PORT/ (Ctrl+C stops)"
    exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$SITE_DIR"
fi
