#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (60 by default) from its corpus in fuzz/corpus/<target>. The
# inputs that reach code the kept corpus does not are merged into it, to be
# committed; an input that makes a target fail is left in build/fuzz/artifacts:
# once the fault is mended, add it to the target's corpus. The test suite
# replays every kept corpus. Names after the seconds fuzz only those targets
# (`scripts/fuzz.sh 360 defcom_line_fuzz`). Skipped, with a note, where clang
# is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed; the fuzz targets are skipped" >&2
  exit 0
fi
scripts/setup.sh fuzz
mkdir -p build/fuzz/artifacts
targets=("$@")
((${#targets[@]})) || targets=(build/fuzz/bin/*_fuzz)
for target in "${targets[@]}"; do
  name=$(basename "$target")
  target=build/fuzz/bin/$name
  work=build/fuzz/corpus/$name
  kept=fuzz/corpus/$name
  mkdir -p "$work" "$kept"
  echo "== $name for ${seconds}s"
  # New inputs go to the first folder; the kept corpus is only read.
  "$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ "$work" "$kept"
  "$target" -merge=1 "$kept" "$work" 2>&1 | grep -E "MERGE-OUTER: [0-9]+ new files" || true
done
