#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks included, not run) and runs all tests.
#   GM_WERROR=ON      warnings are errors
#   GM_SANITIZE=ON    AddressSanitizer and UndefinedBehaviorSanitizer
#   GM_BUILD_DIR=DIR  build folder (default build-test, build-asan with the sanitizers)
#   GM_TEST_JOBS=N    test processes at once (default one and a half per core, one per core
#                     with the sanitizers)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
werror=${GM_WERROR:-OFF}
sanitize=${GM_SANITIZE:-OFF}
default_dir=build-test
[ "$sanitize" = ON ] && default_dir=build-asan
dir=${GM_BUILD_DIR:-$default_dir}
# Assertions and debug information stay. -O2 runs the suite's processes about a tenth faster
# than -O1 for a build a few hundredths longer; the sanitizers' build keeps -O1.
opt=-O2
[ "$sanitize" = ON ] && opt=-O1
scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=$opt -g" -DGM_WERROR="$werror" \
  -DGM_SANITIZE="$sanitize"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Many tests spend part of their time waiting for a server or PostgreSQL: half as many
# again as there are cores keeps the cores busy meanwhile. The sanitizers' processes are
# large, one per core.
cores=$(nproc)
jobs=$((cores + cores / 2))
[ "$sanitize" = ON ] && jobs=$cores
jobs=${GM_TEST_JOBS:-$jobs}
ctest --test-dir "$dir" -j"$jobs" --output-on-failure --no-tests=error
