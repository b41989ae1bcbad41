-- Claims as a hostile tenant or a guesser would make them: staff user ids that take another
-- account's identity, keys derived for another tenant, and the guess limit under a spread-out
-- attack.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000c7', 'QZ-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7', 'C7C7-C7C7');
select tests.seed_owner('00000000-0000-0000-0000-0000000000c8', 'QZ-C8C8-C8C8-C8C8-C8C8-C8C8-C8C8-C8C8-C8C8', 'C8C8-C8C8');

create function pg_temp.claim(p_kind text, p_text text, p_user text, p_source text) returns jsonb
language plpgsql as $$
begin
  perform set_config('request.headers', jsonb_build_object('x-real-ip', p_source)::text, true);
  return tests.staff(format('select public.%I(%L, %L)',
                            case p_kind when 'qr' then 'claim_qr_token' else 'claim_otp_code' end, p_text, p_user));
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Staff user ids: "qr_" and a UUID, taken by no account and no user.
-- ---------------------------------------------------------------------------------------------
insert into public.app_users (user_id, owner_uid, role_id)
values ('qr_c8000000-0000-4000-8000-000000000001', '00000000-0000-0000-0000-0000000000c8', 'role-00000000-0000-0000-0000-0000000000c8');
create temp table user_ids (label text, user_id text, expected text) on commit drop;
insert into user_ids values
  ('another owner''s account id', '00000000-0000-0000-0000-0000000000c8', 'user_id_conflict'),
  ('another owner''s account id in capitals', '00000000-0000-0000-0000-0000000000C8', 'user_id_conflict'),
  ('a user of another owner', 'qr_c8000000-0000-4000-8000-000000000001', 'user_id_conflict'),
  ('an id without the staff prefix', 'staff-8a4e0c64-0d2e-4c57-9b0e-3f1f2a1b7d11', 'invalid_user_id'),
  ('the prefix without a UUID', 'qr_clerk', 'invalid_user_id');
select is(pg_temp.claim('qr', 'QZ-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7', user_id, '10.7.0.' || row_number() over ()) ->> 'reason',
          expected, 'a claim is refused for ' || label)
  from user_ids;
select is((select row(use_count, used_by)::text from public.qr_login_tokens where token_id = 'qr-00000000-0000-0000-0000-0000000000c7'),
          row(0, null::text)::text, 'the refused claims leave the credential unused');
select is((select count(*)::int from public.app_users where owner_uid = '00000000-0000-0000-0000-0000000000c7'), 1,
          'the refused claims create no user');
select is(pg_temp.claim('qr', 'QZ-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7-C7C7', 'qr_c7000000-0000-4000-8000-000000000001', '10.7.1.1') ->> 'ok',
          'true', 'a fresh "qr_" + UUID id is accepted');

-- Refused ids count toward the guess limit of their source.
select is(pg_temp.claim('otp', 'C7C7-C7C7', '00000000-0000-0000-0000-0000000000c8', '10.7.2.1') ->> 'reason', 'user_id_conflict',
          'refused id ' || g)
  from generate_series(1, 5) g;
select is(pg_temp.claim('otp', 'C7C7-C7C7', 'not-a-staff-id', '10.7.2.1') ->> 'reason', 'invalid_user_id',
          'refused id ' || g)
  from generate_series(6, 10) g;
select is(pg_temp.claim('otp', 'C7C7-C7C7', 'qr_c7000000-0000-4000-8000-000000000002', '10.7.2.1') ->> 'reason', 'rate_limited',
          'after ten refused ids the source is rate limited, even with a valid id');

-- ---------------------------------------------------------------------------------------------
-- Keys derived for another tenant.
-- ---------------------------------------------------------------------------------------------
select is(app_private.role_id_for('00000000-0000-0000-0000-00000000000a', 'Admin'), 'a424637e-b99b-5e45-bd9d-9bf4aefd703f',
          'a role id is the version 5 UUID of "quorel:role:<owner>:<lower-case name>" in the URL namespace');

create temp table squats (label text, owner_sfx text, tbl text, a_row jsonb, refused boolean) on commit drop;
insert into squats values
  ('c8 takes c7''s admin role id', 'c8', 'roles',
   jsonb_build_object('id', app_private.role_id_for('00000000-0000-0000-0000-0000000000c7', 'admin'), 'name', 'admin'), true),
  ('c8 takes c7''s role id of a custom name under another name', 'c8', 'roles',
   jsonb_build_object('id', app_private.role_id_for('00000000-0000-0000-0000-0000000000c7', 'cashier'), 'name', 'x'), true),
  ('c8 takes c7''s account id as a user id', 'c8', 'app_users',
   '{"user_id":"00000000-0000-0000-0000-0000000000c7"}', true),
  ('c7 creates its own admin role', 'c7', 'roles',
   jsonb_build_object('id', app_private.role_id_for('00000000-0000-0000-0000-0000000000c7', 'admin'), 'name', 'Admin'), false),
  ('c7 creates its own manager role, renamed since', 'c7', 'roles',
   jsonb_build_object('id', app_private.role_id_for('00000000-0000-0000-0000-0000000000c7', 'manager'), 'name', 'Shift lead'), false),
  ('c7 creates a role of its own derived id', 'c7', 'roles',
   jsonb_build_object('id', app_private.role_id_for('00000000-0000-0000-0000-0000000000c7', 'cashier'), 'name', 'Cashier'), false),
  ('c8 creates a role with a random id', 'c8', 'roles', '{"id":"8a4e0c64-0d2e-4c57-9b0e-3f1f2a1b7d11","name":"x"}', false);
select is(coalesce(r ->> 'message', '') ~ 'another', refused, 'tenant keys: ' || label || coalesce(' (' || (r ->> 'message') || ')', ''))
  from (select label, refused,
               tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000' || owner_sfx,
                               tests.insert_sql(tbl, a_row || jsonb_build_object('owner_uid', '00000000-0000-0000-0000-0000000000' || owner_sfx))) r
          from squats order by refused desc) x;
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c8',
          format('update public.roles set id = %L where id = %L', app_private.role_id_for('00000000-0000-0000-0000-0000000000c7', 'viewer'),
                 '8a4e0c64-0d2e-4c57-9b0e-3f1f2a1b7d11')) ->> 'message' ~ 'another', true,
          'tenant keys: c8 cannot rename its role''s id to one derived for c7');
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c8',
          $$update public.app_users set user_id = '00000000-0000-0000-0000-0000000000c7'
             where user_id = 'qr_c8000000-0000-4000-8000-000000000001'$$) ->> 'message' ~ 'another', true,
          'tenant keys: c8 cannot rename a user''s id to c7''s account id');
select is((select owner_uid from public.roles where id = app_private.role_id_for('00000000-0000-0000-0000-0000000000c7', 'admin')),
          '00000000-0000-0000-0000-0000000000c7', 'the admin role id belongs to its owner');

-- ---------------------------------------------------------------------------------------------
-- Guess limit: failures from many sources do not lock out others.
-- ---------------------------------------------------------------------------------------------
delete from app_private.claim_attempts;
insert into public.qr_login_tokens (token_id, owner_uid, otp, role_id, credential_type) values
  ('otp-fresh-1', '00000000-0000-0000-0000-0000000000c7', 'M3N4-P5Q6', 'role-00000000-0000-0000-0000-0000000000c7', 'otp'),
  ('otp-fresh-2', '00000000-0000-0000-0000-0000000000c7', 'R7S8-T9V1', 'role-00000000-0000-0000-0000-0000000000c7', 'otp'),
  ('otp-fresh-3', '00000000-0000-0000-0000-0000000000c7', 'W2X3-Y4Z5', 'role-00000000-0000-0000-0000-0000000000c7', 'otp');

-- 990 wrong codes from 99 addresses: each address has used up its allowance.
select is((select count(*)::int from (select pg_temp.claim('otp', 'Z9Z9Z9Z' || (g % 10), 'qr_c7000000-0000-4000-8000-000000000010',
                                                         '192.0.2.' || (g / 10)) ->> 'reason' as reason
                                        from generate_series(10, 999) g) c where reason = 'not_found'), 990,
          '990 wrong codes from 99 addresses are all counted as failures');
select is(pg_temp.claim('otp', 'M3N4P5Q6', 'qr_c7000000-0000-4000-8000-000000000011', '192.0.2.5') ->> 'reason', 'rate_limited',
          'a guessing address is limited, even with a valid code');
select is(pg_temp.claim('otp', 'M3N4P5Q6', 'qr_c7000000-0000-4000-8000-000000000012', '198.51.100.7') ->> 'ok', 'true',
          'a valid code from a fresh address is claimed after 990 failures elsewhere');

-- Past 1,000 failures in the window: an address that failed once is refused, an untouched one
-- still has its claim carried out.
select is(pg_temp.claim('otp', 'Z9Z9Z9Z1', 'qr_c7000000-0000-4000-8000-000000000013', '198.51.100.' || g) ->> 'reason', 'not_found',
          'a wrong code from a new address ' || g)
  from generate_series(20, 29) g;
select is(pg_temp.claim('otp', 'R7S8T9V1', 'qr_c7000000-0000-4000-8000-000000000014', '198.51.100.20') ->> 'reason', 'rate_limited',
          'under attack an address with one failure is refused, even with a valid code');
select is(pg_temp.claim('otp', 'R7S8T9V1', 'qr_c7000000-0000-4000-8000-000000000015', '203.0.113.9') ->> 'ok', 'true',
          'under attack a valid code from an untouched address is claimed');

-- IPv6: the addresses of one /64 network share one allowance.
select is(pg_temp.claim('otp', 'Z9Z9Z9Z2', 'qr_c7000000-0000-4000-8000-000000000016', '2001:db8:1:1::' || to_hex(g)) ->> 'reason',
          'not_found', 'a wrong code from address ' || g || ' of one IPv6 /64')
  from generate_series(1, 1) g;
select is(pg_temp.claim('otp', 'W2X3Y4Z5', 'qr_c7000000-0000-4000-8000-000000000017', '2001:db8:1:1::ffff') ->> 'reason', 'rate_limited',
          'under attack another address of the same IPv6 /64 is refused');
select is(pg_temp.claim('otp', 'W2X3Y4Z5', 'qr_c7000000-0000-4000-8000-000000000018', '2001:db8:1:2::1') ->> 'ok', 'true',
          'an address of another /64 claims');

select * from finish();
rollback;
