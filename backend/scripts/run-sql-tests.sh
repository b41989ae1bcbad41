#!/usr/bin/env bash
# Runs the SQL tests against a throwaway cluster with the migrations applied.
#
#   run-sql-tests.sh [TEST.sql ...]    default: every tests/sql/*_test.sql
#
# One cluster serves the whole run. Each test file runs in its own transaction and rolls it
# back, prints TAP (pgTAP), and fails the run on any "not ok", a plan mismatch or an SQL error.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"

if [ $# -gt 0 ]; then
  tests=("$@")
else
  tests=("$root"/tests/sql/*_test.sql)
fi

cluster="$(mktemp -d "${TMPDIR:-/tmp}/merovane-sql-tests.XXXXXX")"
trap '"$here/pg-cluster.sh" stop "$cluster"' EXIT

"$here/pg-cluster.sh" start "$cluster" >/dev/null
set -a
. "$cluster/env"
set +a

psql -X -q -v ON_ERROR_STOP=1 -f "$root/tests/sql/support/setup.sql" >/dev/null

failed=0
for t in "${tests[@]}"; do
  name="$(basename "$t")"
  echo "# $name"
  if ! out="$(psql -X -q -t -A -v ON_ERROR_STOP=1 -f "$t" 2>&1)"; then
    echo "$out"
    echo "not ok - $name stopped with an SQL error"
    failed=1
    continue
  fi
  echo "$out"
  if grep -q '^not ok' <<<"$out" || grep -q '^# Looks like' <<<"$out" || ! grep -q '^ok' <<<"$out"; then
    failed=1
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "SQL tests FAILED"
  exit 1
fi
echo "SQL tests passed"
