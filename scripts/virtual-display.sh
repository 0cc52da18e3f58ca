#!/usr/bin/env bash
# A private X server with two monitors, for machines without a screen:
# monitor 0 is 1280x720 at 0,0 (control windows), monitor 1 is 1920x1080
# right of it (HD output). Xorg's dummy driver offers several RandR outputs,
# which Xvfb does not.
#
# As a library:
#   source scripts/virtual-display.sh
#   vd_install_traps              # vd_stop on EXIT, INT and TERM
#   vd_start                      # exports DISPLAY, sets VD_PID
#   vd_run some-command args...   # waits, passes INT/TERM on as TERM
#   vd_stop
#
# As a command:
#   scripts/virtual-display.sh -- cmd args...
# runs cmd on the new display, stops the server and exits with cmd's code.
#
# Environment:
#   VD_FIRST_DISPLAY  first display number to try (default 90)
#   VD_TIMEOUT        seconds to wait for the server to answer (default 30)
#   VD_KEEP_DIR       if 1, keep the folder with xorg.conf and the server log
#
# When XDG_RUNTIME_DIR is unset, vd_start points it at a private folder
# next to the server's files, for the programs run on the display.
#
# The server only lets in clients that show its cookie: vd_start makes a
# fresh one in a private authority file and exports XAUTHORITY for the
# programs run on the display, so other local users can neither read the
# screen nor send input to it.
#
# Runs as root and as an ordinary user. The server binary is started
# directly (/usr/lib/xorg/Xorg), not through the Xorg.wrap helper of
# xserver-xorg-legacy, whose default policy refuses users who are not on
# the console and rejects absolute -config paths when it raises privileges.
# If a server started by an ordinary user stops with a console error (see
# the log printed on failure), run as root.

VD_PID=""
VD_DIR=""
VD_DISPLAY=""
VD_PREVIOUS_DISPLAY=""
VD_PREVIOUS_DISPLAY_SET=0
VD_OWN_RUNTIME_DIR=0
VD_PREVIOUS_XAUTHORITY=""
VD_PREVIOUS_XAUTHORITY_SET=0

vd_log() {
  printf 'virtual-display: %s\n' "$*" >&2
}

vd_xorg_binary() {
  if [ -x /usr/lib/xorg/Xorg ]; then
    echo /usr/lib/xorg/Xorg
  elif command -v Xorg >/dev/null 2>&1; then
    command -v Xorg
  else
    return 1
  fi
}

vd_write_config() {
  local file="$1"
  cat >"$file" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
EndSection

Section "Device"
  Identifier "ravelle-dummy-card"
  Driver "dummy"
  VideoRam 256000
EndSection

Section "Monitor"
  Identifier "ravelle-dummy-monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection

Section "Screen"
  Identifier "ravelle-dummy-screen"
  Device "ravelle-dummy-card"
  Monitor "ravelle-dummy-monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 3200 1080
  EndSubSection
EndSection
EOF
}

vd_display_is_free() {
  local n="$1"
  [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]
}

# Waits until the server on $VD_DISPLAY answers or the server process ends.
vd_wait_ready() {
  local timeout="$1" waited=0
  while [ "$waited" -lt $((timeout * 10)) ]; do
    if ! kill -0 "$VD_PID" 2>/dev/null; then
      return 1
    fi
    if DISPLAY="$VD_DISPLAY" XAUTHORITY="$VD_DIR/Xauthority" xrandr -q >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  return 2
}

# Prints a modeline "W H" for xrandr --newmode, without the name.
vd_modeline() {
  local w="$1" h="$2" line=""
  if command -v cvt >/dev/null 2>&1; then
    line="$(cvt "$w" "$h" 60 | sed -n 's/^Modeline "[^"]*" *//p')"
  elif command -v gtf >/dev/null 2>&1; then
    line="$(gtf "$w" "$h" 60 | sed -n 's/^ *Modeline "[^"]*" *//p')"
  fi
  if [ -z "$line" ] && [ "$w" = 1920 ] && [ "$h" = 1080 ]; then
    line="173.00 1920 2048 2248 2576 1080 1083 1088 1120 -hsync +vsync"
  elif [ -z "$line" ] && [ "$w" = 1280 ] && [ "$h" = 720 ]; then
    line="74.50 1280 1344 1472 1664 720 723 728 748 -hsync +vsync"
  fi
  [ -n "$line" ] || return 1
  echo "$line"
}

# Makes the mode WxH known to the server and available on the output.
vd_ensure_mode() {
  local output="$1" w="$2" h="$3" name="$2x$3"
  local listing
  listing="$(DISPLAY="$VD_DISPLAY" XAUTHORITY="$VD_DIR/Xauthority" xrandr -q)"
  if ! grep -Eq "^ +${name}( |$)" <<<"$listing"; then
    local modeline
    modeline="$(vd_modeline "$w" "$h")" || {
      vd_log "cannot compute a modeline for $name"
      return 1
    }
    # shellcheck disable=SC2086 # the modeline is a list of words
    DISPLAY="$VD_DISPLAY" XAUTHORITY="$VD_DIR/Xauthority" xrandr --newmode "$name" $modeline
  fi
  # Adding a mode the output already lists is harmless; failure here only
  # matters if the --output call below fails too.
  DISPLAY="$VD_DISPLAY" XAUTHORITY="$VD_DIR/Xauthority" xrandr --addmode "$output" "$name" 2>/dev/null || true
}

vd_arrange_monitors() {
  vd_ensure_mode DUMMY0 1280 720 &&
    vd_ensure_mode DUMMY1 1920 1080 &&
    DISPLAY="$VD_DISPLAY" XAUTHORITY="$VD_DIR/Xauthority" xrandr \
      --output DUMMY0 --mode 1280x720 --pos 0x0 --primary \
      --output DUMMY1 --mode 1920x1080 --right-of DUMMY0
}

vd_print_log_tail() {
  if [ -n "$VD_DIR" ] && [ -f "$VD_DIR/Xorg.log" ]; then
    vd_log "last lines of $VD_DIR/Xorg.log:"
    tail -n 25 "$VD_DIR/Xorg.log" >&2 || true
  fi
}

vd_start() {
  if [ -n "$VD_PID" ]; then
    vd_log "already running on $VD_DISPLAY"
    return 0
  fi
  local xorg
  xorg="$(vd_xorg_binary)" || {
    vd_log "Xorg not found (packages xserver-xorg-core, xserver-xorg-video-dummy)"
    return 1
  }
  command -v xrandr >/dev/null 2>&1 || {
    vd_log "xrandr not found (package x11-xserver-utils)"
    return 1
  }
  command -v xauth >/dev/null 2>&1 || {
    vd_log "xauth not found (package xauth)"
    return 1
  }

  VD_DIR="$(mktemp -d "${TMPDIR:-/tmp}/ravelle-display.XXXXXX")"
  vd_write_config "$VD_DIR/xorg.conf"
  local cookie
  cookie="$(od -An -tx1 -N16 /dev/urandom | tr -d ' \n')"
  (umask 077 && : >"$VD_DIR/Xauthority")

  local n="${VD_FIRST_DISPLAY:-90}" last attempts=0 status
  last=$((n + 100))
  # Another run may take the same number between the check and the start;
  # the server then refuses it and the next free number is tried.
  while [ "$n" -lt "$last" ] && [ "$attempts" -lt 5 ]; do
    if ! vd_display_is_free "$n"; then
      n=$((n + 1))
      continue
    fi
    attempts=$((attempts + 1))
    VD_DISPLAY=":$n"
    xauth -q -f "$VD_DIR/Xauthority" add "$VD_DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
    # The server gets a session of its own so that Ctrl+C in the terminal
    # does not reach it (it stops on SIGINT) before the programs using it
    # have ended. With job control on, a background job already has its
    # own process group, and setsid would fork and hide the server's pid.
    local detach=(setsid)
    if [[ $- == *m* ]] || ! command -v setsid >/dev/null 2>&1; then
      detach=()
    fi
    "${detach[@]}" "$xorg" -noreset -nolisten tcp -novtswitch -auth "$VD_DIR/Xauthority" \
      -logfile "$VD_DIR/Xorg.log" -config "$VD_DIR/xorg.conf" "$VD_DISPLAY" \
      >"$VD_DIR/Xorg.out" 2>&1 </dev/null &
    VD_PID=$!
    status=0
    vd_wait_ready "${VD_TIMEOUT:-30}" || status=$?
    if [ "$status" -eq 0 ]; then
      break
    fi
    if [ "$status" -eq 2 ]; then
      vd_log "Xorg on $VD_DISPLAY did not answer within ${VD_TIMEOUT:-30} s"
      vd_print_log_tail
      vd_stop
      return 1
    fi
    wait "$VD_PID" 2>/dev/null || true
    VD_PID=""
    if vd_display_is_free "$n"; then
      vd_log "Xorg failed to start on :$n"
      vd_print_log_tail
      vd_stop
      return 1
    fi
    n=$((n + 1))
  done
  if [ -z "$VD_PID" ]; then
    vd_log "no free display number found"
    vd_stop
    return 1
  fi

  if ! vd_arrange_monitors; then
    vd_log "could not set up the two monitors on $VD_DISPLAY"
    vd_print_log_tail
    vd_stop
    return 1
  fi

  if [ "${DISPLAY+set}" = set ]; then
    VD_PREVIOUS_DISPLAY="$DISPLAY"
    VD_PREVIOUS_DISPLAY_SET=1
  fi
  export DISPLAY="$VD_DISPLAY"
  if [ "${XAUTHORITY+set}" = set ]; then
    VD_PREVIOUS_XAUTHORITY="$XAUTHORITY"
    VD_PREVIOUS_XAUTHORITY_SET=1
  fi
  export XAUTHORITY="$VD_DIR/Xauthority"
  # Qt wants a private runtime folder and complains in every program's
  # output when there is none.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -m 700 "$VD_DIR/runtime"
    export XDG_RUNTIME_DIR="$VD_DIR/runtime"
    VD_OWN_RUNTIME_DIR=1
  fi
  vd_log "Xorg (pid $VD_PID) on $VD_DISPLAY: DUMMY0 1280x720+0+0, DUMMY1 1920x1080+1280+0"
}

# Stops the server this shell started; safe to call more than once.
vd_stop() {
  if [ -n "$VD_PID" ]; then
    if kill -0 "$VD_PID" 2>/dev/null; then
      kill -TERM "$VD_PID" 2>/dev/null || true
      local i=0
      while kill -0 "$VD_PID" 2>/dev/null && [ "$i" -lt 100 ]; do
        sleep 0.1
        i=$((i + 1))
      done
      if kill -0 "$VD_PID" 2>/dev/null; then
        kill -KILL "$VD_PID" 2>/dev/null || true
      fi
    fi
    wait "$VD_PID" 2>/dev/null || true
    VD_PID=""
    if [ "$VD_OWN_RUNTIME_DIR" = 1 ]; then
      unset XDG_RUNTIME_DIR
      VD_OWN_RUNTIME_DIR=0
    fi
    if [ "${XAUTHORITY:-}" = "$VD_DIR/Xauthority" ]; then
      if [ "$VD_PREVIOUS_XAUTHORITY_SET" = 1 ]; then
        export XAUTHORITY="$VD_PREVIOUS_XAUTHORITY"
      else
        unset XAUTHORITY
      fi
    fi
    if [ "${DISPLAY:-}" = "$VD_DISPLAY" ]; then
      if [ "$VD_PREVIOUS_DISPLAY_SET" = 1 ]; then
        export DISPLAY="$VD_PREVIOUS_DISPLAY"
      else
        unset DISPLAY
      fi
    fi
  fi
  if [ -n "$VD_DIR" ] && [ -d "$VD_DIR" ]; then
    if [ "${VD_KEEP_DIR:-0}" = 1 ]; then
      vd_log "server files kept in $VD_DIR"
    else
      rm -rf "$VD_DIR"
    fi
  fi
  VD_DIR=""
}

# Stops the server on any way out of the calling script. INT and TERM that
# arrive while vd_run waits are passed on to its command, which then ends
# the script in its own time; otherwise they end the script at once.
vd_install_traps() {
  trap vd_stop EXIT
  trap 'vd_on_signal INT 130' INT
  trap 'vd_on_signal TERM 143' TERM
}

VD_CHILD=""
VD_SIGNALS=0

vd_on_signal() {
  local code="$2"
  if [ -n "$VD_CHILD" ] && kill -0 "$VD_CHILD" 2>/dev/null; then
    VD_SIGNALS=$((VD_SIGNALS + 1))
    if [ "$VD_SIGNALS" -ge 2 ]; then
      kill -KILL "$VD_CHILD" 2>/dev/null || true
    else
      kill -TERM "$VD_CHILD" 2>/dev/null || true
    fi
    return 0
  fi
  vd_stop
  exit "$code"
}

# Runs a command in the background and waits for it, so that signals reach
# this shell while the command runs (a foreground command would hold them
# back until it ends). Returns the command's exit code.
vd_run() {
  "$@" <&0 &
  VD_CHILD=$!
  VD_SIGNALS=0
  while :; do
    wait "$VD_CHILD" || true
    kill -0 "$VD_CHILD" 2>/dev/null || break
  done
  local rc=0
  wait "$VD_CHILD" || rc=$?
  VD_CHILD=""
  return "$rc"
}

vd_main() {
  set -euo pipefail
  if [ "${1:-}" != "--" ] || [ "$#" -lt 2 ]; then
    echo "usage: $0 -- command [arguments...]" >&2
    return 64
  fi
  shift
  vd_install_traps
  vd_start
  local rc=0
  vd_run "$@" || rc=$?
  vd_stop
  return "$rc"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  vd_main "$@"
  exit $?
fi
