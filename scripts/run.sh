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
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZENTO_BUILD_TESTS=OFF -DZENTO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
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
