#!/bin/sh
# Sets everything up on a fresh Debian 12 machine, builds, and runs the whole test suite
# headless: a Release build beside the test build, a build without Qt with its own tests, the
# browser build with its tests in Node and in headless Chromium, a short fuzzing run of the
# HSP3 compiler and of its runtime, then every CTest suite. Every build here stops on a
# compiler warning. Prints CTest's summary; exits non-zero when a build or
# a test fails.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${MORSILO_BUILD_DIR:-"$ROOT/build"}
RELEASE_DIR=${MORSILO_RELEASE_DIR:-"$ROOT/build-release"}
export MORSILO_BUILD_DIR="$BUILD_DIR"
export MORSILO_WARNINGS_AS_ERRORS=ON
"$ROOT/scripts/setup.sh"
# MORSILO_JOBS caps the parallel jobs on a shared machine; by default every core is used.
jobs=${MORSILO_JOBS:-$(nproc 2>/dev/null || echo 2)}

# Optimisation brings out warnings of its own, and a user's first build is often a Release
# one: build that too (built only, its tests are the same as those run below).
release_status=0
{ cmake -S "$ROOT" -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMORSILO_WARNINGS_AS_ERRORS=ON >/dev/null &&
  cmake --build "$RELEASE_DIR" --parallel "$jobs"; } || release_status=$?

# Without Qt the core, morsilo-walk and the toolchain's compiler and interpreter still build,
# with their tests: that keeps Qt out of those layers.
NOGUI_DIR=${MORSILO_NOGUI_DIR:-"$ROOT/build-nogui"}
nogui_status=0
{ cmake -S "$ROOT" -B "$NOGUI_DIR" -G Ninja -DMORSILO_BUILD_GUI=OFF -DMORSILO_BUILD_BENCH=OFF -DMORSILO_WARNINGS_AS_ERRORS=ON >/dev/null &&
  cmake --build "$NOGUI_DIR" --parallel "$jobs" &&
  ctest --test-dir "$NOGUI_DIR" --parallel "$jobs" --timeout 300 >"$NOGUI_DIR/ctest.log" 2>&1; } || nogui_status=$?

# The browser face: the same C++ in WebAssembly with its Node tests against this build's own
# hspcmp and morsilo-walk, and the studio in headless Chromium with real clicks and keys.
WEB_BUILD_DIR=${MORSILO_WEB_BUILD_DIR:-"$ROOT/build-web"}
web_status=0
{ MORSILO_WEB_BUILD_DIR="$WEB_BUILD_DIR" MORSILO_NATIVE_HSPCMP="$BUILD_DIR/bin/hspcmp" \
      MORSILO_NATIVE_WALK="$BUILD_DIR/bin/morsilo-walk" "$ROOT/scripts/web.sh" --build-only &&
  ctest --test-dir "$WEB_BUILD_DIR" --output-on-failure --timeout 900 >"$WEB_BUILD_DIR/ctest.log" 2>&1; } || web_status=$?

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
if [ "$nogui_status" -ne 0 ]; then
    echo "The build without Qt, or one of its tests, failed (status $nogui_status; see $NOGUI_DIR/ctest.log)." >&2
    exit "$nogui_status"
fi
if [ "$web_status" -ne 0 ]; then
    echo "The browser build, or one of its tests, failed (status $web_status; see $WEB_BUILD_DIR/ctest.log)." >&2
    exit "$web_status"
fi
if [ "$fuzz_status" -ne 0 ]; then
    echo "A fuzzing run of the toolchain failed (status $fuzz_status)." >&2
    exit "$fuzz_status"
fi
exit "$ctest_status"
