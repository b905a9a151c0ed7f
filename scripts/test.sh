#!/bin/sh
# Sets everything up on a fresh Debian 12 machine, builds, and runs the whole test suite
# headless: a short fuzzing run of the HSP3 compiler, then every CTest suite. Prints CTest's
# summary; exits non-zero when a test fails.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${MORSILO_BUILD_DIR:-"$ROOT/build"}
export MORSILO_BUILD_DIR="$BUILD_DIR"
"$ROOT/scripts/setup.sh"

fuzz_status=0
"$ROOT/scripts/fuzz.sh" "${MORSILO_FUZZ_SECONDS:-30}" || fuzz_status=$?

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc 2>/dev/null || echo 2)
cd "$BUILD_DIR"
ctest_status=0
ctest --output-on-failure --parallel "$jobs" --timeout 300 || ctest_status=$?

if [ "$fuzz_status" -ne 0 ]; then
    echo "The compiler's fuzzing run failed (status $fuzz_status)." >&2
    exit "$fuzz_status"
fi
exit "$ctest_status"
