#!/usr/bin/env bash
# Sets up a machine for this project and builds it: installs the Debian
# packages a fresh machine lacks (as root, with apt-get), then configures and
# builds each CMake preset named on the command line (normal, asan, windows).
#
# The windows preset also needs the MinGW-w64 cross compiler, Wine (32-bit,
# from the i386 architecture, which is added), the Polish locale that the
# Wine runs use, and the source of pugixml, of which Debian packages no
# MinGW build: its Debian source package is fetched with apt-get source,
# through an apt state of our own under build/third-party, so that the
# machine's own package sources stay as they are. Wine's loader is a 32-bit
# program: on a kernel that cannot start one, QEMU's user-mode emulation is
# registered to start it (qemu-i386.sh, which says how to remove it); where
# that cannot be done, the set-up goes on and the tests under Wine cannot run.
set -euo pipefail
cd "$(dirname "$0")/.."

windows=false
for preset in "$@"; do [ "$preset" = windows ] && windows=true; done

packages=(g++ cmake ninja-build libgtest-dev libgmock-dev libpugixml-dev)
if $windows; then
  packages+=(g++-mingw-w64-i686-win32 wine wine32:i386 locales dpkg-dev)
fi

need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: $1 needs root" >&2
    exit 1
  fi
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  need_root "installing these Debian packages: ${missing[*]}"
  if $windows && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "setup: adding the i386 architecture for 32-bit Wine" >&2
    dpkg --add-architecture i386
  fi
  echo "setup: installing ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if $windows; then
  if ! locale -a 2>/dev/null | grep -qi '^pl_PL\.utf-\?8$'; then
    need_root "making the locale pl_PL.UTF-8"
    localedef -i pl_PL -f UTF-8 pl_PL.UTF-8
  fi
  scripts/pugixml-source.sh build/third-party/pugixml
  if [[ "$(wine --version 2>&1 || true)" == *"Exec format error"* ]]; then
    echo "setup: this kernel cannot start 32-bit programs: registering QEMU's emulation of them for Wine" >&2
    scripts/qemu-i386.sh build/third-party/qemu || echo "setup: QEMU's emulation could not be registered" >&2
  fi
fi

for preset in "$@"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
