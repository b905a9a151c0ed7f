#!/bin/sh
# Sets everything up on a fresh Debian 12 machine, builds, and starts MorsiloStudio.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${MORSILO_BUILD_DIR:-"$ROOT/build"}
export MORSILO_BUILD_DIR="$BUILD_DIR"
"$ROOT/scripts/setup.sh"
exec "$BUILD_DIR/bin/morsilostudio" "$@"
