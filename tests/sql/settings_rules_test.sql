-- The settings row: app lock verifiers strong enough for staff devices to hold, the recovery
-- verifier kept from staff, and a blank ledger view stored as its default.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000a7', 'QZ-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7', 'A7A7-A7A7');
do $$ begin perform tests.staff_session('QZ-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7', 'qr_a7000000-0000-4000-8000-000000000001'); end $$;
insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name)
values ('link-settings', '00000000-0000-0000-0000-0000000000a7', 'role-00000000-0000-0000-0000-0000000000a7', 'settings.edit', 'settings.edit');

create function pg_temp.owner_push(p_row jsonb) returns jsonb language sql as $$
  select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000a7',
                         tests.insert_sql('user_settings', p_row || '{"owner_uid":"00000000-0000-0000-0000-0000000000a7"}',
                                          'on conflict (owner_uid) do update set app_name = excluded.app_name,
                                             inventory_ledger_view_mode = excluded.inventory_ledger_view_mode,
                                             app_lock_hash = excluded.app_lock_hash, app_lock_salt = excluded.app_lock_salt,
                                             app_lock_kdf = excluded.app_lock_kdf, app_lock_iterations = excluded.app_lock_iterations,
                                             app_lock_recovery_hash = excluded.app_lock_recovery_hash,
                                             app_lock_recovery_salt = excluded.app_lock_recovery_salt'))
$$;

-- A verifier stored before the minimum keeps working while it is not replaced.
alter table public.user_settings disable trigger guard_user_settings;
insert into public.user_settings (owner_uid, app_name, app_lock_enabled, app_lock_hash, app_lock_salt, app_lock_kdf,
                                  app_lock_iterations, app_lock_recovery_hash, app_lock_recovery_salt)
values ('00000000-0000-0000-0000-0000000000a7', 'Shop', true, 'OLDHASH', 'OLDSALT', 'pbkdf2-hmac-sha256', 20000, 'OLDREC', 'OLDRECSALT');
alter table public.user_settings enable trigger guard_user_settings;

create temp table verifier_pushes (label text, a_row jsonb, accepted boolean) on commit drop;
insert into verifier_pushes values
  ('the stored verifier pushed again with another name', '{"app_name":"Shop 2","app_lock_hash":"OLDHASH","app_lock_salt":"OLDSALT",
     "app_lock_kdf":"pbkdf2-hmac-sha256","app_lock_iterations":20000,"app_lock_recovery_hash":"OLDREC","app_lock_recovery_salt":"OLDRECSALT"}', true),
  ('a new verifier of 20,000 iterations', '{"app_lock_hash":"NEW","app_lock_salt":"S","app_lock_kdf":"pbkdf2-hmac-sha256",
     "app_lock_iterations":20000,"app_lock_recovery_hash":"OLDREC","app_lock_recovery_salt":"OLDRECSALT"}', false),
  ('a new recovery verifier of 20,000 iterations', '{"app_lock_hash":"OLDHASH","app_lock_salt":"OLDSALT","app_lock_kdf":"pbkdf2-hmac-sha256",
     "app_lock_iterations":20000,"app_lock_recovery_hash":"NEWREC","app_lock_recovery_salt":"R"}', false),
  ('a new verifier of 599,999 iterations', '{"app_lock_hash":"NEW","app_lock_salt":"S","app_lock_kdf":"pbkdf2-hmac-sha256",
     "app_lock_iterations":599999,"app_lock_recovery_hash":"","app_lock_recovery_salt":""}', false),
  ('a new verifier of another KDF', '{"app_lock_hash":"NEW","app_lock_salt":"S","app_lock_kdf":"sha256",
     "app_lock_iterations":600000,"app_lock_recovery_hash":"","app_lock_recovery_salt":""}', false),
  ('a new verifier of 600,000 iterations', '{"app_lock_hash":"NEW","app_lock_salt":"S","app_lock_kdf":"pbkdf2-hmac-sha256",
     "app_lock_iterations":600000,"app_lock_recovery_hash":"NEWREC","app_lock_recovery_salt":"R"}', true),
  ('a removed lock', '{"app_lock_hash":"","app_lock_salt":"","app_lock_kdf":"","app_lock_iterations":0,
     "app_lock_recovery_hash":"","app_lock_recovery_salt":""}', true);
select is(r ->> 'error', case when accepted then null else '23514' end, 'app lock: ' || label)
  from (select label, accepted, pg_temp.owner_push(a_row) r from verifier_pushes) x;
select is(tests.owner('00000000-0000-0000-0000-0000000000a7',
                      $$select public.upsert_owner_settings('00000000-0000-0000-0000-0000000000a7', '00000000-0000-0000-0000-0000000000a7', null,
                          '{"app_lock_hash":"WEAK","app_lock_kdf":"pbkdf2-hmac-sha256","app_lock_iterations":20000}')$$) ->> 'reason',
          'invalid_payload', 'app lock: the settings function refuses a weak new verifier too');

-- Staff never receive the recovery verifier: not in the snapshot, not in the settings pull, not
-- in the change feed. The lock verifier itself reaches them.
update public.user_settings set app_lock_hash = 'H', app_lock_salt = 'S', app_lock_kdf = 'pbkdf2-hmac-sha256',
                                app_lock_iterations = 600000, app_lock_recovery_hash = 'RECOVERY', app_lock_recovery_salt = 'RSALT'
 where owner_uid = '00000000-0000-0000-0000-0000000000a7';
create function pg_temp.lock_view(p_row jsonb) returns jsonb language sql as $$
  select jsonb_build_array(p_row -> 'app_lock_hash', p_row -> 'app_lock_recovery_hash', p_row -> 'app_lock_recovery_salt')
$$;
select is(pg_temp.lock_view(tests.staff($$select public.pull_owner_settings('00000000-0000-0000-0000-0000000000a7',
          '@session:QZ-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7@', 'qr_a7000000-0000-4000-8000-000000000001')$$) -> 'settings'),
          '["H", "", ""]', 'a staff settings pull carries the lock verifier but no recovery verifier');
select is(pg_temp.lock_view(tests.staff($$select public.pull_owner_snapshot('00000000-0000-0000-0000-0000000000a7', null,
          '@session:QZ-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7@', 'qr_a7000000-0000-4000-8000-000000000001')$$) -> 'user_settings'),
          '["H", "", ""]', 'the staff snapshot carries no recovery verifier');
select is(tests.owner('00000000-0000-0000-0000-0000000000a7', $$select public.pull_owner_settings('00000000-0000-0000-0000-0000000000a7')$$)
          #>> '{settings,app_lock_recovery_hash}', 'RECOVERY', 'the owner reads its recovery verifier');
select is((select count(*)::int from realtime_feed.changes where table_name = 'user_settings'
             and (record::text ~ 'RECOVERY|RSALT|NEWREC|OLDREC' or coalesce(old_record::text, '') ~ 'RECOVERY|RSALT|NEWREC|OLDREC')), 0,
          'the change feed carries no recovery verifier');
select ok((select count(*) from realtime_feed.changes where table_name = 'user_settings' and record ->> 'app_lock_hash' = 'H') > 0,
          'the change feed carries the settings changes');

-- Ledger view: a blank mode is stored as "detail"; a mode outside the domain is still refused.
select is(pg_temp.owner_push('{"inventory_ledger_view_mode":""}'), '1'::jsonb, 'ledger view: the owner pushes a blank mode');
select is((select inventory_ledger_view_mode from public.user_settings where owner_uid = '00000000-0000-0000-0000-0000000000a7'),
          'detail', 'ledger view: a blank mode is stored as detail');
select is(tests.staff($$select public.upsert_owner_settings('00000000-0000-0000-0000-0000000000a7', 'qr_a7000000-0000-4000-8000-000000000001',
          '@session:QZ-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7@', '{"inventory_ledger_view_mode":"summary","updated_at":"2024-01-01T00:00:00Z"}')$$),
          '{"ok": true}', 'ledger view: a staff push of a valid mode');
select is(tests.staff($$select public.upsert_owner_settings('00000000-0000-0000-0000-0000000000a7', 'qr_a7000000-0000-4000-8000-000000000001',
          '@session:QZ-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7-A7A7@', '{"inventory_ledger_view_mode":" ","updated_at":"2024-01-02T00:00:00Z"}')$$),
          '{"ok": true}', 'ledger view: a staff push of a blank mode is accepted');
select is((select inventory_ledger_view_mode from public.user_settings where owner_uid = '00000000-0000-0000-0000-0000000000a7'),
          'detail', 'ledger view: and stored as detail');
select is(pg_temp.owner_push('{"inventory_ledger_view_mode":"Detail"}') ->> 'error', '23514', 'ledger view: an unknown mode is refused');

select * from finish();
rollback;
