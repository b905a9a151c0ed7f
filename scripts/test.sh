#!/bin/sh
# Sets everything up on a fresh Debian 12 machine, builds, and runs the whole test suite
# headless. Prints CTest's summary; exits non-zero when a test fails.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${MORSILO_BUILD_DIR:-"$ROOT/build"}
export MORSILO_BUILD_DIR="$BUILD_DIR"
"$ROOT/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$jobs" --timeout 300
