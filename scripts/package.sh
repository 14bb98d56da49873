#!/usr/bin/env bash
# Builds the Debian package of Orvel (installs what is missing on Debian first) and prints
# where it is: build/package/dist/orvel_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEL_WERROR=ON >/dev/null
cmake --build build/package -j "$(nproc)"
cpack --config build/package/CPackConfig.cmake -G DEB -B build/package/dist >/dev/null
ls build/package/dist/orvel_*.deb
