#!/usr/bin/env bash
# Fresh machine: install the packages, build the program, show its help.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUARNEL_TESTS=OFF
cmake --build build -j"$(nproc)" --target quarnel-cli
build/quarnel-cli --help
