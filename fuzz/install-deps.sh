#!/usr/bin/env bash
# Installs what the fuzz targets need beyond the project's own packages
# (scripts/install-deps.sh): clang 14 with its libFuzzer and sanitizer runtimes.
set -euo pipefail
needed=()
command -v clang++-14 >/dev/null || needed+=(clang-14)
compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-$(uname -m).a" >/dev/null || needed+=(libclang-rt-14-dev)
[ ${#needed[@]} = 0 ] && exit 0
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${needed[@]}"
