#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests of the shared clip library:
# initdb into a temporary folder, listening on a loopback port only, stopped
# and removed afterwards. When run as root the cluster belongs to an
# unprivileged user (nobody by default), as the server refuses to run as root.
#
# As a library:
#   source scripts/test-postgres.sh
#   pg_install_traps   # pg_stop on EXIT (use vd_install_traps' own EXIT trap with care)
#   pg_start           # exports RAVELLE_TEST_PG_URL and the variables below
#   pg_stop
#
# The tests read:
#   RAVELLE_TEST_PG_URL   postgresql://ravelle@127.0.0.1:PORT/postgres (a superuser, trusted on loopback)
#   RAVELLE_TEST_PG_DATA  the cluster folder, for pg_ctl
#   RAVELLE_TEST_PG_BIN   the folder of pg_ctl
#   RAVELLE_TEST_PG_OWNER the system user the server runs as, when it is not the caller
# Other roles must log in with a password, so a test can see a login refused.
#
# Environment:
#   PG_FIRST_PORT  first port to try (default 55432)
#   PG_OWNER       the unprivileged user when run as root (default nobody)

PG_DIR=""
PG_BIN=""
PG_OWNER_USER=""

pg_log() {
  printf 'test-postgres: %s\n' "$*" >&2
}

pg_as_owner() {
  if [ -n "$PG_OWNER_USER" ]; then
    runuser -u "$PG_OWNER_USER" -- "$@"
  else
    "$@"
  fi
}

pg_find_bin() {
  local dir
  for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ]; then
      echo "$dir"
      return 0
    fi
  done
  return 1
}

pg_port_is_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

pg_start() {
  PG_BIN="$(pg_find_bin)" || {
    pg_log "initdb not found (package postgresql)"
    return 1
  }
  PG_DIR="$(mktemp -d "${TMPDIR:-/tmp}/ravelle-postgres.XXXXXX")"
  if [ "$(id -u)" = 0 ]; then
    PG_OWNER_USER="${PG_OWNER:-nobody}"
    chown "$PG_OWNER_USER" "$PG_DIR"
  fi
  chmod 700 "$PG_DIR"
  if ! pg_as_owner "$PG_BIN/initdb" -D "$PG_DIR/data" -U ravelle -E UTF8 --locale=C \
    --auth-local=trust --auth-host=scram-sha-256 >"$PG_DIR/initdb.log" 2>&1; then
    pg_log "initdb failed:"
    tail -n 20 "$PG_DIR/initdb.log" >&2
    pg_stop
    return 1
  fi
  pg_as_owner mkdir -p "$PG_DIR/socket"
  # The superuser is trusted on the loopback; every other role needs its password.
  pg_as_owner sh -c "printf '%s\n' 'local all all trust' 'host all ravelle 127.0.0.1/32 trust' \
    'host all all 127.0.0.1/32 scram-sha-256' >'$PG_DIR/data/pg_hba.conf'"
  local port="${PG_FIRST_PORT:-55432}" attempts=0
  while [ "$attempts" -lt 20 ]; do
    if pg_port_is_free "$port"; then
      pg_as_owner sh -c "printf '%s\n' \"port = $port\" \"listen_addresses = '127.0.0.1'\" \
        \"unix_socket_directories = '$PG_DIR/socket'\" 'fsync = off' 'max_connections = 60' \
        >>'$PG_DIR/data/postgresql.conf'"
      if pg_as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 30 start >/dev/null; then
        export RAVELLE_TEST_PG_URL="postgresql://ravelle@127.0.0.1:$port/postgres"
        export RAVELLE_TEST_PG_DATA="$PG_DIR/data"
        export RAVELLE_TEST_PG_BIN="$PG_BIN"
        export RAVELLE_TEST_PG_OWNER="$PG_OWNER_USER"
        pg_log "PostgreSQL on 127.0.0.1:$port ($PG_DIR)"
        return 0
      fi
      # Another program took the port between the check and the start.
      pg_as_owner sed -i '/^port = /d;/^listen_addresses = /d;/^unix_socket_directories = /d;/^fsync = /d;/^max_connections = /d' \
        "$PG_DIR/data/postgresql.conf"
    fi
    port=$((port + 1))
    attempts=$((attempts + 1))
  done
  pg_log "no port for the server; last log lines:"
  tail -n 20 "$PG_DIR/server.log" >&2 || true
  pg_stop
  return 1
}

# Stops the cluster this shell started and removes its folder; safe to call more than once.
pg_stop() {
  if [ -n "$PG_DIR" ] && [ -d "$PG_DIR" ]; then
    if [ -f "$PG_DIR/data/postmaster.pid" ]; then
      pg_as_owner "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$PG_DIR"
  fi
  PG_DIR=""
  unset RAVELLE_TEST_PG_URL RAVELLE_TEST_PG_DATA RAVELLE_TEST_PG_BIN RAVELLE_TEST_PG_OWNER
}

pg_install_traps() {
  trap pg_stop EXIT
}
