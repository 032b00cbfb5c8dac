#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: in a plain
# build with warnings as errors, then under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCVP_WERROR=ON >/dev/null
cmake --build build/test -j "$jobs"
(cd build/test && ctest --output-on-failure -j "$jobs")

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCVP_SANITIZE=ON -DCVP_WERROR=ON \
  -DCVP_BUILD_GUI=OFF >/dev/null
cmake --build build/asan -j "$jobs"
suppressions="$(pwd)/scripts/lsan.supp"
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j "$jobs")
