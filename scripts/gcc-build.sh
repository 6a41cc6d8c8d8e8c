#!/usr/bin/env bash
# Second compiler: builds everything (programs, plug-ins, tests, fuzz targets,
# benchmarks) with gcc and warnings as errors. Build only; the tests run in the
# clang sanitizer build of test.sh. Optimised as the programs ship (-O2, no
# assertions, no debug info): the warnings gcc gives only from its optimiser
# (freed non-heap objects, out-of-bounds accesses, uninitialised values) fail
# the build too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZENTO_GCC_BUILD:-$root/build-gcc}
jobs=${ZENTO_JOBS:-$(nproc)}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
CC=gcc CXX=g++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DZENTO_WERROR=ON -DZENTO_BUILD_TESTS=ON -DZENTO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
