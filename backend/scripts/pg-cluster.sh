#!/usr/bin/env bash
# PostgreSQL 15 cluster for tests and local runs.
#
#   pg-cluster.sh start DIR   create a throwaway cluster in DIR, start it on 127.0.0.1 at a free
#                             port, apply every migration in backend/supabase/migrations/ in name
#                             order and print the connection settings (also written to DIR/env)
#   pg-cluster.sh stop DIR    stop the cluster (fast) and remove DIR
#   pg-cluster.sh open DIR    as start, for a cluster kept between runs: created on first use,
#                             started again later with only the migrations it has not had yet
#   pg-cluster.sh close DIR   stop a kept cluster and keep DIR
#
# initdb refuses to run as root, so when root runs this script the server runs as the
# "postgres" OS user. A throwaway cluster's data never outlives it, so its durability is switched
# off; a kept cluster holds someone's work and keeps the server's usual durability.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
migrations="$here/../supabase/migrations"

pg_bin() {
  if [ -x /usr/lib/postgresql/15/bin/initdb ]; then
    echo /usr/lib/postgresql/15/bin
  else
    dirname "$(command -v initdb)"
  fi
}
bin="$(pg_bin)"

# Runs a server-side command as the cluster's OS user.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

start_cluster() {
  local dir="$1" kept="$2"
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
  fi
  chmod 700 "$dir"
  if ! as_owner test -w "$dir"; then
    echo "pg-cluster: $dir is not reachable by the cluster owner (check the parent folders' permissions)" >&2
    exit 1
  fi

  if [ "$kept" -eq 1 ] && [ -f "$dir/data/PG_VERSION" ]; then
    # Starting a second server on the same files would fail anyway; say why.
    if as_owner "$bin/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
      echo "pg-cluster: a server is already running on $dir (another run uses it, or one was left" \
        "behind: $0 close $dir stops it)" >&2
      exit 1
    fi
  else
    as_owner "$bin/initdb" --no-sync -A trust -U postgres -E UTF8 --locale=C.UTF-8 \
      -D "$dir/data" >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  local durability="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  if [ "$kept" -eq 1 ]; then durability=""; fi

  # Pick a port nobody listens on; if another process takes it between the check and the
  # start, the start fails and the next candidate is tried.
  local port started=0
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      continue
    fi
    if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
        -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories='$dir' \
            $durability -c max_connections=50 -c shared_buffers=32MB" >/dev/null 2>&1; then
      started=1
      break
    fi
  done
  if [ "$started" -ne 1 ]; then
    echo "pg-cluster: the server did not start" >&2
    cat "$dir/server.log" >&2 || true
    exit 1
  fi

  cat >"$dir/env" <<EOF
PGHOST=127.0.0.1
PGPORT=$port
PGUSER=postgres
PGDATABASE=postgres
EOF

  # A kept cluster lists the migrations it has had, so that a later start applies only new ones.
  local applied="$dir/migrations.applied" f name
  touch "$applied"
  for f in $(ls "$migrations"/*.sql 2>/dev/null | sort); do
    name="$(basename "$f")"
    if grep -qxF "$name" "$applied"; then continue; fi
    if ! PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres PGDATABASE=postgres \
        psql -X -q -v ON_ERROR_STOP=1 -f "$f" >"$dir/migrate.log" 2>&1; then
      echo "pg-cluster: migration $(basename "$f") failed:" >&2
      cat "$dir/migrate.log" >&2
      if [ "$kept" -eq 1 ]; then halt_cluster "$dir"; else stop_cluster "$dir"; fi
      exit 1
    fi
    echo "$name" >>"$applied"
  done
  cat "$dir/env"
}

halt_cluster() {
  local dir="$1"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
}

stop_cluster() {
  halt_cluster "$1"
  rm -rf "$1"
}

[ $# -eq 2 ] || usage
case "$1" in
  start) start_cluster "$2" 0 ;;
  stop) stop_cluster "$2" ;;
  open) start_cluster "$2" 1 ;;
  close) halt_cluster "$2" ;;
  *) usage ;;
esac
