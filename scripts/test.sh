#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: in a plain
# build with warnings as errors, then under AddressSanitizer and
# UndefinedBehaviorSanitizer. Last, the tests of the code that starts threads
# and the window's run under ThreadSanitizer; any report fails them.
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

# Only the test programs of the "threads" label: the rest starts no thread.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCVP_TSAN=ON -DCVP_WERROR=ON \
  -DCVP_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$jobs" --target test_support test_history test_document test_app \
  test_shell_window
suppressions="$(pwd)/scripts/tsan.supp"
# The children the tests fork only exec; whatever a library's fork handler
# starts in one before that is not the program's.
(cd build/tsan && TSAN_OPTIONS="halt_on_error=1:die_after_fork=0:suppressions=$suppressions" \
  ctest -L threads --output-on-failure -j "$jobs")
