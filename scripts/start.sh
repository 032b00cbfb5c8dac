#!/usr/bin/env bash
# Installs what is needed, builds the program and opens the viewer on a file.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCVP_BUILD_TESTS=OFF >/dev/null
cmake --build build/release --target cvpreview
exec build/release/src/cvpreview "$@"
