#!/usr/bin/env bash
# The Debian package from install to purge, on the test display:
#   install_package.sh <build tree>
# builds the package of the build tree (scripts/package.sh, lintian included),
# installs it, starts the installed station as an ordinary user with nothing
# configured (it makes its folders in the user's data and configuration
# folders and asks for the first super user), then with a demo station in
# those folders (the output monitor plays), closes it with ravelle-close,
# installs the same package again as an upgrade, removes it and purges it;
# the user's files stay as they were throughout.
#
# It installs a package system-wide, so it needs root, and it leaves any
# ravelle package it did not install alone: it is skipped (77) without root,
# without the display, or with a ravelle package already on the machine.
# A temporary user is made for the run and removed at the end.
set -uo pipefail

build_dir="$(cd "${1:?usage: install_package.sh <build tree>}" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" -eq 0 ] || skip "installing the package needs root"
[ -n "${DISPLAY:-}" ] || skip "needs the test display (scripts/test.sh starts one)"
for tool in dpkg-deb useradd userdel setpriv import convert compare xauth; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

# One run at a time on a machine: two would install and purge under each other.
exec 9>/run/lock/ravelle-package-test.lock
flock -w 900 9 || fail "another package test holds the lock"
if dpkg-query -W -f='${db:Status-Status}' ravelle 2>/dev/null | grep -qv '^not-installed$'; then
  skip "a ravelle package is installed on this machine; the test leaves it alone"
fi

user=ravelle-pkgtest
work="$(mktemp -d)"
chmod 0755 "$work"
home="$work/home"
station_pid=""
installed=0

# shellcheck disable=SC2317 # called from the trap
cleanup() {
  if [ -n "$station_pid" ] && kill -0 "$station_pid" 2>/dev/null; then
    kill -KILL "$station_pid" 2>/dev/null
    wait "$station_pid" 2>/dev/null
  fi
  if id "$user" >/dev/null 2>&1; then
    userdel "$user" 2>/dev/null || echo "could not remove the user $user" >&2
  fi
  if [ "$installed" = 1 ]; then
    dpkg --purge ravelle >/dev/null || echo "could not purge the ravelle package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

step "package"
package_log="$work/package.log"
"$root/scripts/package.sh" --from-build "$build_dir" >"$package_log" 2>&1 || { cat "$package_log"; fail "scripts/package.sh"; }
cat "$package_log"
deb="$(sed -n 's/^package: \(.*\.deb\)$/\1/p' "$package_log")"
[ -f "$deb" ] || fail "no package named in the output of scripts/package.sh"
grep -q '^package: lintian finds no error$' "$package_log" || fail "the package was not checked by lintian"

step "install"
installed=1
if ! dpkg -i "$deb"; then
  apt-get -f install -y --no-install-recommends || fail "the dependencies of the package could not be installed"
fi
[ "$(dpkg-query -W -f='${db:Status-Status}' ravelle)" = installed ] || fail "the package is not installed"
version="$(dpkg-query -W -f='${Version}' ravelle)"
[ "$(/usr/bin/ravelle --version)" = "ravelle $version" ] || fail "ravelle --version does not say $version"
for file in /usr/bin/ravelle /usr/bin/ravelle-close /usr/lib/ravelle/libTessimo.so /usr/lib/ravelle/Vestra.so \
  /usr/lib/ravelle/PinYin.so /usr/lib/ravelle/quietus /usr/lib/ravelle/ravelle-demo /usr/share/ravelle/Lang/ENGLISH.ini /usr/share/ravelle/StopTV.bmp \
  /usr/share/applications/ravelle.desktop /usr/lib/systemd/user/ravelle.service /usr/share/man/man1/ravelle.1.gz \
  /usr/share/doc/ravelle/copyright; do
  [ -e "$file" ] || fail "$file is not installed"
done
for library in libTessimo.so libMevora.so Vestra.so; do
  bound="$(ldd /usr/bin/ravelle | sed -n "s/^[[:space:]]*$library => \([^ ]*\) .*/\1/p")"
  [ "$(realpath "${bound:-/nowhere}")" = "/usr/lib/ravelle/$library" ] || fail "the program does not bind the installed $library"
done
grep -q '^ExecStart=/usr/bin/ravelle$' /usr/lib/systemd/user/ravelle.service || fail "the unit does not start /usr/bin/ravelle"
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir -m 0700 "$work/verify"
  said="$(XDG_RUNTIME_DIR="$work/verify" systemd-analyze --user verify /usr/lib/systemd/user/ravelle.service 2>&1)" ||
    fail "systemd-analyze verify: $said"
  [ -z "$said" ] || fail "systemd-analyze verify: $said"
fi
dpkg-query -L ravelle | sort >"$work/files-installed"

step "an ordinary user"
if id "$user" >/dev/null 2>&1; then
  userdel "$user" || fail "a user $user is left from an earlier run and cannot be removed"
fi
useradd --home-dir "$home" --create-home --user-group --shell /bin/sh "$user" || fail "useradd"
uid="$(id -u "$user")"
runtime="$work/runtime"
install -d -o "$user" -g "$user" -m 0700 "$runtime"
install -o "$user" -g "$user" -m 0600 "${XAUTHORITY:?}" "$home/.Xauthority"
data="$home/.local/share/ravelle"
config="$home/.config/ravelle"

# As the user, with the user's own folders and nothing else in the environment.
as_user() {
  setpriv --reuid="$uid" --regid="$(id -g "$user")" --init-groups -- \
    env -i HOME="$home" USER="$user" LOGNAME="$user" PATH=/usr/bin:/bin LANG=C.UTF-8 \
    DISPLAY="$DISPLAY" XAUTHORITY="$home/.Xauthority" XDG_RUNTIME_DIR="$runtime" \
    XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" "$@"
}

start_station() {
  (cd "$home" && as_user ravelle >>"$work/station.log" 2>&1) &
  station_pid=$!
}

# ravelle-close succeeds and the station ends by itself with success.
close_station() {
  as_user ravelle-close || fail "ravelle-close"
  local i=0
  while kill -0 "$station_pid" 2>/dev/null && [ "$i" -lt 200 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  kill -0 "$station_pid" 2>/dev/null && fail "the station did not close within 20 s"
  wait "$station_pid"
  local rc=$?
  station_pid=""
  [ "$rc" -eq 0 ] || { cat "$work/station.log"; fail "the station ended with $rc"; }
}

window_titles() {
  xwininfo -root -tree 2>/dev/null
}

step "first start with nothing configured"
if [ -e "$data" ] || [ -e "$config" ]; then
  fail "the new user already has station folders"
fi
start_station
for _ in $(seq 1 300); do
  window_titles | grep -q '系统登陆' && break
  kill -0 "$station_pid" 2>/dev/null || { cat "$work/station.log"; fail "the station ended on its first start"; }
  sleep 0.1
done
window_titles | grep -q '系统登陆' || { cat "$work/station.log"; fail "no login window on the first start"; }
for file in "$data/ClipBaseM.dat" "$data/Lang/ENGLISH.ini" "$data/Image" "$data/StopTV.bmp"; do
  [ -e "$file" ] || fail "the first start did not make $file"
done
[ -d "$config" ] || fail "the first start did not make $config"
close_station

step "demo station"
demo_out="$(cd "$home" && as_user env RAVELLE_DEMO_CLIP_SECONDS=8 RAVELLE_DEMO_FIRST_BLOCK=8 RAVELLE_DEMO_STOP_AFTER=300 \
  /usr/lib/ravelle/ravelle-demo "$data" "$config")" || fail "ravelle-demo"
echo "$demo_out"
first_block="$(sed -n 's/.*timed blocks at \([0-9:]*\) .*/\1/p' <<<"$demo_out")"
[ -n "$first_block" ] || fail "ravelle-demo did not say when the first block starts"

step "the output monitor plays"
start_station
# Shots of the output monitor one second apart from a little after the block's start.
until [ "$(date +%s)" -ge "$(($(date -d "$first_block" +%s) + 3))" ]; do sleep 0.2; done
kill -0 "$station_pid" 2>/dev/null || { cat "$work/station.log"; fail "the station ended"; }
import -window root -crop 1920x1080+1280+0 +repage "$work/play1.png" || fail "screenshot"
sleep 1
import -window root -crop 1920x1080+1280+0 +repage "$work/play2.png" || fail "screenshot"
spread="$(convert "$work/play1.png" -colorspace Gray -format '%[fx:int(1000*standard_deviation)]' info:)"
moved="$(compare -metric AE -fuzz 10% "$work/play1.png" "$work/play2.png" null: 2>&1 || true)"
echo "picture spread $spread/1000, pixels changed in a second: $moved"
[ "$spread" -gt 50 ] || fail "the output monitor shows no picture"
[ "${moved%%.*}" -gt 1000 ] 2>/dev/null || fail "the picture on the output monitor does not move"
close_station
dpkg --verify ravelle || fail "files of the package changed while the station ran"
grep -q ',schedule,' "$(find "$data" -name '*.asrun.csv' | head -n 1)" 2>/dev/null ||
  fail "the as-run log has no entry from the schedule"

# Everything the user has, by content.
user_files() {
  (cd "$home" && find .local/share/ravelle .config/ravelle -type f -print0 | sort -z | xargs -0 md5sum)
}
user_files >"$work/before"
[ -s "$work/before" ] || fail "the user has no files"

step "upgrade"
pre_upgrade_processes="$(pgrep -u "$user" -c || true)"
dpkg -i "$deb" || fail "installing the package again"
sleep 1
[ "$(pgrep -u "$user" -c || true)" = "$pre_upgrade_processes" ] || fail "the upgrade started something for the user"
user_files | diff "$work/before" - || fail "the upgrade changed the user's files"
for file in "$data/Lang/ENGLISH.ini" "$config/Mult_Hd.ini"; do
  [ -f "$file" ] || fail "$file is gone after the upgrade"
done

step "remove"
dpkg -r ravelle || fail "dpkg -r"
[ ! -e /usr/bin/ravelle ] || fail "/usr/bin/ravelle is still there"
user_files | diff "$work/before" - || fail "removing the package changed the user's files"

step "purge"
dpkg --purge ravelle || fail "dpkg --purge"
installed=0
[ "$(dpkg-query -W -f='${db:Status-Status}' ravelle 2>/dev/null)" != installed ] || fail "the package is still installed"
while IFS= read -r path; do
  # Folders shared with other packages stay.
  if [ -f "$path" ] || [ -L "$path" ] || [[ "$path" == */ravelle ]]; then
    [ ! -e "$path" ] || fail "$path is left after the purge"
  fi
done <"$work/files-installed"
user_files | diff "$work/before" - || fail "purging the package changed the user's files"
echo "package: installed, played, upgraded, removed and purged; the user's files stayed"
