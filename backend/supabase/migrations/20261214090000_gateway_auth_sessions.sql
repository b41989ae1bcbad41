-- Sign-in sessions of the local gateway's auth service, shaped as on a hosted project (which
-- has these already; there the statements change nothing).
--
-- A session starts at sign-in and ends at sign-out. Its refresh tokens form one family: each
-- refresh revokes the token used and issues a child (parent = the used token's hash). A
-- revoked token presented again means a copy is in other hands, so the whole session ends.
do $$
begin
  create table if not exists auth.sessions (
    id uuid primary key,
    user_id uuid not null,
    created_at timestamptz not null default now(),
    updated_at timestamptz not null default now(),
    not_after timestamptz
  );
  create index if not exists sessions_user_id_idx on auth.sessions (user_id);
  alter table auth.refresh_tokens add column if not exists session_id uuid;
  alter table auth.refresh_tokens add column if not exists parent text;
  create index if not exists refresh_tokens_session_id_idx on auth.refresh_tokens (session_id);
  revoke all on auth.sessions from public;
exception when insufficient_privilege then
  raise notice 'auth sessions left as the project has them: %', sqlerrm;
end
$$;
