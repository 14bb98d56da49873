#!/usr/bin/env bash
# Installs what is missing, builds, and starts Orvel in its data directory.
# Until the desktop program lands this starts the terminal front end: with no arguments it
# prints the settings; `scripts/run.sh init --handle NAME --key KEY` makes them first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build/release" -j "$(nproc)" >/dev/null

data="${XDG_DATA_HOME:-$HOME/.local/share}/orvel"
mkdir -p "$data"
[ $# -eq 0 ] && set -- settings
exec "$root/build/release/src/cli/orvel-cli" --dir "$data" "$@"
