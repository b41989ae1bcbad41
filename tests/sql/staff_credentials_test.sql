-- Staff credentials: publication with hashed texts, claims with every refusal reason the
-- client maps, the guess limit, revocation, and pushes from stale copies.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000a1', 'QZ-1111-1111-1111-1111-1111-1111-1111-1111', 'K7M2-P9QX');

-- A claim made from a given request source, the way the API layer passes the caller's address.
create function pg_temp.claim(p_kind text, p_text text, p_user text, p_source text) returns jsonb
language plpgsql as $$
begin
  perform set_config('request.headers', jsonb_build_object('x-real-ip', p_source)::text, true);
  return tests.staff(format('select public.%I(%L, %L)',
                            case p_kind when 'qr' then 'claim_qr_token' else 'claim_otp_code' end,
                            p_text, p_user));
end
$$;

-- Credentials in every state a claim must refuse.
insert into public.qr_login_tokens (token_id, owner_uid, token, role_id, expires_at, max_uses, use_count, credential_type)
values
  ('expired', '00000000-0000-0000-0000-0000000000a1', 'QZ-2222-2222-2222-2222-2222-2222-2222-2222',
   'role-00000000-0000-0000-0000-0000000000a1', now() - interval '1 second', 1, 0, 'qr'),
  ('used-up', '00000000-0000-0000-0000-0000000000a1', 'QZ-3333-3333-3333-3333-3333-3333-3333-3333',
   'role-00000000-0000-0000-0000-0000000000a1', now() + interval '1 day', 1, 1, 'qr'),
  ('no-role', '00000000-0000-0000-0000-0000000000a1', 'QZ-4444-4444-4444-4444-4444-4444-4444-4444',
   'missing-role', now() + interval '1 day', 1, 0, 'qr'),
  ('to-revoke', '00000000-0000-0000-0000-0000000000a1', 'QZ-5555-5555-5555-5555-5555-5555-5555-5555',
   'role-00000000-0000-0000-0000-0000000000a1', now() + interval '1 day', 1, 0, 'qr'),
  ('conflict', '00000000-0000-0000-0000-0000000000a1', 'QZ-6666-6666-6666-6666-6666-6666-6666-6666',
   'role-00000000-0000-0000-0000-0000000000a1', now() + interval '1 day', 1, 0, 'qr');
select is(tests.owner('00000000-0000-0000-0000-0000000000a1',
                      $$select public.revoke_qr_token('00000000-0000-0000-0000-0000000000a1', 'to-revoke')$$),
          '{"ok": true}', 'revoke_qr_token answers ok for the owner');

create temp table refusals (label text, kind text, credential text, user_id text, expected text) on commit drop;
insert into refusals values
  ('unknown QR text', 'qr', 'QZ-9999-9999-9999-9999-9999-9999-9999-9999', 'qr_u1', 'not_found'),
  ('expired credential', 'qr', 'QZ-2222-2222-2222-2222-2222-2222-2222-2222', 'qr_u2', 'expired'),
  ('revoked credential', 'qr', 'QZ-5555-5555-5555-5555-5555-5555-5555-5555', 'qr_u3', 'expired'),
  ('used-up credential', 'qr', 'QZ-3333-3333-3333-3333-3333-3333-3333-3333', 'qr_u4', 'already_used'),
  ('role deleted since', 'qr', 'QZ-4444-4444-4444-4444-4444-4444-4444-4444', 'qr_u5', 'role_not_found'),
  ('user id already taken', 'qr', 'QZ-6666-6666-6666-6666-6666-6666-6666-6666', '00000000-0000-0000-0000-0000000000a1', 'user_id_conflict'),
  ('blank QR text', 'qr', '  ', 'qr_u6', 'bad_args'),
  ('blank user id', 'qr', 'QZ-1111-1111-1111-1111-1111-1111-1111-1111', '', 'bad_args'),
  ('one-time code sent as QR text', 'qr', 'K7M2-P9QX', 'qr_u7', 'not_found'),
  ('QR text sent as one-time code', 'otp', 'QZ-1111-1111-1111-1111-1111-1111-1111-1111', 'qr_u8', 'invalid_code'),
  ('code with letters outside the alphabet', 'otp', 'ILOU1234', 'qr_u9', 'invalid_code'),
  ('unknown code', 'otp', 'ZZZZZZZZ', 'qr_u10', 'not_found'),
  ('blank code', 'otp', '', 'qr_u11', 'bad_args');

select is(pg_temp.claim(kind, credential, user_id, '10.0.1.' || row_number() over ()) ->> 'reason', expected,
          'claim refused: ' || label)
  from refusals;

select is((select count(*)::int from public.app_users where user_id like 'qr_u%'), 0,
          'refused claims create no staff user');
select is((select use_count from public.qr_login_tokens where token_id = 'no-role'), 0,
          'a refused claim does not use the credential up');

-- A successful QR claim: answer members, the staff user, the consumed credential, a session.
create temp table qr_claim on commit drop as
  select pg_temp.claim('qr', 'qz-1111-1111-1111-1111-1111-1111-1111-1111', 'qr_c1e40000-0000-4000-8000-000000000001', '10.0.2.1') as a;

select is(a ->> 'ok', 'true', 'a QR credential typed in lower case is claimed') from qr_claim;
select is(a - 'expires_at' - 'created_at' - 'session_token',
          '{"ok": true, "name": "Clerk", "email": "qr_c1e40000-0000-4000-8000-000000000001@staff.merovane.invalid", "role_id": "role-00000000-0000-0000-0000-0000000000a1",
            "user_id": "qr_c1e40000-0000-4000-8000-000000000001", "max_uses": 1, "token_id": "qr-00000000-0000-0000-0000-0000000000a1", "owner_uid": "00000000-0000-0000-0000-0000000000a1",
            "use_count": 1, "credential_type": "qr", "retail_customer_id": null}'::jsonb,
          'the QR claim answers every member the client reads')
  from qr_claim;
select ok((a ->> 'expires_at')::timestamptz > now() and (a ->> 'created_at')::timestamptz <= now(),
          'the QR claim answers the expiry and creation times')
  from qr_claim;
select ok(a ->> 'session_token' ~ '^[0-9A-F]{64}$' and a ->> 'session_token' <> upper('qz-1111-1111-1111-1111-1111-1111-1111-1111'),
          'a QR claim answers a fresh random session token, not the credential text') from qr_claim;
select is((select row(role_id, is_active, owner_uid)::text from public.app_users where user_id = 'qr_c1e40000-0000-4000-8000-000000000001'),
          row('role-00000000-0000-0000-0000-0000000000a1', true, '00000000-0000-0000-0000-0000000000a1')::text,
          'the claim creates the active staff user with the credential''s role');
select is((select row(use_count, used_by)::text from public.qr_login_tokens where token_id = 'qr-00000000-0000-0000-0000-0000000000a1'),
          row(1, 'qr_c1e40000-0000-4000-8000-000000000001')::text, 'the claim consumes the credential');
select is(pg_temp.claim('qr', 'QZ-1111-1111-1111-1111-1111-1111-1111-1111', 'qr_again', '10.0.2.2') ->> 'reason',
          'already_used', 'a second claim of the same credential is refused');
select is(tests.staff(format('select public.pull_owner_settings(%L, %L, %L)', '00000000-0000-0000-0000-0000000000a1',
                             a ->> 'session_token', 'qr_c1e40000-0000-4000-8000-000000000001')) ->> 'ok',
          'true', 'the answered session token opens the staff session')
  from qr_claim;
select is(tests.staff($$select public.pull_owner_settings('00000000-0000-0000-0000-0000000000a1',
                                                          'QZ-1111-1111-1111-1111-1111-1111-1111-1111', 'qr_c1e40000-0000-4000-8000-000000000001')$$) ->> 'reason',
          'invalid_token', 'the used QR text is no bearer credential: it opens no session');

-- A successful one-time code claim answers a fresh session token.
create temp table otp_claim on commit drop as
  select pg_temp.claim('otp', 'k7m2 p9qx', 'qr_ca500000-0000-4000-8000-000000000001', '10.0.3.1') as a;
select is(a ->> 'credential_type', 'otp', 'a one-time code typed in lower case with a blank is claimed') from otp_claim;
select ok(length(a ->> 'session_token') >= 32, 'the code claim answers a session token') from otp_claim;
select is(tests.staff(format('select public.pull_owner_settings(%L, %L, %L)', '00000000-0000-0000-0000-0000000000a1',
                             a ->> 'session_token', 'qr_ca500000-0000-4000-8000-000000000001')) ->> 'ok',
          'true', 'the answered session token opens the staff session')
  from otp_claim;
select is(tests.staff(format('select public.pull_owner_settings(%L, %L, %L)', '00000000-0000-0000-0000-0000000000a1',
                             'K7M2P9QX', 'qr_ca500000-0000-4000-8000-000000000001')) ->> 'reason',
          'invalid_token', 'the code itself is no session token')
  from otp_claim;

-- Only hashes are stored: no stored row holds a credential text or a session token.
select is((select count(*)::int from public.qr_login_tokens where token is not null or otp is not null), 0,
          'credential texts are not stored');
select is((select count(*)::int from public.qr_login_tokens t
            where to_jsonb(t)::text ~* '1111-1111|K7M2'), 0, 'no credential row contains a credential text');
select is((select count(*)::int from app_private.staff_sessions s, otp_claim c
            where to_jsonb(s)::text like '%' || (c.a ->> 'session_token') || '%'), 0,
          'session tokens are not stored');

-- An owner cannot publish a code of its own choosing, an issued one included: codes are drawn by
-- the server, so no answer tells whether a code is already issued.
select is(r ->> 'error', '42501', 'publishing a code chosen by the owner is refused: ' || label)
  from (values ('an issued code', 'K7M2-P9QX'), ('a fresh code', 'K7M2-P9QZ')) v(label, code),
       lateral (select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000a1',
                                       tests.insert_sql('qr_login_tokens',
                                                        jsonb_build_object('otp', code) || '{"token_id":"dup","owner_uid":"00000000-0000-0000-0000-0000000000a1","token":null,"credential_type":"otp"}')) r) x;

-- A stale copy pushed by an owner device (as the client upserts: every column from the row)
-- neither lowers the use count nor clears the claim nor changes the credential text.
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000a1',
          tests.insert_sql('qr_login_tokens',
                           '{"token_id":"qr-00000000-0000-0000-0000-0000000000a1","owner_uid":"00000000-0000-0000-0000-0000000000a1",
                             "token":"QZ-0000-0000-0000-0000-0000-0000-0000-0000","role_id":"role-00000000-0000-0000-0000-0000000000a1",
                             "expires_at":"2099-01-01T00:00:00.000Z","max_uses":1,"use_count":0,"used_by":null,"email":null,"name":"Clerk",
                             "retail_customer_id":null,"credential_type":"qr","created_at":"2024-01-01T00:00:00.000Z","used_at":null,
                             "updated_at":"2030-01-01T00:00:00.000Z"}',
                           'on conflict (token_id) do update set token = excluded.token, use_count = excluded.use_count,
                              used_by = excluded.used_by, used_at = excluded.used_at, expires_at = excluded.expires_at,
                              updated_at = excluded.updated_at')),
          '1'::jsonb, 'the stale push is accepted');
select is((select row(use_count, used_by, used_at is not null, token_hash = app_private.token_digest('QZ-1111-1111-1111-1111-1111-1111-1111-1111'))::text
             from public.qr_login_tokens where token_id = 'qr-00000000-0000-0000-0000-0000000000a1'),
          row(1, 'qr_c1e40000-0000-4000-8000-000000000001', true, true)::text,
          'after the stale push the credential stays claimed, used up and keeps its text');

-- Revocation ends the credential's sessions; a deactivated user loses its session too.
select is(tests.owner('00000000-0000-0000-0000-0000000000a1',
                      $$select public.revoke_qr_token('00000000-0000-0000-0000-0000000000a1', 'qr-00000000-0000-0000-0000-0000000000a1')$$) ->> 'ok',
          'true', 'the owner revokes a claimed credential');
select is(tests.staff(format('select public.pull_owner_settings(%L, %L, %L)', '00000000-0000-0000-0000-0000000000a1',
                             a ->> 'session_token', 'qr_c1e40000-0000-4000-8000-000000000001')) ->> 'reason',
          'token_revoked', 'a session of a revoked credential is refused')
  from qr_claim;
select is(tests.owner('00000000-0000-0000-0000-0000000000a1',
                      $$select public.revoke_qr_token('00000000-0000-0000-0000-0000000000a1', 'nope')$$) ->> 'reason',
          'not_found', 'revoking an unknown credential is refused');
select is(tests.owner('00000000-0000-0000-0000-0000000000a1',
                      $$select public.update_app_user_access('00000000-0000-0000-0000-0000000000a1', 'qr_ca500000-0000-4000-8000-000000000001', null, false)$$) ->> 'ok',
          'true', 'the owner deactivates a staff user');
select is(tests.staff(format('select public.pull_owner_settings(%L, %L, %L)', '00000000-0000-0000-0000-0000000000a1',
                             a ->> 'session_token', 'qr_ca500000-0000-4000-8000-000000000001')) ->> 'reason',
          'user_inactive', 'a deactivated staff user''s session is refused')
  from otp_claim;

-- Guess limit: after ten failed claims from one source even a valid code is refused there,
-- while another source still claims.
insert into public.qr_login_tokens (token_id, owner_uid, otp, role_id, expires_at, max_uses, credential_type)
values ('otp-2', '00000000-0000-0000-0000-0000000000a1', 'W4XY-Z5T6', 'role-00000000-0000-0000-0000-0000000000a1',
        now() + interval '15 minutes', 1, 'otp');
select is(pg_temp.claim('otp', 'ZZZZZZZ' || g, 'qr_guess' || g, '10.0.9.9') ->> 'reason', 'not_found',
          'wrong guess ' || g)
  from generate_series(0, 9) g;
select is(pg_temp.claim('otp', 'W4XYZ5T6', 'qr_guesser', '10.0.9.9') ->> 'reason', 'rate_limited',
          'the eleventh claim from that source is rate limited, even with a valid code');
select is(pg_temp.claim('otp', 'W4XYZ5T6', 'qr_07e40000-0000-4000-8000-000000000001', '10.0.9.10') ->> 'ok', 'true',
          'another source still claims the valid code');

-- Failed claims against one owner's located credentials (an expired QR text, say) from many
-- sources guess nothing and must not lock that owner's staff sign-in.
insert into public.qr_login_tokens (token_id, owner_uid, otp, role_id, expires_at, max_uses, credential_type)
values ('otp-3', '00000000-0000-0000-0000-0000000000a1', 'H8J9-KM2N', 'role-00000000-0000-0000-0000-0000000000a1',
        now() + interval '15 minutes', 1, 'otp');
do $$
begin
  perform pg_temp.claim('qr', 'QZ-2222-2222-2222-2222-2222-2222-2222-2222', 'qr_x' || g, '10.1.0.' || g)
     from generate_series(1, 30) g;
end
$$;
select is(pg_temp.claim('otp', 'H8J9KM2N', 'qr_1a7e0000-0000-4000-8000-000000000001', '10.2.0.1') ->> 'ok', 'true',
          'after 30 failed claims on one owner''s credentials from 30 sources a valid code of that owner is still claimed');

select * from finish();
rollback;
