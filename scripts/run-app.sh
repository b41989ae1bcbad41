#!/usr/bin/env bash
# Starts the local backend (when built) and the application; under Xvfb when there is no display.
set -euo pipefail
build_dir=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)

backend_pid=""
cleanup() { [ -n "$backend_pid" ] && kill "$backend_pid" 2>/dev/null; wait 2>/dev/null || true; }
trap cleanup EXIT

launcher="$root/backend/scripts/local-backend.sh"
if [ -x "$launcher" ] && [ -x "$build_dir/backend/gateway/merovane-gateway" ]; then
  "$launcher" --build-dir "$build_dir" --port 54321 &
  backend_pid=$!
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x900x24" "$build_dir/merovane"
fi
"$build_dir/merovane"
