#!/usr/bin/env bash
# The local backend for tests and `make run`: a PostgreSQL cluster with every migration applied
# (throwaway unless kept), and merovane-gateway in front of it on a loopback port.
#
#   local-backend.sh --build-dir DIR [--port N] [--data-dir D [--keep]] [--releases-dir R] [--sql FILE]...
#
#   --build-dir     build tree holding backend/gateway/merovane-gateway
#   --port          fixed gateway port (as `make run` uses 54321); the JWT secret and the
#                   anonymous key then come from backend/local-dev.env, which the application's
#                   built-in key matches. Without it: a free port and a fresh random secret.
#   --data-dir      where the cluster and the stored objects live (default: a new temporary
#                   folder, removed at the end)
#   --keep          keep the data folder's accounts, records and stored objects for the next
#                   start with the same --data-dir (as `make run` does)
#   --releases-dir  files to publish in the public "releases" bucket, by their relative paths
#                   (version.json, fonts/jameel-noori-nastaleeq.ttf, the installer)
#   --sql           extra SQL applied after the migrations (test fixtures)
#
# Once ready it prints, one per line:
#   MEROVANE_GATEWAY_URL=http://127.0.0.1:<port>
#   MEROVANE_ANON_KEY=<jwt>
#   MEROVANE_SERVICE_ROLE_KEY=<jwt>
#   MEROVANE_JWT_SECRET=<secret>
#   MEROVANE_PGHOST=127.0.0.1
#   MEROVANE_PGPORT=<port>
#   MEROVANE_BACKEND_READY=1
# It runs until SIGTERM or SIGINT, or until its standard input (when that is a pipe) ends;
# then it stops the gateway and the cluster, and removes the cluster unless it is kept.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="" port="" data_dir="" releases_dir="" keep=0
extra_sql=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --data-dir) data_dir="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --releases-dir) releases_dir="$2"; shift 2 ;;
    --sql) extra_sql+=("$2"); shift 2 ;;
    *) echo "local-backend: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -n "$build_dir" ] || { echo "local-backend: --build-dir is required" >&2; exit 2; }
gateway="$(cd "$build_dir" && pwd)/backend/gateway/merovane-gateway"
[ -x "$gateway" ] || { echo "local-backend: $gateway is not built" >&2; exit 1; }
if [ "$keep" -eq 1 ] && [ -z "$data_dir" ]; then
  echo "local-backend: --keep needs --data-dir" >&2
  exit 2
fi

own_data_dir=0
if [ -z "$data_dir" ]; then
  data_dir="$(mktemp -d "${TMPDIR:-/tmp}/merovane-backend.XXXXXX")"
  own_data_dir=1
fi
mkdir -p "$data_dir"
data_dir="$(cd "$data_dir" && pwd)"
# The cluster runs as the postgres OS user, which must be able to reach its folder.
chmod 755 "$data_dir"
cluster_dir="$data_dir/cluster"
if [ "$keep" -eq 1 ]; then
  # One backend per kept folder: a second one would take over its secret file and its cluster.
  # Children do not inherit the lock (9>&- below), so it ends with this script.
  exec 9>>"$data_dir/lock"
  flock -n 9 || { echo "local-backend: $data_dir is in use by another local backend" >&2; exit 1; }
fi

gateway_pid="" watcher_pid="" cluster_started=0
cleanup() {
  # A second signal (a parent stopping us again) must not cut the clean-up short.
  trap - EXIT
  trap "" TERM INT
  if [ -n "$watcher_pid" ]; then kill "$watcher_pid" 2>/dev/null || true; fi
  if [ -n "$gateway_pid" ]; then
    kill "$gateway_pid" 2>/dev/null || true
    wait "$gateway_pid" 2>/dev/null || true
  fi
  if [ "$cluster_started" -eq 1 ]; then "$root/backend/scripts/pg-cluster.sh" "$cluster_stop" "$cluster_dir" || true; fi
  rm -f "$data_dir/jwt_secret"
  if [ "$own_data_dir" -eq 1 ]; then rm -rf "$data_dir"; fi
}
trap cleanup EXIT
trap 'exit 0' TERM INT

# The secret lives in a file readable by this user only; the gateway reads it from there.
umask 077
if [ -n "$port" ]; then
  # shellcheck source=../local-dev.env
  . "$root/backend/local-dev.env"
  jwt_secret="$JWT_SECRET"
  anon_key="$ANON_KEY"
else
  jwt_secret="$(head -c 48 /dev/urandom | base64 | tr -d '/+=\n')"
  anon_key=""
fi
printf '%s\n' "$jwt_secret" >"$data_dir/jwt_secret"
umask 022

cluster_start=start cluster_stop=stop
if [ "$keep" -eq 1 ]; then cluster_start=open cluster_stop=close; fi
# Its settings are printed below with the gateway's; its errors still reach stderr.
"$root/backend/scripts/pg-cluster.sh" "$cluster_start" "$cluster_dir" >/dev/null 9>&-
cluster_started=1
set -a
# shellcheck disable=SC1091
. "$cluster_dir/env"
set +a
for f in "${extra_sql[@]}"; do
  psql -X -q -v ON_ERROR_STOP=1 -f "$f" >&2
done

# The file exists before the loop below reads it: the background gateway opens it only once it is
# scheduled, and a read of a missing file would end this script (set -e) on a busy machine.
: >"$data_dir/gateway.out"
"$gateway" --host 127.0.0.1 --port "${port:-0}" --data-dir "$data_dir/gateway" \
  --jwt-secret-file "$data_dir/jwt_secret" >"$data_dir/gateway.out" 9>&- &
gateway_pid=$!
url=""
for _ in $(seq 1 300); do
  url="$(sed -n 's/^merovane-gateway listening on //p' "$data_dir/gateway.out")"
  [ -n "$url" ] && break
  kill -0 "$gateway_pid" 2>/dev/null || { echo "local-backend: the gateway did not start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "local-backend: the gateway did not start in time" >&2; exit 1; }

[ -n "$anon_key" ] || anon_key="$("$gateway" --sign-token anon --jwt-secret-file "$data_dir/jwt_secret")"
service_key="$("$gateway" --sign-token service_role --jwt-secret-file "$data_dir/jwt_secret")"

if [ -n "$releases_dir" ]; then
  (cd "$releases_dir" && find . -type f | sed 's|^\./||') | while IFS= read -r file; do
    curl -sS --fail -X POST -H "Authorization: Bearer $service_key" -H "apikey: $service_key" \
      -H "x-upsert: true" -H "Content-Type: application/octet-stream" \
      --data-binary "@$releases_dir/$file" "$url/storage/v1/object/releases/$file" >/dev/null \
      || { echo "local-backend: publishing $file failed" >&2; exit 1; }
  done
fi

echo "MEROVANE_GATEWAY_URL=$url"
echo "MEROVANE_ANON_KEY=$anon_key"
echo "MEROVANE_SERVICE_ROLE_KEY=$service_key"
echo "MEROVANE_JWT_SECRET=$jwt_secret"
echo "MEROVANE_PGHOST=$PGHOST"
echo "MEROVANE_PGPORT=$PGPORT"
echo "MEROVANE_BACKEND_READY=1"

if [ -p /dev/stdin ]; then
  # A parent holding our input open: its end (or its death) ends the backend.
  cat >/dev/null <&0 &
  watcher_pid=$!
  wait -n "$gateway_pid" "$watcher_pid" || true
else
  wait "$gateway_pid" || true
fi
