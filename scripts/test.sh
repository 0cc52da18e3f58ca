#!/usr/bin/env bash
# Builds the station and runs all tests on a private two-monitor X server,
# so that every run sees the same screens whatever display the caller has.
# Extra arguments go to ctest, e.g. scripts/test.sh -R Profile
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/build.sh

# shellcheck source=SCRIPTDIR/virtual-display.sh
source "$root/scripts/virtual-display.sh"
vd_install_traps
vd_start

rc=0
vd_run ctest --test-dir build --output-on-failure -j "${RAVELLE_JOBS:-2}" --timeout 300 "$@" || rc=$?
vd_stop
exit "$rc"
