#!/usr/bin/env bash
# Configures (first time) and builds the station in build/.
# RAVELLE_JOBS sets the number of parallel compile jobs (default 2).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "${RAVELLE_JOBS:-2}"
