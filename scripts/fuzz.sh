#!/bin/sh
# Builds the compiler's libFuzzer target with clang (address and undefined-behaviour checks)
# into build-fuzz/ and runs it for a while on a copy of the seed corpus.
#
#   scripts/fuzz.sh [SECONDS]
#
# Needs clang and libclang-rt-14-dev. Exits non-zero when the fuzzer finds a fault.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
SECONDS_TO_RUN=${1:-30}
FUZZ_DIR=${MORSILO_FUZZ_DIR:-"$ROOT/build-fuzz"}
CLANG=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$CLANG" ]; then
    echo "fuzz: clang++ is not installed" >&2
    exit 1
fi

cmake -S "$ROOT" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CLANG" \
    -DMORSILO_BUILD_FUZZ=ON -DMORSILO_BUILD_TESTS=OFF -DMORSILO_BUILD_BENCH=OFF \
    -DMORSILO_WARNINGS_AS_ERRORS="${MORSILO_WARNINGS_AS_ERRORS:-OFF}" >/dev/null
cmake --build "$FUZZ_DIR" --target hspcmp_fuzzer --parallel "$(nproc 2>/dev/null || echo 2)"

# The fuzzer adds what it finds to its corpus folder: keep the checked-in seeds untouched.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp -r "$ROOT/fuzz/toolchain/corpus/." "$corpus/"
cd "$FUZZ_DIR"
"$FUZZ_DIR/fuzz/toolchain/hspcmp_fuzzer" -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 "$corpus"
