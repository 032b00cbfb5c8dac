#!/usr/bin/env bash
# Installs what is needed, builds a Release cvpreview and makes its Debian
# package: build/release/cvpreview_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCVP_BUILD_TESTS=OFF \
  -DCVP_BUILD_BENCH=OFF >/dev/null
cmake --build build/release
(cd build/release && cpack -G DEB)
