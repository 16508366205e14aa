#!/usr/bin/env bash
# Sets everything up, then runs the whole test suite three times: in the
# normal build, in the AddressSanitizer + UndefinedBehaviorSanitizer build,
# where any sanitizer report fails the run, and in the 32-bit Windows build
# under Wine, whose host must give the same bytes as the normal build's.
# Wine runs 32-bit Linux programs: on a kernel that cannot (no IA-32
# emulation) the set-up has them started through QEMU's emulation; where even
# that cannot be done, the Windows build is made and its DLLs checked, and
# the tests under Wine are left out with a notice.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh normal asan
ctest --preset normal -j "$(nproc)"
ctest --preset asan -j "$(nproc)"

# The Wine server that the Windows tests start goes when they are done.
trap 'WINEPREFIX="$PWD/build/windows/wine" wineserver -k 2>/dev/null || true' EXIT
start=$(date +%s)
scripts/setup.sh windows
if wine --version >/dev/null 2>&1; then
  ctest --preset windows -j "$(nproc)"
else
  ctest --preset windows -R '^stripped_dlls$'
  {
    echo "test: NOTICE: this machine cannot run 32-bit programs (wine --version: $(wine --version 2>&1 | tail -1))."
    echo "test: NOTICE: the Windows build was made and its DLLs checked, but its tests under Wine did not run."
  } >&2
fi
echo "test: the Windows stage (set-up, cross build, tests under Wine) took $(($(date +%s) - start)) s"
