#!/usr/bin/env bash
# The private display lets in only clients that show its cookie.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
command -v xdpyinfo >/dev/null 2>&1 || { echo "xdpyinfo missing (package x11-utils)"; exit 77; }
[ -x /usr/lib/xorg/Xorg ] || command -v Xorg >/dev/null 2>&1 || { echo "Xorg missing"; exit 77; }

"$root/scripts/virtual-display.sh" -- bash -c '
  set -u
  xdpyinfo >/dev/null 2>&1 || { echo "FAIL: the cookie holder cannot connect"; exit 1; }
  if XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1; then
    echo "FAIL: a client without the cookie was let in"; exit 1
  fi
  if env -u XAUTHORITY HOME=/nonexistent xdpyinfo >/dev/null 2>&1; then
    echo "FAIL: a client without any authority file was let in"; exit 1
  fi
  echo "only the cookie holder connects"
'
