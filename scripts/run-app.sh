#!/usr/bin/env bash
# Starts the local backend (when built) and the application; under Xvfb when there is no display.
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

launcher="$root/backend/scripts/local-backend.sh"
if [ -x "$launcher" ] && [ -x "$build_dir/backend/gateway/merovane-gateway" ]; then
  "$launcher" --build-dir "$build_dir" --port 54321 &
  backend_pid=$!
fi

# Not exec: the shell stays to stop the backend when the window closes.
status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1600x900x24" "$build_dir/merovane" || status=$?
else
  "$build_dir/merovane" || status=$?
fi
exit "$status"
