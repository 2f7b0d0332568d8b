#!/bin/sh
# Builds the sanitized fuzz target with clang and fuzzes JpegImporter.OpenFromString.
#   tests/fuzz/run_fuzz.sh [seconds [libFuzzer options...]]      (default 600 seconds)
# e.g. tests/fuzz/run_fuzz.sh 600 -fork=4   to run four fuzzing processes at once.
# Needs clang and its runtime (apt-get install clang libclang-rt-14-dev). New inputs go to a scratch
# corpus in the build folder, seeded from tests/fuzz/corpus and the hostile pictures in tests/fuzz/hostile,
# which stay as they are. The same entry point runs over those two folders in the normal build's tests
# (fuzz_jpeg_corpus).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD:-$here/../../build-fuzz}
seconds=${1:-600}
[ $# -gt 0 ] && shift
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build"
mkdir -p "$build/corpus"
cp -n "$here"/corpus/* "$here"/hostile/* "$build/corpus/" 2>/dev/null || true
# Keep libFuzzer's memory ceiling above the largest picture the host allows (1 GB of pixels).
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
  "$build/fuzz_jpeg" -max_total_time="$seconds" -rss_limit_mb=4096 -malloc_limit_mb=2048 -timeout=30 \
  -print_final_stats=1 -artifact_prefix="$build/" "$@" "$build/corpus"
