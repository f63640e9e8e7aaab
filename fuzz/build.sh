#!/usr/bin/env bash
# Builds every fuzz target (fuzz/targets/*.cpp) with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer into $FUZZ_BUILD_DIR
# (default fuzz/build). Needs clang-14 and libclang-rt-14-dev besides the
# project's own packages (scripts/install-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${FUZZ_BUILD_DIR:-$here/build}"
jobs="${FUZZ_BUILD_JOBS:-4}"

clangxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$clangxx" ]; then
  echo "fuzz/build.sh: clang++ not found (apt-get install clang-14 libclang-rt-14-dev)" >&2
  exit 1
fi

cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER="$clangxx" >/dev/null
cmake --build "$build" -j"$jobs"
