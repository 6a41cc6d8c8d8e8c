#!/usr/bin/env bash
# Installs what is missing, builds the programs (optimised, no tests) and starts
# the configuration program on the default brand with a simulated object sensor.
# Extra arguments replace the default command line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
build=${ZENTO_RUN_BUILD:-$root/build}
jobs=${ZENTO_JOBS:-$(nproc)}
# let ccache share results between checkouts at different paths
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
mkdir -p "$build"
# One build at a time in this folder: a second run.sh waits until the first one's build,
# the background part included, has finished (the background build holds the lock too).
exec 9>"$build/.run.lock"
if ! flock -n 9; then
  echo "Another run.sh is building in $build; waiting for it to finish."
  flock 9
fi
# clang where it is installed (deps.sh installs it): a first build takes it about a third
# less CPU time than gcc, whose precompiled headers cost seconds to load in every compile.
# A build folder keeps the compiler it was first configured with.
if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null && command -v clang >/dev/null; then
  export CC=clang CXX=clang++
fi
# Optimised as the programs ship, without debug information: that halves the compile time
# of a first build.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DZENTO_BUILD_TESTS=OFF -DZENTO_BUILD_BENCH=OFF >/dev/null
# What the configuration program needs first (its plug-ins, data, texts and icons), so that
# its window comes up early; the finder and the rescue program build after it has started.
first=(ZentoConfigApp QJ XW ZK Alignment zento_data zento_translations zento_icons)
cmake --build "$build" -j "$jobs" --target "${first[@]}"
if [ -n "$(cmake --build "$build" -- -n 2>/dev/null | grep -v '^ninja: no work to do')" ]; then
  echo "The finder and the rescue program build in the background (log: $build/build-rest.log)."
  # the background build inherits the lock (descriptor 9) and keeps it until it ends
  nohup nice cmake --build "$build" -j "$jobs" >"$build/build-rest.log" 2>&1 &
fi
# the program itself does not hold the lock
exec 9>&-
args=("$@")
# the finder's simulation launch of an object sensor (type 1) with capability 2
[ ${#args[@]} -eq 0 ] && args=(/capability= 2 /hardware= 1 /type= 1 /mode= offline /brand= Zento)
app="$build/dist/Zento/bin/ZentoConfigApp"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: the program runs under a virtual X server (xvfb-run), invisible here."
  # the virtual display's number is known only inside xvfb-run: it is printed from there
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
    echo "Virtual display: DISPLAY=$DISPLAY. To see the window, take a screenshot from another shell:"
    echo "  DISPLAY=$DISPLAY import -window root shot.png    (ImageMagick)"
    echo "or run this script on a machine with a desktop. End the program with Ctrl+C."
    exec "$0" "$@"' "$app" "${args[@]}"
fi
exec "$app" "${args[@]}"
