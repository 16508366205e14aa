#!/usr/bin/env bash
# Sets everything up, then runs the whole test suite three times: in the
# normal build, in the AddressSanitizer + UndefinedBehaviorSanitizer build,
# where any sanitizer report fails the run, and in the 32-bit Windows build
# under Wine, whose host must give the same bytes as the normal build's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh normal asan
ctest --preset normal -j "$(nproc)"
ctest --preset asan -j "$(nproc)"

# The Wine server that the Windows tests start goes when they are done.
trap 'WINEPREFIX="$PWD/build/windows/wine" wineserver -k 2>/dev/null || true' EXIT
start=$(date +%s)
scripts/setup.sh windows
ctest --preset windows -j "$(nproc)"
echo "test: the Windows stage (set-up, cross build, tests under Wine) took $(($(date +%s) - start)) s"
