#!/bin/sh
# The shipped user unit: systemd-analyze verify finds nothing to say about it,
# and it keeps the settings the station relies on.
unit="$1"
if ! command -v systemd-analyze >/dev/null 2>&1; then
    echo "skipped: systemd-analyze is not installed (package systemd)"
    exit 77
fi
runtime=$(mktemp -d) || exit 1
trap 'rm -rf "$runtime"' EXIT
out=$(XDG_RUNTIME_DIR="$runtime" systemd-analyze --user verify "$unit" 2>&1)
rc=$?
if [ "$rc" -ne 0 ] || [ -n "$out" ]; then
    printf 'systemd-analyze verify %s (exit %s):\n%s\n' "$unit" "$rc" "$out"
    exit 1
fi
# The start limit is off: after a burst of crashes the station keeps restarting.
for setting in Type=notify Restart=on-failure WatchdogSec= Environment=RAVELLE_UNIT=ravelle.service StartLimitIntervalSec=0; do
    grep -q "^$setting" "$unit" || { echo "missing: $setting"; exit 1; }
done
echo "verified: $unit"
