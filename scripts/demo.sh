#!/usr/bin/env bash
# Sets everything up, then runs the main job: each plug-in is loaded through
# the host tool and shows its interface version and banner.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh normal
host=build/normal/bin/bankhost
for plugin in stmtimport mcashlink mazorders eurotransfer netorders textorders; do
  echo "== $plugin"
  "$host" info "$plugin"
done
