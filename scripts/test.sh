#!/usr/bin/env bash
# Builds the station and runs all tests on a private two-monitor X server,
# so that every run sees the same screens whatever display the caller has,
# with a throw-away PostgreSQL server for the shared clip library's tests.
# Extra arguments go to ctest, e.g. scripts/test.sh -R Profile
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

scripts/build.sh

# shellcheck source=SCRIPTDIR/virtual-display.sh
source "$root/scripts/virtual-display.sh"
# shellcheck source=SCRIPTDIR/test-postgres.sh
source "$root/scripts/test-postgres.sh"
vd_install_traps
trap 'pg_stop; vd_stop' EXIT
vd_start
pg_start

rc=0
vd_run ctest --test-dir build --output-on-failure -j "${RAVELLE_JOBS:-2}" --timeout 300 "$@" || rc=$?
pg_stop
vd_stop
exit "$rc"
