#!/usr/bin/env bash
# Sets everything up, then runs the whole test suite twice: in the normal
# build and in the AddressSanitizer + UndefinedBehaviorSanitizer build, where
# any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh normal asan
ctest --preset normal -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
