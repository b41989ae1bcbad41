-- Staff sessions: a used credential is no bearer credential, sessions end on revocation,
-- deactivation and idleness, the realtime lookup is not open to callers, and one-time codes are
-- single-use within 60 minutes whatever their row says.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000e7', 'QZ-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7', 'E7E7-E7E7');
insert into public.qr_login_tokens (token_id, owner_uid, token, role_id, max_uses, credential_type) values
  ('qr-2', '00000000-0000-0000-0000-0000000000e7', 'QZ-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8',
   'role-00000000-0000-0000-0000-0000000000e7', 1, 'qr'),
  ('qr-3', '00000000-0000-0000-0000-0000000000e7', 'QZ-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9',
   'role-00000000-0000-0000-0000-0000000000e7', 1, 'qr');
do $$
begin
  perform tests.staff_session('QZ-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7', 'qr_e7000000-0000-4000-8000-000000000001');
  perform tests.staff_session('QZ-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8', 'qr_e7000000-0000-4000-8000-000000000002');
  perform tests.staff_session('QZ-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9', 'qr_e7000000-0000-4000-8000-000000000003');
end
$$;

-- A session check as every staff function makes it.
create function pg_temp.check(p_credential text, p_user text) returns jsonb language sql as $$
  select tests.staff(format('select public.get_owner_reset_marker(%L, %L, %L)', '00000000-0000-0000-0000-0000000000e7',
                            p_user, '@session:' || p_credential || '@'))
$$;

select isnt((select session_token from tests.sessions where credential = 'QZ-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7'),
            (select session_token from tests.sessions where credential = 'QZ-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8'),
            'every claim answers its own session token');
select is(tests.staff($$select public.get_owner_reset_marker('00000000-0000-0000-0000-0000000000e7', 'qr_e7000000-0000-4000-8000-000000000001',
                                                             'QZ-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7')$$) ->> 'reason',
          'invalid_token', 'the claimed QR text is no session token');
select is(tests.staff($$select public.get_owner_reset_marker('00000000-0000-0000-0000-0000000000e7', 'qr_e7000000-0000-4000-8000-000000000002',
                                                             '@session:QZ-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7@')$$) ->> 'reason',
          'invalid_token', 'a session token opens no session of another user');

-- Idleness: a session used 29 days ago still works and is marked used again; one idle for more
-- than 30 days has ended.
update app_private.staff_sessions set last_used_at = now() - interval '29 days'
 where user_id = 'qr_e7000000-0000-4000-8000-000000000001';
select is(pg_temp.check('QZ-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7', 'qr_e7000000-0000-4000-8000-000000000001') ->> 'ok', 'true',
          'a session idle for 29 days is accepted');
select is((select last_used_at from app_private.staff_sessions where user_id = 'qr_e7000000-0000-4000-8000-000000000001'), now(),
          'its use is recorded');
update app_private.staff_sessions set last_used_at = now() - interval '30 days 1 minute'
 where user_id = 'qr_e7000000-0000-4000-8000-000000000001';
select is(pg_temp.check('QZ-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7-E7E7', 'qr_e7000000-0000-4000-8000-000000000001') ->> 'reason',
          'token_expired', 'a session idle for more than 30 days has ended');

-- Deactivation ends the session for good.
update public.app_users set is_active = false where user_id = 'qr_e7000000-0000-4000-8000-000000000002';
select is(pg_temp.check('QZ-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8', 'qr_e7000000-0000-4000-8000-000000000002') ->> 'reason',
          'user_inactive', 'a deactivated user''s session is refused');
update public.app_users set is_active = true where user_id = 'qr_e7000000-0000-4000-8000-000000000002';
select is(pg_temp.check('QZ-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8', 'qr_e7000000-0000-4000-8000-000000000002') ->> 'reason',
          'token_revoked', 'reactivating the user does not bring the ended session back');

-- The realtime lookup: only the gateway's privileged connection may turn a token into a user.
select is(tests.staff($$select public.realtime_principal('@session:QZ-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9@')$$) ->> 'error',
          '42501', 'an anonymous caller cannot call realtime_principal');
select is(tests.owner('00000000-0000-0000-0000-0000000000e7',
                      $$select public.realtime_principal('@session:QZ-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9@')$$) ->> 'error',
          '42501', 'an owner account cannot call realtime_principal');
select is(tests.gateway($$select public.realtime_principal('@session:QZ-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9@')$$),
          '{"ok": true, "user_id": "qr_e7000000-0000-4000-8000-000000000003", "owner_uid": "00000000-0000-0000-0000-0000000000e7"}',
          'the gateway learns the session''s owner and user');
select is(tests.gateway($$select public.realtime_principal('QZ-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9-E9E9')$$),
          '{"ok": false, "reason": "invalid_token"}', 'the claimed QR text names nobody');
select is(tests.gateway($$select public.realtime_principal('@session:QZ-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8-E8E8@')$$),
          '{"ok": false, "reason": "invalid_token"}', 'an ended session names nobody');

-- ---------------------------------------------------------------------------------------------
-- One-time codes: one claim, within 60 minutes of publication, whatever the row says.
-- ---------------------------------------------------------------------------------------------
create temp table open_code on commit drop as
  select tests.owner('00000000-0000-0000-0000-0000000000e7',
                     $$select public.issue_otp_code('00000000-0000-0000-0000-0000000000e7', 'otp-open',
                       'role-00000000-0000-0000-0000-0000000000e7', '2099-01-01T00:00:00Z')$$) ->> 'code' as code;
select isnt(code, null, 'the owner issues a code asking for validity until 2099') from open_code;
select is((select row(max_uses, expires_at)::text from public.qr_login_tokens where token_id = 'otp-open'),
          row(1, now() + interval '60 minutes')::text, 'the server keeps one use and 60 minutes');
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000e7',
          $$update public.qr_login_tokens set max_uses = 5, expires_at = '2099-01-01T00:00:00Z' where token_id = 'otp-open'$$),
          '1'::jsonb, 'a later push tries to widen the code');
select is((select row(max_uses, expires_at)::text from public.qr_login_tokens where token_id = 'otp-open'),
          row(1, now() + interval '60 minutes')::text, 'the code is not widened');

create function pg_temp.claim_code(p_code text, p_user text, p_source text) returns jsonb language plpgsql as $$
begin
  perform set_config('request.headers', jsonb_build_object('x-real-ip', p_source)::text, true);
  return tests.staff(format('select public.claim_otp_code(%L, %L)', p_code, p_user));
end
$$;
select is(pg_temp.claim_code(code, 'qr_e7000000-0000-4000-8000-000000000011', '10.9.0.1') ->> 'ok', 'true',
          'the code is claimed once') from open_code;
select is(pg_temp.claim_code(code, 'qr_e7000000-0000-4000-8000-000000000012', '10.9.0.2') ->> 'reason', 'already_used',
          'a second claim is refused') from open_code;
select is(pg_temp.claim_code(code, 'qr_e7000000-0000-4000-8000-000000000013', '10.9.0.3') ->> 'reason', 'already_used',
          'and a third') from open_code;

-- A code stored without an expiry (as an older row might be) cannot be claimed; one whose hour
-- is over cannot either.
alter table public.qr_login_tokens disable trigger guard_qr_login_token;
insert into public.qr_login_tokens (token_id, owner_uid, otp_hash, role_id, credential_type, created_at) values
  ('otp-legacy', '00000000-0000-0000-0000-0000000000e7', app_private.sha256_hex('E5F6G7H8'),
   'role-00000000-0000-0000-0000-0000000000e7', 'otp', now() - interval '2 hours');
alter table public.qr_login_tokens enable trigger guard_qr_login_token;
select is(pg_temp.claim_code('E5F6G7H8', 'qr_e7000000-0000-4000-8000-000000000014', '10.9.0.4') ->> 'reason', 'expired',
          'a code without an expiry is not claimed');
insert into public.qr_login_tokens (token_id, owner_uid, otp, role_id, credential_type)
values ('otp-late', '00000000-0000-0000-0000-0000000000e7', 'J9K8-M7N6', 'role-00000000-0000-0000-0000-0000000000e7', 'otp');
update public.qr_login_tokens set expires_at = now() - interval '1 second' where token_id = 'otp-late';
select is(pg_temp.claim_code('J9K8M7N6', 'qr_e7000000-0000-4000-8000-000000000015', '10.9.0.5') ->> 'reason', 'expired',
          'a code past its hour is not claimed');

select * from finish();
rollback;
