#!/bin/sh
# Builds the libFuzzer targets with clang (address and undefined-behaviour checks) into
# build-fuzz/ and runs each for a while on a copy of its seed corpus: the compiler on the
# scripts of fuzz/toolchain/corpus, the object loader, verifier and interpreter on objects
# compiled from those scripts and a few more, and the check of the learner's script on the
# steps and scripts of fuzz/check/corpus.
#
#   scripts/fuzz.sh [SECONDS]      (SECONDS for each fuzzer)
#
# Needs clang and libclang-rt-14-dev. Exits non-zero when a fuzzer finds a fault.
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
cmake --build "$FUZZ_DIR" --target hspcmp_fuzzer hspobj_fuzzer hspobj_seeds scriptcheck_fuzzer --parallel "${MORSILO_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The fuzzers add what they find to their corpus folders: keep the checked-in seeds untouched.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts" "$work/objects" "$work/checks"
cp -r "$ROOT/fuzz/toolchain/corpus/." "$work/scripts/"
cp -r "$ROOT/fuzz/check/corpus/." "$work/checks/"
"$FUZZ_DIR/fuzz/toolchain/hspobj_seeds" "$work/objects" "$ROOT"/fuzz/toolchain/corpus/*.hsp
cd "$FUZZ_DIR"
"$FUZZ_DIR/fuzz/toolchain/hspcmp_fuzzer" -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 "$work/scripts"
"$FUZZ_DIR/fuzz/toolchain/hspobj_fuzzer" -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 "$work/objects"
"$FUZZ_DIR/fuzz/check/scriptcheck_fuzzer" -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 "$work/checks"
