#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (clang, so the fuzz targets are real libFuzzer
# targets), warnings as errors, and runs every test, fuzz targets included,
# through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=${ZENTO_TEST_BUILD:-$root/build-test}
jobs=${ZENTO_JOBS:-$(nproc)}
# let ccache share results between checkouts at different paths
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
  -DZENTO_SANITIZE=ON -DZENTO_WERROR=ON -DZENTO_BUILD_TESTS=ON -DZENTO_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$jobs"
cd "$build"
# Every test program the build registers (tests/test-programs.txt) has cases in
# CTest: a program whose cases went missing would otherwise shrink the run
# without a failure.
listed=$(grep -c . tests/test-programs.txt)
in_ctest=$(ctest --show-only=json-v1 | grep -o '"/[^"]*"' | sed 's|.*/||; s|"$||' | sort -u)
missing=$(grep -vxF -f <(printf '%s\n' "$in_ctest") tests/test-programs.txt || true)
echo "test programs: $listed listed, $((listed - $(printf '%s' "$missing" | grep -c . || true))) with CTest cases"
if [ -n "$missing" ]; then
  echo "test programs without a CTest case:" $missing >&2
  exit 1
fi
ctest --output-on-failure -j "$jobs" --timeout 600 "$@"
