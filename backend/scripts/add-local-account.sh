#!/usr/bin/env bash
# Adds an e-mail/password account to the running local backend, through the gateway's own
# sign-up as the application's would. An account that already exists with that password is fine.
#
#   add-local-account.sh EMAIL [PASSWORD]
#
# Without PASSWORD it is taken from MEROVANE_ACCOUNT_PASSWORD, or asked for when on a terminal
# (a password on the command line is visible to the machine's other users while this runs).
# The backend is the one `make run` starts (http://127.0.0.1:54321 and the anonymous key of
# backend/local-dev.env) unless MEROVANE_GATEWAY_URL and MEROVANE_ANON_KEY name another.
# Ends with 0 when the account can sign in with that password, 1 with the reason otherwise.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 EMAIL [PASSWORD]" >&2
  exit 2
fi
email="$1"
password="${2:-${MEROVANE_ACCOUNT_PASSWORD:-}}"
if [ -z "$password" ] && [ -t 0 ]; then
  read -r -s -p "Password for $email: " password
  echo >&2
fi
[ -n "$password" ] || { echo "add-local-account: no password given" >&2; exit 2; }

url="${MEROVANE_GATEWAY_URL:-http://127.0.0.1:54321}"
anon_key="${MEROVANE_ANON_KEY:-}"
if [ -z "$anon_key" ]; then
  anon_key="$(sed -n 's/^ANON_KEY=//p' "$root/backend/local-dev.env")"
fi
perl -MJSON::PP -e 1 2>/dev/null || { echo "add-local-account: needs perl with JSON::PP" >&2; exit 1; }

reply="$(mktemp)"
trap 'rm -f "$reply"' EXIT

# The e-mail and the password reach the JSON encoder through the environment and the request
# through standard input: neither is ever parsed by a shell or seen on a command line.
credentials() {
  ACCOUNT_EMAIL="$email" ACCOUNT_PASSWORD="$password" perl -MJSON::PP -e \
    'print JSON::PP->new->encode({email => $ENV{ACCOUNT_EMAIL}, password => $ENV{ACCOUNT_PASSWORD}})'
}

# The first of the named fields the last reply has ("" when none, or when it is not JSON).
field() {
  perl -MJSON::PP -e 'binmode STDOUT, ":utf8"; local $/; my $d = eval { decode_json(<STDIN>) };
    ref $d eq "HASH" or exit; for (@ARGV) { if (defined $d->{$_} && !ref $d->{$_}) { print $d->{$_}; last } }' \
    "$@" <"$reply"
}

# POSTs standard input to an auth path; prints the HTTP status.
post() {
  curl -sS -o "$reply" -w '%{http_code}' -X POST -H "apikey: $anon_key" -H "Authorization: Bearer $anon_key" \
    -H "Content-Type: application/json" --data-binary @- "$url/auth/v1/$1"
}

# Both sign-up and sign-in open a session; end it so that the account's session list stays clean.
end_session() {
  local token
  token="$(field access_token)"
  [ -n "$token" ] || return 0
  printf 'Authorization: Bearer %s\n' "$token" |
    curl -sS -o /dev/null -X POST -H "apikey: $anon_key" -H @- "$url/auth/v1/logout?scope=local" || true
}

status="$(credentials | post signup)" || {
  echo "add-local-account: the local backend at $url does not answer (is \`make run\` running?)" >&2
  exit 1
}
if [ "$status" = 200 ]; then
  end_session
  echo "add-local-account: made the account $email"
  exit 0
fi
if [ "$(field error_code)" != "user_already_exists" ]; then
  echo "add-local-account: the backend refused $email: $(field msg message) (HTTP $status)" >&2
  exit 1
fi
status="$(credentials | post 'token?grant_type=password')"
if [ "$status" = 200 ]; then
  end_session
  echo "add-local-account: the account $email is there already"
  exit 0
fi
echo "add-local-account: the account $email exists, but not with this password:" \
  "$(field error_description msg)" >&2
exit 1
