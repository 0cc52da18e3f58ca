#!/usr/bin/env bash
# Builds the station and runs it on a demo station in build/demo-station.
#
# With a display (DISPLAY set) the station runs in the foreground there.
# Without one, a private two-monitor X server is started (see
# virtual-display.sh) and, while the station runs, screenshots are written
# every 5 seconds to build/screenshots:
#   latest.png            the HD output monitor (1920x1080+1280+0)
#   output-<time>.png     the same, the last 20 kept
#   control-latest.png    the control monitor (1280x720+0+0)
#
# Environment:
#   RAVELLE_RUN_SECONDS  stop the station (SIGTERM, SIGKILL 10 s later)
#                        after this many seconds; the script then exits
#                        with the station's exit code
#   RAVELLE_PROGRAM      run this program instead of build/station/ravelle
#   RAVELLE_NO_BUILD     if 1, do not build first
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

demo="$root/build/demo-station"
shots="$root/build/screenshots"
program="${RAVELLE_PROGRAM:-$root/build/station/ravelle}"
run_seconds="${RAVELLE_RUN_SECONDS:-}"
shot_interval=5
shots_kept=20

# Demo content. Runs on every start and must leave existing files alone, so
# that what the station saved last time is what it finds next time.
make_demo_station() {
  mkdir -p "$demo/sys"
  if [ ! -f "$demo/sys/Mult_Hd.ini" ]; then
    printf '[Common]\r\nChannels=1\r\n' >"$demo/sys/Mult_Hd.ini"
  fi
  make_stop_picture "$demo/StopTV.bmp"
  # Clips, library and playlist once; today's schedules anew for this start.
  "$root/build/station/ravelle-demo" "$demo" "$demo/sys"
}

# The stop picture that covers the output while no channel plays.
make_stop_picture() {
  local target="$1"
  [ -f "$target" ] && return 0
  command -v convert >/dev/null 2>&1 || return 0
  "$root/scripts/stop-picture.sh" "$target" 'Ravelle demo station' ||
    echo "run.sh: could not make $target" >&2
}

if [ -n "$run_seconds" ] && ! [[ "$run_seconds" =~ ^[0-9]+$ ]]; then
  echo "run.sh: RAVELLE_RUN_SECONDS must be a whole number of seconds" >&2
  exit 64
fi

if [ "${RAVELLE_NO_BUILD:-0}" != 1 ]; then
  scripts/build.sh
fi
if [ ! -x "$program" ]; then
  echo "run.sh: $program not found or not executable" >&2
  exit 1
fi

make_demo_station
export RAVELLE_HOME="$demo"
export RAVELLE_SYSDIR="$demo/sys"
export RAVELLE_HIVE="$demo/sys/registry.hive"
cd "$demo"

if [ -n "${DISPLAY:-}" ] && [ -z "$run_seconds" ]; then
  exec "$program" "$@"
fi

# shellcheck source=SCRIPTDIR/virtual-display.sh
source "$root/scripts/virtual-display.sh"

station_pid=""

# Asks the station to close, and kills it if it has not within 10 seconds.
stop_station() {
  [ -n "$station_pid" ] || return 0
  if kill -0 "$station_pid" 2>/dev/null; then
    kill -TERM "$station_pid" 2>/dev/null || true
    local i=0
    while kill -0 "$station_pid" 2>/dev/null && [ "$i" -lt 100 ]; do
      sleep 0.1
      i=$((i + 1))
    done
    if kill -0 "$station_pid" 2>/dev/null; then
      echo "run.sh: station did not stop within 10 s, killing it" >&2
      kill -KILL "$station_pid" 2>/dev/null || true
    fi
  fi
}

# shellcheck disable=SC2317 # called from traps
cleanup() {
  stop_station
  if [ -n "$station_pid" ]; then
    wait "$station_pid" 2>/dev/null || true
  fi
  vd_stop
}

interrupted=0
# shellcheck disable=SC2317 # called from traps
on_interrupt() {
  interrupted=1
  stop_station
}

trap cleanup EXIT
trap on_interrupt INT TERM

screenshots=0
if [ -z "${DISPLAY:-}" ]; then
  vd_start
  if command -v import >/dev/null 2>&1; then
    screenshots=1
    mkdir -p "$shots"
    echo "run.sh: screenshots every ${shot_interval} s in $shots (latest.png, control-latest.png)"
  else
    echo "run.sh: import (package imagemagick) not found, no screenshots" >&2
  fi
fi

# Writes to a temporary name first so that a viewer never sees half a file.
capture() {
  local geometry="$1" target="$2" partial="$shots/.partial.png"
  if import -silent -window root -crop "$geometry" +repage "$partial" 2>/dev/null; then
    mv -f "$partial" "$target"
  else
    rm -f "$partial"
    return 1
  fi
}

take_screenshots() {
  [ "$screenshots" = 1 ] || return 0
  if capture 1920x1080+1280+0 "$shots/latest.png"; then
    cp -f "$shots/latest.png" "$shots/output-$(date +%Y%m%d-%H%M%S).png"
    local old=()
    mapfile -t old < <(find "$shots" -maxdepth 1 -name 'output-*.png' | sort | head -n "-$shots_kept")
    if [ "${#old[@]}" -gt 0 ]; then
      rm -f "${old[@]}"
    fi
  fi
  capture 1280x720+0+0 "$shots/control-latest.png" || true
}

"$program" "$@" <&0 &
station_pid=$!
started=$SECONDS
next_shot=$shot_interval

while kill -0 "$station_pid" 2>/dev/null; do
  elapsed=$((SECONDS - started))
  if [ -n "$run_seconds" ] && [ "$elapsed" -ge "$run_seconds" ]; then
    take_screenshots
    echo "run.sh: stopping the station after ${run_seconds} s"
    stop_station
    break
  fi
  if [ "$elapsed" -ge "$next_shot" ]; then
    take_screenshots
    next_shot=$((elapsed + shot_interval))
  fi
  sleep 1
done

rc=0
wait "$station_pid" || rc=$?
station_pid=""
vd_stop
if [ "$interrupted" = 1 ]; then
  exit 130
fi
exit "$rc"
