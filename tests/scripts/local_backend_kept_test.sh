#!/usr/bin/env bash
# The local backend as `make run` uses it: a kept data folder keeps its accounts from one start to
# the next, a second start on a folder in use leaves the first alone, and accounts are added
# through the gateway's sign-up with whatever characters the e-mail and password hold.
#
#   local_backend_kept_test.sh BUILD_DIR     (a build with merovane-gateway)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build_dir="$1"
launcher="$root/backend/scripts/local-backend.sh"
add_account="$root/backend/scripts/add-local-account.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/merovane-kept-backend.XXXXXX")"
# The cluster of a root user runs as "postgres", which must reach the data folder.
chmod 755 "$work"
# A command smuggled into an e-mail or a password would leave its mark here.
cd "$work"
data="$work/backend"
backend_pid=""
failures=0

finish() {
  if [ -n "$backend_pid" ]; then kill "$backend_pid" 2>/dev/null || true; wait "$backend_pid" 2>/dev/null || true; fi
  "$root/backend/scripts/pg-cluster.sh" stop "$data/cluster" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Starts the kept backend; its settings are read into the environment once it is ready.
start_backend() {
  "$launcher" --build-dir "$build_dir" --data-dir "$data" --keep >"$work/out" 2>"$work/err" &
  backend_pid=$!
  for _ in $(seq 1 600); do
    if grep -qx 'MEROVANE_BACKEND_READY=1' "$work/out"; then
      set -a
      # shellcheck disable=SC1090
      . <(grep '^MEROVANE_' "$work/out")
      set +a
      return 0
    fi
    kill -0 "$backend_pid" 2>/dev/null || break
    sleep 0.2
  done
  cat "$work/err" >&2
  echo "FAIL: the kept backend did not start" >&2
  exit 1
}

stop_backend() {
  kill "$backend_pid"
  wait "$backend_pid" || true
  backend_pid=""
}

# True when EMAIL's stored password hash matches PASSWORD, read straight from the database.
password_stored() {
  local found
  found="$(PGHOST="$MEROVANE_PGHOST" PGPORT="$MEROVANE_PGPORT" PGUSER=postgres PGDATABASE=postgres \
    psql -X -qAt -v email="$1" -v password="$2" <<'SQL'
SELECT count(*) FROM auth.users WHERE email = :'email' AND encrypted_password = extensions.crypt(:'password', encrypted_password);
SQL
  )"
  [ "$found" = 1 ]
}

account() {
  MEROVANE_ACCOUNT_PASSWORD="$2" "$add_account" "$1" >"$work/account.out" 2>&1
}

start_backend

# E-mail and password pairs that a shell or a hand-built JSON body would break or be steered by.
owner_email="owner@example.com"
owner_password="owner-pass-word"
# shellcheck disable=SC2016  # kept literal on purpose: nothing may expand it
odd_password='qu"ote\back $(touch shell-ran) `id` é ✓'
account "$owner_email" "$owner_password" || fail "a new account is refused: $(cat "$work/account.out")"
grep -q "made the account" "$work/account.out" || fail "a new account is not reported as made"
account "$owner_email" "$owner_password" || fail "an existing account with its password is not fine"
grep -q "is there already" "$work/account.out" || fail "an existing account is not reported as there"
if account "$owner_email" "another-password"; then fail "a wrong password for an existing account passes"; fi
grep -q "not with this password" "$work/account.out" || fail "a wrong password is not explained"
password_stored "$owner_email" "$owner_password" || fail "the owner's password is not the one stored"

account "odd@example.com" "$odd_password" ||
  fail "a password with quotes and shell characters is refused: $(cat "$work/account.out")"
password_stored "odd@example.com" "$odd_password" || fail "a password with quotes and shell characters is altered"
account "odd@example.com" "$odd_password" || fail "a password with quotes and shell characters does not sign in"

while IFS= read -r bad_email; do
  if account "$bad_email" "some-password"; then fail "the e-mail '$bad_email' is accepted"; fi
  grep -q "refused" "$work/account.out" || fail "the e-mail '$bad_email' is not refused clearly: $(cat "$work/account.out")"
done <<EOF
eve@example.com","password":"stolen
\$(touch shell-ran)@example.com
not-an-address
EOF
[ ! -e "$work/shell-ran" ] || fail "an e-mail or password ran a shell command"
users="$(PGHOST="$MEROVANE_PGHOST" PGPORT="$MEROVANE_PGPORT" PGUSER=postgres PGDATABASE=postgres \
  psql -X -qAt -c "SELECT string_agg(email, ' ' ORDER BY email) FROM auth.users")"
[ "$users" = "odd@example.com owner@example.com" ] || fail "the accounts are '$users'"

# A second start on the folder in use fails and leaves the running backend alone.
if "$launcher" --build-dir "$build_dir" --data-dir "$data" --keep >/dev/null 2>"$work/second.err" </dev/null; then
  fail "a second backend starts on a folder in use"
fi
grep -q "in use" "$work/second.err" || fail "the second start does not say why: $(cat "$work/second.err")"
account "$owner_email" "$owner_password" || fail "the second start disturbed the running backend"

# The next start on the same folder still knows the accounts and has had no migration twice.
stop_backend
[ -f "$data/cluster/data/PG_VERSION" ] || fail "the kept cluster is gone after the backend stopped"
start_backend
account "$owner_email" "$owner_password" || fail "the owner is unknown after a restart: $(cat "$work/account.out")"
grep -q "is there already" "$work/account.out" || fail "the owner is made anew after a restart"
password_stored "odd@example.com" "$odd_password" || fail "the second account is lost after a restart"
stop_backend

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "ok"
