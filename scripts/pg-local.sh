#!/usr/bin/env bash
# A throw-away local PostgreSQL server for trying server account sets and for
# the engine tests.
#
#   bash scripts/pg-local.sh start [DIR]   install (Debian packages), create and start
#   bash scripts/pg-local.sh stop  [DIR]   stop the server (its files stay in DIR)
#   bash scripts/pg-local.sh wipe  [DIR]   stop the server and remove DIR
#
# DIR defaults to /tmp/tallyhouse-pg. The server runs as an unprivileged user
# (the calling user, or the system user "tallyhouse-pg" when called as root),
# listens on a socket in DIR/sock and on 127.0.0.1 at port $TH_PG_PORT (54329),
# and has a role "tallyhouse" (may create databases, and the roles of the
# sets' users) for the program. The role's
# password is random; it is written to DIR/pgpass (mode 600, the format of
# ~/.pgpass) and, unless TH_PG_NO_PGPASS is set, appended to the caller's
# ~/.pgpass so that the program finds it. DIR/connection lists host, port, user.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cmd="${1:-start}"
dir="${2:-/tmp/tallyhouse-pg}"
port="${TH_PG_PORT:-54329}"
listen="${TH_PG_LISTEN-127.0.0.1}"
role=tallyhouse
osuser="$(id -un)"
[ "$(id -u)" -eq 0 ] && osuser=tallyhouse-pg

say() { echo "pg-local: $*" >&2; }

bindir() {
  local d
  d="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
  [ -n "$d" ] && [ -x "$d/initdb" ] || return 1
  echo "$d"
}

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$osuser" -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  local bin
  bin="$(bindir)" || return 0
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

case "$cmd" in
stop)
  stop_server
  exit 0
  ;;
wipe)
  stop_server
  rm -rf "$dir"
  exit 0
  ;;
start) ;;
*)
  echo "usage: $0 start|stop|wipe [DIR]" >&2
  exit 2
  ;;
esac

if ! bindir >/dev/null; then
  say "installing PostgreSQL from the Debian packages"
  bash "$root/scripts/install-deps.sh" --test >&2
fi
bin="$(bindir)" || { say "PostgreSQL's server programs were not found"; exit 1; }

if [ "$(id -u)" -eq 0 ] && ! id "$osuser" >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin "$osuser"
fi

mkdir -p "$dir"
if [ -f "$dir/data/postmaster.pid" ] && as_server "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
  say "already running in $dir"
else
  if [ ! -f "$dir/data/PG_VERSION" ]; then
    rm -rf "$dir/data" "$dir/sock"
    mkdir -p "$dir/data" "$dir/sock"
    [ "$(id -u)" -eq 0 ] && chown -R "$osuser" "$dir/data" "$dir/sock"
    chmod 700 "$dir/data"
    head -c 18 /dev/urandom | base64 | tr -d '/+=' >"$dir/password"
    chmod 600 "$dir/password"
    pwfile="$(mktemp)"
    cp "$dir/password" "$pwfile"
    [ "$(id -u)" -eq 0 ] && chown "$osuser" "$pwfile"
    # The server's own superuser signs in by the operating system's user name
    # (peer) on the socket only; every other role needs its password.
    as_server "$bin/initdb" -D "$dir/data" -U postgres --encoding=UTF8 --locale=C.UTF-8 \
      --auth-local=peer --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 ||
      { rm -f "$pwfile"; say "initdb failed, see $dir/initdb.log"; exit 1; }
    rm -f "$pwfile"
    cat >"$dir/pg_hba.conf" <<EOF
local all postgres peer map=owner
local all all scram-sha-256
host  all all 127.0.0.1/32 scram-sha-256
host  all all ::1/128 scram-sha-256
EOF
    echo "owner $osuser postgres" >"$dir/pg_ident.conf"
    install -m 600 "$dir/pg_hba.conf" "$dir/data/pg_hba.conf"
    install -m 600 "$dir/pg_ident.conf" "$dir/data/pg_ident.conf"
    [ "$(id -u)" -eq 0 ] && chown "$osuser" "$dir/data/pg_hba.conf" "$dir/data/pg_ident.conf"
    cat >>"$dir/data/postgresql.conf" <<EOF
# throw-away server: fast, not crash-safe
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
EOF
  fi
  as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 60 \
    -o "-p $port -k $dir/sock -c listen_addresses='$listen'" start >/dev/null ||
    { say "the server did not start, see $dir/data/server.log"; tail -5 "$dir/data/server.log" >&2 || true; exit 1; }
fi

# The program's role; its password is set again on every start, so DIR/password
# always holds it.
pw="$(cat "$dir/password")"
as_server "$bin/psql" -X -q -h "$dir/sock" -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 >/dev/null <<EOF
SET password_encryption = 'scram-sha-256';
DO \$\$BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$role') THEN
    CREATE ROLE $role LOGIN CREATEDB CREATEROLE;
  END IF;
END\$\$;
ALTER ROLE $role CREATEDB CREATEROLE PASSWORD '$pw';
EOF

umask 077
{
  echo "$dir/sock:$port:*:$role:$pw"
  echo "localhost:$port:*:$role:$pw"
  echo "127.0.0.1:$port:*:$role:$pw"
} >"$dir/pgpass"
printf 'host=%s\nport=%s\nuser=%s\n' "$dir/sock" "$port" "$role" >"$dir/connection"
if [ -z "${TH_PG_NO_PGPASS:-}" ]; then
  touch "$HOME/.pgpass"
  chmod 600 "$HOME/.pgpass"
  grep -v -E "^(localhost|127\.0\.0\.1|${dir//./\\.}/sock):$port:\*:$role:" "$HOME/.pgpass" >"$HOME/.pgpass.new" || true
  cat "$dir/pgpass" >>"$HOME/.pgpass.new"
  mv "$HOME/.pgpass.new" "$HOME/.pgpass"
fi
say "server running: host localhost (or socket folder $dir/sock), port $port, user $role"
