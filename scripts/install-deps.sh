#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  ca-certificates g++ cmake make pkg-config \
  libcurl4-openssl-dev nlohmann-json3-dev libicu-dev \
  libgtest-dev libgmock-dev libcpp-httplib-dev libssl-dev openssl
