#!/usr/bin/env bash
# Second compiler: builds everything (programs, plug-ins, tests, fuzz targets,
# benchmarks) with gcc and warnings as errors. Build only; the tests run in the
# clang sanitizer build of test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZENTO_GCC_BUILD:-$root/build-gcc}
jobs=${ZENTO_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
CC=gcc CXX=g++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1" -DCMAKE_C_FLAGS_DEBUG="-O1" \
  -DZENTO_WERROR=ON -DZENTO_BUILD_TESTS=ON -DZENTO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
