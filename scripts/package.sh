#!/usr/bin/env bash
# Makes the Debian package of the station: build/ravelle_<version>_<arch>.deb.
#
#   scripts/package.sh                   a clean build in build-package/, then the package
#   scripts/package.sh --from-build DIR  the package of a build tree that is already built
#
# The version is the project's (CMakeLists.txt, also `ravelle --version`);
# the dependencies are what dpkg-shlibdeps finds the binaries need, plus the
# GStreamer plugins, the Qt SQL driver and the Qt platform plugin the station
# loads at run time. When lintian is installed (scripts/setup.sh installs it)
# the package is checked and any error fails the script.
#
# Environment:
#   RAVELLE_MAINTAINER  the package's Maintainer field
#   RAVELLE_JOBS        parallel compile jobs for the clean build (default 2)
set -euo pipefail
umask 022

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

maintainer="${RAVELLE_MAINTAINER:-Ravelle developers <ravelle@ravelle.example>}"
runtime_depends="gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-plugins-bad, gstreamer1.0-libav, gstreamer1.0-x, libqt6sql6-sqlite, qt6-qpa-plugins"
recommends="fonts-wqy-microhei, gstreamer1.0-plugins-ugly, ffmpeg, x11-xserver-utils, systemd, libqt6sql6-psql"

build_dir=""
case "${1:-}" in
  "") ;;
  --from-build)
    [ -n "${2:-}" ] || { echo "package: --from-build needs the build tree" >&2; exit 64; }
    build_dir="$(cd "$2" && pwd)"
    ;;
  *)
    echo "usage: scripts/package.sh [--from-build DIR]" >&2
    exit 64
    ;;
esac

if [ -z "$build_dir" ]; then
  build_dir="$root/build-package"
  rm -rf "$build_dir"
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build_dir" -j "${RAVELLE_JOBS:-2}" --target ravelle ravelle-close ravelle-demo quietus PinYin Tessimo Mevora Vestra
fi

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")"
[ -n "$version" ] || { echo "package: no project version in $build_dir/CMakeCache.txt" >&2; exit 1; }
arch="$(dpkg --print-architecture)"
deb="$root/build/ravelle_${version}_${arch}.deb"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# dpkg-shlibdeps wants a source package around the tree it looks at.
mkdir -p "$work/debian"
printf 'Source: ravelle\n\nPackage: ravelle\nArchitecture: any\n' >"$work/debian/control"
stage="$work/debian/ravelle"

DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >/dev/null
mkdir -p "$stage/DEBIAN"
# Libraries and modules are loaded, not run.
find "$stage/usr/lib/ravelle" -name '*.so' -exec chmod 0644 {} +
gzip -9n "$stage"/usr/share/man/man1/*.1
# The default stop picture, copied into a station's program directory when it has none.
scripts/stop-picture.sh "$stage/usr/share/ravelle/StopTV.bmp"

doc="$stage/usr/share/doc/ravelle"
changed="$(git -C "$root" log -1 --format=%cD 2>/dev/null || date -R)"
cat >"$doc/changelog" <<EOF
ravelle ($version) unstable; urgency=medium

  * Version $version of the station.

 -- $maintainer  $changed
EOF
gzip -9n "$doc/changelog"

# Stripped as Debian strips: shared objects of what they do not need to be
# bound, programs of every symbol, both of the compiler's notes.
elves=()
while IFS= read -r -d '' file; do
  if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    elves+=("-e$file")
    case "$file" in
      *.so) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$file" ;;
      *) strip --remove-section=.comment --remove-section=.note "$file" ;;
    esac
  fi
done < <(find "$stage/usr/bin" "$stage/usr/lib/ravelle" -type f -print0 | sort -z)
shlibs="$(cd "$work" && dpkg-shlibdeps -O -l"$stage/usr/lib/ravelle" "${elves[@]}" 2>"$work/shlibdeps.log")" || {
  cat "$work/shlibdeps.log" >&2
  exit 1
}
# The station's own libraries have no version in their names: they are private to it.
grep -v "can't extract name and version from library name" "$work/shlibdeps.log" >&2 || true
depends="$(sed -n 's/^shlibs:Depends=//p' <<<"$shlibs")"
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

(cd "$stage" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
cat >"$stage/DEBIAN/control" <<EOF
Package: ravelle
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends, $runtime_depends
Recommends: $recommends
Section: video
Priority: optional
Description: unattended playout station for TV channels
 Ravelle plays one or more TV channels to air from program schedules, manual
 playlists and overlay schedules: timed blocks start on the second, crawl
 texts, logos and clocks are laid over the picture, and a timed stop shows
 the channel's stop picture.
 .
 The station starts from the desktop menu or as a systemd user unit
 (ravelle.service) that restarts it after a crash or a hang. Each user's
 station keeps its data in ~/.local/share/ravelle and its configuration in
 ~/.config/ravelle.
EOF

mkdir -p "$(dirname "$deb")"
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "package: $deb"

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error --tag-display-limit 0 "$deb"
  echo "package: lintian finds no error"
else
  echo "package: lintian is not installed, the package is not checked (scripts/setup.sh installs it)" >&2
fi
