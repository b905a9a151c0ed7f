#!/bin/sh
# Sets everything up on a fresh Debian 12 machine, builds, and runs the whole test suite
# headless: a Release build beside the test build, a short fuzzing run of the HSP3 compiler and
# of its runtime, then every CTest suite. Every build here stops on a compiler warning. Prints
# CTest's summary; exits non-zero when a build or a test fails.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${MORSILO_BUILD_DIR:-"$ROOT/build"}
RELEASE_DIR=${MORSILO_RELEASE_DIR:-"$ROOT/build-release"}
export MORSILO_BUILD_DIR="$BUILD_DIR"
export MORSILO_WARNINGS_AS_ERRORS=ON
"$ROOT/scripts/setup.sh"
jobs=$(nproc 2>/dev/null || echo 2)

# Optimisation brings out warnings of its own, and a user's first build is often a Release
# one: build that too (built only, its tests are the same as those run below).
release_status=0
{ cmake -S "$ROOT" -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORSILO_WARNINGS_AS_ERRORS=ON >/dev/null &&
  cmake --build "$RELEASE_DIR" --parallel "$jobs"; } || release_status=$?

fuzz_status=0
"$ROOT/scripts/fuzz.sh" "${MORSILO_FUZZ_SECONDS:-30}" || fuzz_status=$?

export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest_status=0
ctest --output-on-failure --parallel "$jobs" --timeout 300 || ctest_status=$?

if [ "$release_status" -ne 0 ]; then
    echo "The Release build failed (status $release_status)." >&2
    exit "$release_status"
fi
if [ "$fuzz_status" -ne 0 ]; then
    echo "A fuzzing run of the toolchain failed (status $fuzz_status)." >&2
    exit "$fuzz_status"
fi
exit "$ctest_status"
