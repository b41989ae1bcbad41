-- Staff credentials and sessions: hashing of credential texts, the claim of a QR credential or
-- a one-time code with its guess limit, the session check every staff function runs, the end of
-- sessions, revocation, and the owner's credential pull.

create or replace function app_private.sha256_hex(p_text text) returns text
language sql immutable set search_path = '' as $$
  select encode(extensions.digest(convert_to(p_text, 'UTF8'), 'sha256'), 'hex')
$$;

-- QR credentials and session tokens compare without regard to case or surrounding blanks,
-- since people type them in by hand.
create or replace function app_private.token_digest(p_token text) returns text
language sql immutable set search_path = '' as $$
  select app_private.sha256_hex(upper(btrim(p_token)))
$$;

-- A one-time code is issued as "XXXX-XXXX" and claimed as its eight characters.
create or replace function app_private.normalize_otp(p_code text) returns text
language sql immutable set search_path = '' as $$
  select upper(regexp_replace(coalesce(p_code, ''), '[-[:space:]]', '', 'g'))
$$;

create or replace function app_private.is_real_token(p_token text) returns boolean
language sql immutable set search_path = '' as $$
  select coalesce(btrim(p_token), '') <> '' and p_token not like '\_\_redacted\_qr\_token\_\_%'
$$;

create or replace function app_private.iso(p_at timestamptz) returns text
language sql immutable set search_path = '' as $$
  select to_char(p_at at time zone 'UTC', 'YYYY-MM-DD"T"HH24:MI:SS.US"Z"')
$$;

create or replace function app_private.refusal(p_reason text) returns jsonb
language sql immutable set search_path = '' as $$
  select jsonb_build_object('ok', false, 'reason', p_reason)
$$;

-- A one-time code is good for one claim within 60 minutes of its publication, whatever the row
-- sent by the owner's device says.
create or replace function app_private.otp_lifetime() returns interval
language sql immutable as $$ select interval '60 minutes' $$;

-- Credential rows keep only hashes of their texts, and a push from a device with a stale copy
-- can never undo a claim or a revocation: the use count only grows, the first claim and the
-- revocation stay, and the hashes never change once set. A one-time code's use limit is 1 and its
-- expiry never lies beyond 60 minutes after its publication, nor moves later afterwards.
create or replace function app_private.guard_qr_login_token() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_token_hash text := case when app_private.is_real_token(new.token)
                            then app_private.token_digest(new.token) end;
  v_otp_hash text := case when coalesce(btrim(new.otp), '') <> ''
                          then app_private.sha256_hex(app_private.normalize_otp(new.otp)) end;
begin
  new.token := null;
  new.otp := null;
  if tg_op = 'INSERT' then
    new.token_hash := coalesce(v_token_hash, new.token_hash);
    new.otp_hash := coalesce(v_otp_hash, new.otp_hash);
    new.use_count := coalesce(new.use_count, 0);
    if new.credential_type = 'otp' then
      new.max_uses := 1;
      new.expires_at := least(coalesce(new.expires_at, 'infinity'), now() + app_private.otp_lifetime());
    end if;
    return new;
  end if;
  new.token_hash := coalesce(old.token_hash, v_token_hash);
  new.otp_hash := coalesce(old.otp_hash, v_otp_hash);
  new.use_count := greatest(old.use_count, coalesce(new.use_count, 0));
  if old.used_by is not null then
    new.used_by := old.used_by;
  end if;
  new.used_at := coalesce(old.used_at, new.used_at);
  new.revoked_at := coalesce(old.revoked_at, new.revoked_at);
  if old.credential_type = 'otp' then
    new.credential_type := 'otp';
    new.max_uses := 1;
    new.expires_at := least(coalesce(new.expires_at, old.expires_at), old.expires_at);
  end if;
  return new;
end
$$;

drop trigger if exists guard_qr_login_token on public.qr_login_tokens;
create trigger guard_qr_login_token before insert or update on public.qr_login_tokens
  for each row execute function app_private.guard_qr_login_token();

-- ---------------------------------------------------------------------------------------------
-- Staff sessions
-- ---------------------------------------------------------------------------------------------

-- A session not used for this long has ended; the staff device must claim a new credential.
create or replace function app_private.session_idle_limit() returns interval
language sql immutable as $$ select interval '30 days' $$;

-- Checks a staff session token for a user (and, when given, its owner): the one check every
-- staff function runs. Answers {"ok":true,"owner_uid":…,"user_id":…,"staff":true} or a refusal
-- with the reason. A successful check marks the session as used (at most once an hour), which
-- keeps it from ending idle; p_touch false only looks.
create or replace function app_private.staff_session(p_owner_uid text, p_user_id text, p_token text,
                                                     p_touch boolean default true)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  s record;
begin
  if coalesce(btrim(p_token), '') = '' or coalesce(btrim(p_user_id), '') = '' then
    return app_private.refusal('invalid_token');
  end if;
  select ss.id, ss.owner_uid, ss.user_id, ss.revoked_at, ss.expires_at, ss.last_used_at,
         t.token_id as credential, t.revoked_at as credential_revoked
    into s
    from app_private.staff_sessions ss
    left join public.qr_login_tokens t on t.token_id = ss.token_id and t.owner_uid = ss.owner_uid
   where ss.token_hash = app_private.token_digest(p_token);
  if not found or s.user_id <> p_user_id then
    return app_private.refusal('invalid_token');
  end if;
  if not exists (select 1 from public.app_users u
                  where u.user_id = p_user_id and u.owner_uid = s.owner_uid
                    and u.is_active and not u.deleted) then
    return app_private.refusal('user_inactive');
  end if;
  if s.revoked_at is not null or s.credential is null or s.credential_revoked is not null then
    return app_private.refusal('token_revoked');
  end if;
  if (s.expires_at is not null and s.expires_at <= now())
     or s.last_used_at <= now() - app_private.session_idle_limit() then
    return app_private.refusal('token_expired');
  end if;
  if p_owner_uid is not null and s.owner_uid <> p_owner_uid then
    return app_private.refusal('owner_mismatch');
  end if;
  if p_touch and s.last_used_at < now() - interval '1 hour' then
    update app_private.staff_sessions set last_used_at = now() where id = s.id;
  end if;
  return jsonb_build_object('ok', true, 'owner_uid', s.owner_uid, 'user_id', p_user_id, 'staff', true);
end
$$;

-- Who is calling on behalf of an owner: the owner's own account (no token), or a staff session
-- of that owner (token given).
create or replace function app_private.authorize(p_owner_uid text, p_user_id text, p_token text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_uid text := (select auth.uid())::text;
begin
  if coalesce(btrim(p_token), '') <> '' then
    return app_private.staff_session(p_owner_uid, p_user_id, p_token);
  end if;
  if v_uid is null then
    return app_private.refusal('invalid_token');
  end if;
  if p_owner_uid is null or v_uid <> p_owner_uid then
    return app_private.refusal('owner_mismatch');
  end if;
  return jsonb_build_object('ok', true, 'owner_uid', v_uid, 'user_id', v_uid, 'staff', false);
end
$$;

-- Owner-only functions: the caller's account must be the owner named.
create or replace function app_private.authorize_owner(p_owner_uid text) returns jsonb
language sql stable security definer set search_path = '' as $$
  select case
    when (select auth.uid()) is null then app_private.refusal('not_authenticated')
    when p_owner_uid is null or (select auth.uid())::text <> p_owner_uid then app_private.refusal('owner_mismatch')
    else jsonb_build_object('ok', true, 'owner_uid', p_owner_uid)
  end
$$;

-- A user's sessions end when the user is deactivated or deleted; turning the user active again
-- does not bring them back.
create or replace function app_private.end_sessions_of_inactive_user() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if tg_op = 'DELETE' or not new.is_active or new.deleted then
    update app_private.staff_sessions set revoked_at = now()
     where user_id = old.user_id and owner_uid = old.owner_uid and revoked_at is null;
  end if;
  return null;
end
$$;

drop trigger if exists end_sessions_of_inactive_user on public.app_users;
create trigger end_sessions_of_inactive_user after update of is_active, deleted or delete on public.app_users
  for each row execute function app_private.end_sessions_of_inactive_user();

-- ---------------------------------------------------------------------------------------------
-- Guess limit for claims.
--
-- What is guessed: a one-time code has 8 symbols of a 32-symbol alphabet, 32^8 = 2^40 (about
-- 1.1e12) codes, and is good for one claim within 60 minutes. QR credential texts are long
-- random texts, far beyond guessing.
--
-- Sources: a failure counts against its source, an IPv4 address or an IPv6 /64 network.
--   * Each source may fail 10 times per 15-minute window; then its claims answer rate_limited
--     until the window has moved on. Other sources are not affected.
--   * Under attack (1,000 failures or more in the window over all sources), a source that
--     failed even once in the window is refused, and a source without failures still has its
--     claim carried out. A valid code typed from an untouched source is therefore never refused
--     because others guess, and everyone else keeps being counted.
-- In any 15-minute window at most 1,000 + N failures are counted for an attacker holding N
-- sources (below the threshold every failure raises the count towards it; above it each source
-- without a failure gets one guess), so at most 4 * (1,000 + N) guesses an hour. With
-- N = 10,000 sources that is 44,000 guesses an hour; a code lives at most an hour, so the chance
-- that a given code is found is at most 44,000 / 2^40, about 4e-8. With 1,000 codes live at all
-- times the attacker expects one success in about 2.9 years of sustained attack from 10,000
-- sources (about 16 years from 1,000 sources: 8,000 guesses an hour).
-- Refused user ids count as failures too. A failure against a located credential (expired,
-- used up) counts against its source only: it guesses nothing, and it must not let anyone
-- lock an owner's staff sign-in.
-- ---------------------------------------------------------------------------------------------
create or replace function app_private.claim_window() returns interval
language sql immutable as $$ select interval '15 minutes' $$;

create or replace function app_private.claim_failures_per_source() returns integer
language sql immutable as $$ select 10 $$;

create or replace function app_private.claim_failures_under_attack() returns integer
language sql immutable as $$ select 1000 $$;

-- The caller's address from the request headers the API layer sets (cf-connecting-ip,
-- x-real-ip, then the first x-forwarded-for entry), or the connection's address.
create or replace function app_private.request_source() returns text
language plpgsql stable set search_path = '' as $$
declare
  v_headers jsonb;
  v_source text;
begin
  begin
    v_headers := nullif(current_setting('request.headers', true), '')::jsonb;
  exception when others then
    v_headers := null;
  end;
  v_source := coalesce(nullif(btrim(v_headers ->> 'cf-connecting-ip'), ''),
                       nullif(btrim(v_headers ->> 'x-real-ip'), ''),
                       nullif(btrim(split_part(v_headers ->> 'x-forwarded-for', ',', 1)), ''),
                       host(inet_client_addr()),
                       'local');
  return v_source;
end
$$;

-- The source a failure counts against: an IPv4 address, or the /64 network of an IPv6 address.
create or replace function app_private.claim_source() returns text
language plpgsql stable set search_path = '' as $$
declare
  v_text text := app_private.request_source();
  v_addr inet;
begin
  begin
    v_addr := v_text::inet;
  exception when others then
    return v_text;
  end;
  if family(v_addr) = 6 then
    return network(set_masklen(v_addr, 64))::text;
  end if;
  return host(v_addr);
end
$$;

create or replace function app_private.claim_rate_limited(p_source text) returns boolean
language plpgsql stable security definer set search_path = '' as $$
declare
  v_since timestamptz := now() - app_private.claim_window();
  v_mine integer;
begin
  select count(*) into v_mine from app_private.claim_attempts a
   where a.source = p_source and not a.succeeded and a.attempted_at > v_since;
  if v_mine >= app_private.claim_failures_per_source() then
    return true;
  end if;
  return v_mine > 0
     and (select count(*) from (select 1 from app_private.claim_attempts a
                                 where not a.succeeded and a.attempted_at > v_since
                                 limit app_private.claim_failures_under_attack()) f)
         >= app_private.claim_failures_under_attack();
end
$$;

create or replace function app_private.note_claim_attempt(p_source text, p_owner_uid text, p_succeeded boolean)
returns void language sql security definer set search_path = '' as $$
  delete from app_private.claim_attempts where attempted_at < now() - interval '1 day';
  insert into app_private.claim_attempts (source, owner_uid, succeeded) values (p_source, p_owner_uid, p_succeeded);
$$;

-- A failed claim: counted, then refused with the reason.
create or replace function app_private.failed_claim(p_source text, p_owner_uid text, p_reason text) returns jsonb
language plpgsql security definer set search_path = '' as $$
begin
  perform app_private.note_claim_attempt(p_source, p_owner_uid, false);
  return app_private.refusal(p_reason);
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Claims
-- ---------------------------------------------------------------------------------------------

-- A staff user id proposed by a claiming device: "qr_" followed by a UUID.
create or replace function app_private.is_staff_user_id(p_user_id text) returns boolean
language sql immutable as $$
  select coalesce(p_user_id ~* '^qr_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$', false)
$$;

-- Consumes a located credential for a new staff user and opens a staff session with a fresh
-- random session token, which the answer carries.
create or replace function app_private.claim_credential(p_token_id text, p_user_id text, p_source text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  t public.qr_login_tokens%rowtype;
  u public.app_users%rowtype;
  v_session text := upper(encode(extensions.gen_random_bytes(32), 'hex'));
begin
  select * into t from public.qr_login_tokens where token_id = p_token_id for update;
  if t.revoked_at is not null or (t.expires_at is not null and t.expires_at <= now())
     or (t.credential_type = 'otp' and t.expires_at is null) then
    return app_private.failed_claim(p_source, t.owner_uid, 'expired');
  end if;
  if (t.max_uses is not null and t.use_count >= t.max_uses) or (t.credential_type = 'otp' and t.use_count >= 1) then
    return app_private.failed_claim(p_source, t.owner_uid, 'already_used');
  end if;
  if not exists (select 1 from public.roles r
                  where r.id = t.role_id and r.owner_uid = t.owner_uid and not r.deleted) then
    return app_private.refusal('role_not_found');
  end if;
  -- The id must not take over another account's or user's identity.
  if exists (select 1 from public.app_users where user_id = p_user_id)
     or exists (select 1 from auth.users where id::text = lower(p_user_id)) then
    return app_private.failed_claim(p_source, t.owner_uid, 'user_id_conflict');
  end if;
  if not app_private.is_staff_user_id(p_user_id) then
    return app_private.failed_claim(p_source, t.owner_uid, 'invalid_user_id');
  end if;

  update public.qr_login_tokens
     set use_count = use_count + 1, used_by = p_user_id, used_at = now(), updated_at = now()
   where token_id = t.token_id
  returning * into t;

  insert into public.app_users (user_id, owner_uid, email, name, role_id, permission_version, is_active,
                                retail_customer_id, created_at, updated_at)
  values (p_user_id, t.owner_uid,
          coalesce(nullif(btrim(t.email), ''), p_user_id || '@staff.merovane.invalid'),
          coalesce(t.name, 'Staff Member'), t.role_id, 1, true, t.retail_customer_id, now(), now())
  returning * into u;

  insert into app_private.staff_sessions (token_hash, user_id, owner_uid, token_id)
  values (app_private.token_digest(v_session), p_user_id, t.owner_uid, t.token_id);

  perform app_private.note_claim_attempt(p_source, t.owner_uid, true);

  return jsonb_build_object(
    'ok', true,
    'user_id', u.user_id,
    'email', u.email,
    'token_id', t.token_id,
    'owner_uid', t.owner_uid,
    'name', u.name,
    'role_id', t.role_id,
    'expires_at', app_private.iso(t.expires_at),
    'max_uses', t.max_uses,
    'use_count', t.use_count,
    'retail_customer_id', t.retail_customer_id,
    'credential_type', t.credential_type,
    'created_at', app_private.iso(t.created_at),
    'session_token', v_session);
end
$$;

-- Claims a QR credential; the answer's session_token opens the staff session.
create or replace function public.claim_qr_token(p_token text, p_user_id text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_source text := app_private.claim_source();
  v_token_id text;
begin
  if app_private.claim_rate_limited(v_source) then
    return app_private.refusal('rate_limited');
  end if;
  if not app_private.is_real_token(p_token) or coalesce(btrim(p_user_id), '') = '' then
    return app_private.refusal('bad_args');
  end if;
  select token_id into v_token_id from public.qr_login_tokens
   where token_hash = app_private.token_digest(p_token) and credential_type = 'qr';
  if v_token_id is null then
    return app_private.failed_claim(v_source, null, 'not_found');
  end if;
  return app_private.claim_credential(v_token_id, btrim(p_user_id), v_source);
end
$$;

-- Claims a one-time code; the answer's session_token opens the staff session.
create or replace function public.claim_otp_code(p_code text, p_user_id text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_source text := app_private.claim_source();
  v_code text := app_private.normalize_otp(p_code);
  v_token_id text;
begin
  if app_private.claim_rate_limited(v_source) then
    return app_private.refusal('rate_limited');
  end if;
  if coalesce(btrim(p_user_id), '') = '' or v_code = '' then
    return app_private.refusal('bad_args');
  end if;
  if v_code !~ '^[0-9A-HJKMNP-TV-Z]{8}$' then
    return app_private.failed_claim(v_source, null, 'invalid_code');
  end if;
  select token_id into v_token_id from public.qr_login_tokens
   where otp_hash = app_private.sha256_hex(v_code) and credential_type = 'otp';
  if v_token_id is null then
    return app_private.failed_claim(v_source, null, 'not_found');
  end if;
  return app_private.claim_credential(v_token_id, btrim(p_user_id), v_source);
end
$$;

-- The owner revokes a credential: it can no longer be claimed and its sessions end.
create or replace function public.revoke_qr_token(p_owner_uid text, p_token_id text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  update public.qr_login_tokens
     set revoked_at = coalesce(revoked_at, now()),
         expires_at = least(coalesce(expires_at, now()), now()),
         use_count = greatest(use_count, coalesce(max_uses, use_count)),
         updated_at = now()
   where token_id = p_token_id and owner_uid = p_owner_uid;
  if not found then
    return app_private.refusal('not_found');
  end if;
  update app_private.staff_sessions set revoked_at = now()
   where token_id = p_token_id and owner_uid = p_owner_uid and revoked_at is null;
  return jsonb_build_object('ok', true);
end
$$;

-- The credential row as the client reads it; the credential texts are never returned.
create or replace function app_private.qr_token_row(t public.qr_login_tokens) returns jsonb
language sql stable set search_path = '' as $$
  select jsonb_build_object(
    'token_id', t.token_id, 'owner_uid', t.owner_uid, 'token', null, 'role_id', t.role_id,
    'expires_at', app_private.iso(t.expires_at), 'max_uses', t.max_uses, 'use_count', t.use_count,
    'used_by', t.used_by, 'email', t.email, 'name', t.name, 'retail_customer_id', t.retail_customer_id,
    'credential_type', t.credential_type, 'created_at', app_private.iso(t.created_at),
    'used_at', app_private.iso(t.used_at), 'updated_at', app_private.iso(t.updated_at))
$$;

-- The signed-in owner's credential rows changed after "since", as a bare JSON array.
create or replace function public.get_qr_tokens_for_sync(since text default null)
returns jsonb language plpgsql stable security definer set search_path = '' as $$
declare
  v_uid text := (select auth.uid())::text;
  v_since timestamptz;
begin
  if v_uid is null then
    return '[]'::jsonb;
  end if;
  begin
    v_since := nullif(btrim(since), '')::timestamptz;
  exception when others then
    v_since := null;
  end;
  return coalesce((select jsonb_agg(app_private.qr_token_row(t) order by t.updated_at)
                     from public.qr_login_tokens t
                    where t.owner_uid = v_uid and (v_since is null or t.updated_at > v_since)),
                  '[]'::jsonb);
end
$$;

-- For the realtime gateway (its own privileged connection; not callable by API roles): which
-- owner and staff user a staff session token stands for, or the refusal once the session ended.
create or replace function public.realtime_principal(p_access_token text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_user text;
  v_check jsonb;
begin
  if coalesce(btrim(p_access_token), '') = '' then
    return app_private.refusal('invalid_token');
  end if;
  select ss.user_id into v_user from app_private.staff_sessions ss
   where ss.token_hash = app_private.token_digest(p_access_token);
  if v_user is null then
    return app_private.refusal('invalid_token');
  end if;
  v_check := app_private.staff_session(null, v_user, p_access_token, false);
  if not (v_check ->> 'ok')::boolean then
    return app_private.refusal('invalid_token');
  end if;
  return jsonb_build_object('ok', true, 'owner_uid', v_check ->> 'owner_uid', 'user_id', v_user);
end
$$;
