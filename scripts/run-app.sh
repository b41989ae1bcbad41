#!/usr/bin/env bash
# Starts the local backend (when built) with its owner account, and the application; under Xvfb
# when there is no display.
# Usage: run-app.sh [build-dir]. Ends with the application's exit code and stops the backend.
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

if [ ! -x "$build_dir/merovane" ]; then
  echo "run-app.sh: $build_dir/merovane is not built" >&2
  exit 1
fi

backend_pid=""
cleanup() {
  if [ -n "$backend_pid" ]; then kill "$backend_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap cleanup EXIT
# A terminal's Ctrl+C or a kill must stop the backend too: turn them into an ordinary exit.
trap 'exit 130' INT TERM

# The local backend keeps its accounts and records between runs, as the application keeps its
# session and records: a second run must not sign in to a backend that forgot the user. Its
# folder sits beside the application's data. The cluster of a root user runs as "postgres",
# which cannot enter /root, hence a system folder then.
backend_data_dir() {
  if [ -n "${MEROVANE_LOCAL_BACKEND_DIR:-}" ]; then
    echo "$MEROVANE_LOCAL_BACKEND_DIR"
  elif [ "$(id -u)" -eq 0 ]; then
    echo /var/lib/merovane-local-backend
  else
    echo "${XDG_DATA_HOME:-$HOME/.local/share}/merovane-local-backend"
  fi
}

# Waits (bounded) until the backend says it is ready; false when it ended or took too long.
backend_ready() {
  local out="$1"
  for _ in $(seq 1 1500); do
    grep -qx 'MEROVANE_BACKEND_READY=1' "$out" 2>/dev/null && return 0
    kill -0 "$backend_pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

launcher="$root/backend/scripts/local-backend.sh"
if [ -x "$launcher" ] && [ -x "$build_dir/backend/gateway/merovane-gateway" ]; then
  data_dir="$(backend_data_dir)"
  mkdir -p "$data_dir"
  echo "Starting the local backend (its data: $data_dir)"
  # Its output names the service key: for this user's eyes only.
  (umask 077 && : >"$data_dir/launcher.out")
  "$launcher" --build-dir "$build_dir" --port 54321 --data-dir "$data_dir" --keep \
    >"$data_dir/launcher.out" &
  backend_pid=$!
  if backend_ready "$data_dir/launcher.out"; then
    owner_email="$(sed -n 's/^OWNER_EMAIL=//p' "$root/backend/local-dev.env")"
    owner_password="$(sed -n 's/^OWNER_PASSWORD=//p' "$root/backend/local-dev.env")"
    if MEROVANE_ACCOUNT_PASSWORD="$owner_password" "$root/backend/scripts/add-local-account.sh" "$owner_email" \
        >/dev/null; then
      cat <<EOF

  Local backend: http://127.0.0.1:54321 (local development only)
  Sign in with its owner account:
    e-mail:   $owner_email
    password: $owner_password
  Another account: bash backend/scripts/add-local-account.sh EMAIL PASSWORD
  To start the backend afresh, close the application and remove $data_dir

EOF
    fi
  else
    echo "run-app.sh: the local backend did not start; the application runs offline only" >&2
  fi
fi

# Not exec: the shell stays to stop the backend when the window closes.
status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x900x24" "$build_dir/merovane" || status=$?
else
  "$build_dir/merovane" || status=$?
fi
exit "$status"
