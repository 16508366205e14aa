#!/usr/bin/env bash
# Unpacks Debian's source package of pugixml into the folder named (the
# Windows build compiles it: Debian has no MinGW build of the library). The
# version is that of the installed libpugixml-dev when Debian still serves
# it, so both builds parse with the same code. apt-get source works in an
# apt state of its own beside the folder (own-apt.sh), with the deb-src forms
# of the machine's Debian sources; nothing of the machine's apt set-up changes.
set -euo pipefail
dest=$(realpath -m "$1")
[ -f "$dest/src/pugixml.cpp" ] && exit 0

work=$(dirname "$dest")/apt
. "$(dirname "$0")/own-apt.sh"
own_apt "$work" deb-src
mkdir -p "$work/get"
echo "pugixml-source: reading Debian's source index" >&2
apt-get "${apt_own[@]}" update -qq
version=$(dpkg-query -W -f='${source:Version}' libpugixml-dev 2>/dev/null || true)
cd "$work/get"
if [ -z "$version" ] || ! apt-get "${apt_own[@]}" source -qq "pugixml=$version"; then
  apt-get "${apt_own[@]}" source -qq pugixml
fi
cd - >/dev/null
rm -rf "$dest"
mv "$work"/get/pugixml-*/ "$dest"
rm -rf "$work"
echo "pugixml-source: pugixml ${version:-(the newest)} unpacked into $dest" >&2
