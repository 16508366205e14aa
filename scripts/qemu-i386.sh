#!/usr/bin/env bash
# Lets a kernel that cannot start 32-bit x86 programs start them through
# QEMU's user-mode emulation, so that Debian's 32-bit Wine runs unchanged:
#
#   qemu-i386.sh FOLDER
#
# takes qemu-i386 of version 10 or later (older ones are too slow for Wine,
# and crash its threaded programs) from Debian's package qemu-user, whose
# emulators are static programs: from the machine's own release when it has
# one, else from that release's backports. The package is fetched through an
# apt state of its own (own-apt.sh), so the machine's apt set-up stays as it
# is, and apt checks it as it checks every package. The emulator is kept in
# FOLDER and registered with the kernel's binfmt_misc as the handler of 32-bit
# x86 programs, opened at registration (flag F), so that it works in every
# mount namespace. The handler stays registered until it is removed:
#
#   echo -1 > /proc/sys/fs/binfmt_misc/qemu-i386-bankfiles
#
# Needs root. Fails, saying why, where it cannot be done (no package, or a
# binfmt_misc that cannot be mounted or written).
set -euo pipefail
dest=$(realpath -m "$1")
emulator=$dest/qemu-i386
binfmt=/proc/sys/fs/binfmt_misc
handler=qemu-i386-bankfiles

# The major version of an emulator, 0 when it does not run.
major() {
  local version
  version=$("$1" --version 2>/dev/null | sed -n '1s/^qemu-i386 version \([0-9][0-9]*\).*/\1/p') || true
  echo "${version:-0}"
}

if [ "$(id -u)" -ne 0 ]; then
  echo "qemu-i386: registering an emulator with the kernel needs root" >&2
  exit 1
fi

if [ ! -x "$emulator" ] || [ "$(major "$emulator")" -lt 10 ]; then
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  work=$dest.apt
  . "$(dirname "$0")/own-apt.sh"
  own_apt "$work" deb "$release-backports"
  mkdir -p "$work/get"
  echo "qemu-i386: reading Debian's package index" >&2
  apt-get "${apt_own[@]}" update -qq
  candidate=$(apt-cache "${apt_own[@]}" policy qemu-user | sed -n 's/^ *Candidate: //p')
  package=qemu-user
  # The release's own version when it is new enough (an epoch comes first).
  if ! dpkg --compare-versions "${candidate:-0}" ge "1:10~"; then package=qemu-user/$release-backports; fi
  echo "qemu-i386: fetching $package" >&2
  (cd "$work/get" && apt-get "${apt_own[@]}" download -qq "$package")
  mkdir -p "$dest"
  dpkg-deb --fsys-tarfile "$work"/get/qemu-user_*.deb | tar -x -O ./usr/bin/qemu-i386 >"$emulator.new"
  chmod 755 "$emulator.new"
  mv "$emulator.new" "$emulator"
  rm -rf "$work"
  if [ "$(major "$emulator")" -lt 10 ]; then
    echo "qemu-i386: Debian's qemu-user for $release has no qemu-i386 of version 10 or later" >&2
    exit 1
  fi
fi

if [ ! -e "$binfmt/register" ] && ! mount -t binfmt_misc binfmt_misc "$binfmt"; then
  echo "qemu-i386: binfmt_misc cannot be mounted at $binfmt" >&2
  exit 1
fi
# A handler of ours from before gives way to this one.
if [ -e "$binfmt/$handler" ]; then echo -1 >"$binfmt/$handler"; fi
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
if ! printf '%s' ":$handler:M::$magic:$mask:$emulator:OCF" >"$binfmt/register"; then
  echo "qemu-i386: binfmt_misc does not take the handler for 32-bit x86 programs" >&2
  exit 1
fi
echo "qemu-i386: 32-bit x86 programs now start through $("$emulator" --version | head -1)" >&2
