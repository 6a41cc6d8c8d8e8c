#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the programs need;
# does nothing when they are all present.
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache clang libclang-rt-14-dev
      qtbase5-dev qtbase5-dev-tools qttools5-dev-tools libqwt-qt5-dev
      libopencv-dev libzxing-dev libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
