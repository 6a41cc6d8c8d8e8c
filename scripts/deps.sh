#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the programs need;
# does nothing when they are all present.
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache clang libclang-rt-14-dev
      qtbase5-dev qtbase5-dev-tools qttools5-dev-tools libqwt-qt5-dev
      libopencv-dev libzxing-dev libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool imagemagick x11-apps
      libqt5svg5 qttranslations5-l10n libdmtx-dev libzint-dev libtesseract-dev tesseract-ocr-eng
      fonts-ocr-a fonts-ocr-b fonts-dejavu-core fonts-liberation fonts-freefont-ttf
      curl telnet)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# wait for another apt run instead of failing on its lock
lock=(-o DPkg::Lock::Timeout=900)
$sudo apt-get "${lock[@]}" update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
