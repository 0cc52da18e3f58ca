#!/usr/bin/env bash
# The clip library figures on the embedded file and on a throw-away PostgreSQL
# server side by side, with the time from a change on one station to its
# appearance on another. Run after building: bench/clip-library-server.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bench="$root/build/bench/clip_library_bench"
[ -x "$bench" ] || { echo "build the benchmarks first (scripts/build.sh)" >&2; exit 1; }

# shellcheck source=SCRIPTDIR/../scripts/test-postgres.sh
source "$root/scripts/test-postgres.sh"
pg_install_traps
pg_start
psql -X -q "$RAVELLE_TEST_PG_URL" -c "CREATE DATABASE clip_bench"

"$bench"
echo
"$bench" "${RAVELLE_TEST_PG_URL%/*}/clip_bench"
