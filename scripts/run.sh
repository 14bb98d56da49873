#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Orvel desktop program in its data directory
# (~/.local/share/orvel). Arguments go to the program: S, or C followed by an address.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
echo "Checking the Debian packages Orvel needs (installing what is missing)..."
bash "$root/scripts/deps.sh"
echo "Building in build/release (the first build takes a few minutes)..."
# Quiet while it works, but a failure shows the compiler's own words.
log=$(mktemp)
if ! { cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
       cmake --build "$root/build/release" -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "The build failed; see above." >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"

data="${XDG_DATA_HOME:-$HOME/.local/share}/orvel"
mkdir -p "$data"
cd "$data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No desktop to show the windows on. Chat in the terminal instead:" >&2
  echo "  $root/build/release/src/cli/orvel-cli --dir $data server   (or: client ADDRESS --server NAME)" >&2
  exit 1
fi
echo "Starting Orvel in $data"
exec "$root/build/release/src/ui/orvel" "$@"
