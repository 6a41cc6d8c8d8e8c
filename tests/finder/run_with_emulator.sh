#!/usr/bin/env bash
# Starts the sensor emulator with a few discoverable sensors and the finder
# against it, all on loopback; with a file argument, takes a screenshot of the
# finder after it searched (under xvfb-run when there is no display).
#   bash tests/finder/run_with_emulator.sh [build-dir] [screenshot.png]
set -euo pipefail
build=${1:-build-test}
shot=${2:-}
emu_out=$(mktemp)
"$build/tests/bin/ZentoSensorEmulator" --bind 127.0.0.1 --roles all --finder-sensors 3 >"$emu_out" &
emu=$!
trap 'kill $emu 2>/dev/null; rm -f "$emu_out"' EXIT
for _ in $(seq 50); do grep -q rescue-port "$emu_out" && break; sleep 0.1; done
export ZENTO_FINDER_PORT=0 ZENTO_FINDER_BIND=127.0.0.1 ZENTO_FINDER_BROADCAST=127.0.0.1
export ZENTO_FINDER_SENSOR_PORT=$(awk '/discovery-port/ {print $2}' "$emu_out")
export ZENTO_FINDER_QUERY_PORT=$(awk '/query-port/ {print $2}' "$emu_out")
export ZENTO_FINDER_FIRMWARE_PORT=$(awk '/firmware-port/ {print $2}' "$emu_out")
export ZENTO_FINDER_CONSOLE_PORT=$(awk '/console-port/ {print $2}' "$emu_out")
export ZENTO_SUPPORT_FTP_PORT=$(awk '/ftp-port/ {print $2}' "$emu_out")
export ZENTO_FINDER_PC_ADDRESS=127.0.0.1 ZENTO_FINDER_INSTANCE=ZentoFindDemo
finder="$build/dist/Zento/bin/ZentoFind"
if [ -z "$shot" ]; then
  "$finder" /brand Zento
  exit 0
fi
run() {
  "$finder" /brand Zento &
  local pid=$!
  sleep 4
  import -window root "$shot"
  kill "$pid"
}
if [ -n "${DISPLAY:-}" ]; then run; else
  export finder shot
  xvfb-run -a -s "-screen 0 1024x600x24" bash -c '"$finder" /brand Zento & pid=$!; sleep 4; import -window root "$shot"; kill $pid'
fi
echo "screenshot: $shot"
