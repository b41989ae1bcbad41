#!/usr/bin/env bash
# Runs every benchmark program; each prints its figures (name=value lines) beside Google Benchmark's table.
set -euo pipefail
build_dir=${1:-build}
status=0
for b in "$build_dir"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" || status=1
done
exit $status
