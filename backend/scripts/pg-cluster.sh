#!/usr/bin/env bash
# Throwaway PostgreSQL 15 cluster for tests and local runs.
#
#   pg-cluster.sh start DIR   create a cluster in DIR, start it on 127.0.0.1 at a free port,
#                             apply every migration in backend/supabase/migrations/ in name order
#                             and print the connection settings (also written to DIR/env)
#   pg-cluster.sh stop DIR    stop the cluster (fast) and remove DIR
#
# initdb refuses to run as root, so when root runs this script the server runs as the
# "postgres" OS user. The data never outlives the cluster, so durability is switched off.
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
  local dir="$1"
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

  as_owner "$bin/initdb" --no-sync -A trust -U postgres -E UTF8 --locale=C.UTF-8 \
    -D "$dir/data" >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }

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
            -c fsync=off -c synchronous_commit=off -c full_page_writes=off \
            -c max_connections=50 -c shared_buffers=32MB" >/dev/null 2>&1; then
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

  local f
  for f in $(ls "$migrations"/*.sql 2>/dev/null | sort); do
    if ! PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres PGDATABASE=postgres \
        psql -X -q -v ON_ERROR_STOP=1 -f "$f" >"$dir/migrate.log" 2>&1; then
      echo "pg-cluster: migration $(basename "$f") failed:" >&2
      cat "$dir/migrate.log" >&2
      stop_cluster "$dir"
      exit 1
    fi
  done
  cat "$dir/env"
}

stop_cluster() {
  local dir="$1"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

[ $# -eq 2 ] || usage
case "$1" in
  start) start_cluster "$2" ;;
  stop) stop_cluster "$2" ;;
  *) usage ;;
esac
