#!/usr/bin/env bash
# Installs the Debian packages that Orvel needs to build and test. Quiet when all are present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config libasio-dev liburing-dev
  libgtest-dev
  libminiupnpc-dev libnatpmp-dev dpkg-dev file appstream desktop-file-utils
  # libFuzzer and the sanitizers' runtimes for the fuzz stage, of whichever clang is the default.
  clang libclang-rt-dev
  qt6-base-dev qt6-qpa-plugins qt6-translations-l10n libgl-dev fonts-noto-cjk xvfb xauth
  openbox x11-utils dbus-daemon
  # A real router for the port mapping test, in network namespaces of its own. The nftables
  # build of miniupnpd alone: its "miniupnpd" package would bring a service and its questions.
  iproute2 nftables miniupnpd-nftables
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
