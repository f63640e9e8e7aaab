#!/usr/bin/env bash
# Builds the program and its tests, then runs every test.
# QUARNEL_SANITIZE=1 builds and runs them with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
flags=()
if [ "${QUARNEL_SANITIZE:-0}" = 1 ]; then
  dir=build-sanitize
  flags+=(-DQUARNEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
fi
cmake -S . -B "$dir" -DQUARNEL_TESTS=ON "${flags[@]}"
cmake --build "$dir" -j"$(nproc)"
ctest --test-dir "$dir" --output-on-failure -j"$(nproc)"
