#!/bin/sh
# Builds everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs every CTest suite there, headless. It finds what a plain run cannot
# see (a use after free, a write past a buffer, a leak), but takes several times as long as the
# test command, so it is a check to run by hand before a larger change lands.
#
# The memory-limit tests are left out: they limit the process's address space, and the
# sanitizers' shadow memory cannot live under such a limit.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
SANITIZE_DIR=${MORSILO_SANITIZE_DIR:-"$ROOT/build-sanitize"}
"$ROOT/scripts/setup.sh"
# MORSILO_JOBS caps the parallel jobs on a shared machine; by default every core is used.
jobs=${MORSILO_JOBS:-$(nproc 2>/dev/null || echo 2)}
flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
cmake -S "$ROOT" -B "$SANITIZE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DMORSILO_BUILD_BENCH=OFF >/dev/null
cmake --build "$SANITIZE_DIR" --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$SANITIZE_DIR" --output-on-failure --parallel "$jobs" --timeout 900 -E "MemoryLimit|CompilerMemory"
