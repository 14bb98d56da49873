#!/usr/bin/env bash
# Makes the Debian package from a built tree, unpacks it into a scratch directory and checks
# what a person installing it gets: the files, the stripped programs, the dependencies that
# dpkg-shlibdeps found, a valid AppStream description and a cli that runs.
# Usage: package_contents.sh CPACK_CONFIG SCRATCH_DIR
set -euo pipefail
config=$1
scratch=$2
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
if ! cpack --config "$config" -G DEB -B "$scratch/dist" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$scratch"/dist/orvel_*.deb)
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

expected=(
  usr/bin/orvel usr/bin/orvel-cli usr/bin/orvel-launch
  usr/share/applications/orvel.desktop
  usr/share/orvel/help/index.htm
  usr/lib/systemd/user/orvel-room.service
  usr/share/man/man1/orvel.1.gz usr/share/man/man1/orvel-cli.1.gz
  usr/share/metainfo/net.orvel.Orvel.metainfo.xml
)
for size in 16 24 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/orvel.png"); done
for file in "${expected[@]}"; do
  [ -f "$root/$file" ] || fail "missing $file"
done

for program in orvel orvel-cli; do
  file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libminiupnpc libnatpmp; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

appstreamcli validate --no-net "$root/usr/share/metainfo/net.orvel.Orvel.metainfo.xml" >"$scratch/appstream.log" 2>&1 ||
  fail "appstreamcli: $(cat "$scratch/appstream.log")"
desktop-file-validate "$root/usr/share/applications/orvel.desktop" || fail "the menu entry is not valid"
for page in orvel orvel-cli; do
  zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "man page $page is not a man page"
done
grep -q '^WorkingDirectory=%h/.local/share/orvel$' "$root/usr/lib/systemd/user/orvel-room.service" ||
  fail "the unit does not run in the data directory"
grep -q '^ExecStart=orvel-cli server --daemon' "$root/usr/lib/systemd/user/orvel-room.service" ||
  fail "the unit does not start a daemon room"

"$root/usr/bin/orvel-cli" --help | grep -q 'server \[--accept|--decline\]' || fail "the unpacked orvel-cli --help"

if [ "$failures" -eq 0 ]; then
  echo "package $(basename "$deb"): every check passed"
else
  exit 1
fi
