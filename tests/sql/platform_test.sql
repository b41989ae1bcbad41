-- Platform pieces: the auth shim, storage rules, the realtime change feed and its principal
-- lookup, and the owner's cloud wipe.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000f1', 'QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1', 'F1F1-F1F1');
select tests.seed_owner('00000000-0000-0000-0000-0000000000f2', 'QZ-F2F2-F2F2-F2F2-F2F2-F2F2-F2F2-F2F2-F2F2', 'F2F2-F2F2');
do $$ begin perform tests.staff_session('QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1', 'qr_5afe0000-0000-4000-8000-0000000000f0'); end $$;

create function pg_temp.owner_change(p_owner text, p_sql text) returns jsonb language sql as $$
  select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000' || p_owner, p_sql)
$$;

-- ---------------------------------------------------------------------------------------------
-- auth
-- ---------------------------------------------------------------------------------------------
select is(tests.owner('00000000-0000-0000-0000-0000000000f1', 'select auth.uid()'), '"00000000-0000-0000-0000-0000000000f1"',
          'auth.uid() reads the JWT subject');
select is(tests.owner('00000000-0000-0000-0000-0000000000f1', 'select auth.role()'), '"authenticated"',
          'auth.role() reads the JWT role');
select is(tests.staff('select auth.uid()'), 'null', 'a request without subject has no uid');
select ok((select encrypted_password = extensions.crypt('secret', encrypted_password) and encrypted_password like '$2%'
             from auth.users where id = '00000000-0000-0000-0000-0000000000f1'),
          'passwords are bcrypt hashes checked with crypt()');
select throws_ok($$insert into auth.users (email) values ('qr_x@staff.merovane.invalid')$$, '22023', null,
                 'an account on the staff domain cannot be created');
select lives_ok($$insert into auth.refresh_tokens (token, user_id) values ('t1', '00000000-0000-0000-0000-0000000000f1')$$,
                'refresh tokens are stored');

-- ---------------------------------------------------------------------------------------------
-- storage
-- ---------------------------------------------------------------------------------------------
select is((select array_agg(id || ':' || public order by id) from storage.buckets where id in ('releases', 'stamps')),
          array['releases:true', 'stamps:true'], 'the stamps and releases buckets exist and are public');

create temp table storage_cases (label text, role text, owner text, stmt text, expect_ok boolean) on commit drop;
insert into storage_cases values
  ('an owner uploads a stamp into its own folder', 'authenticated', 'f1',
   $$insert into storage.objects (bucket_id, name, owner) values ('stamps', '00000000-0000-0000-0000-0000000000f1/stamps/stamp_1_ab.png', '00000000-0000-0000-0000-0000000000f1')$$, true),
  ('an owner cannot upload into another owner''s folder', 'authenticated', 'f1',
   $$insert into storage.objects (bucket_id, name) values ('stamps', '00000000-0000-0000-0000-0000000000f2/stamps/stamp_1_ab.png')$$, false),
  ('an owner cannot upload outside the stamps folder', 'authenticated', 'f1',
   $$insert into storage.objects (bucket_id, name) values ('stamps', '00000000-0000-0000-0000-0000000000f1/other/x.png')$$, false),
  ('an owner cannot publish a release', 'authenticated', 'f1',
   $$insert into storage.objects (bucket_id, name) values ('releases', 'version.json')$$, false),
  ('a device without account cannot upload', 'anon', null,
   $$insert into storage.objects (bucket_id, name) values ('stamps', 'x/stamps/y.png')$$, false),
  ('the service role publishes a release', 'service_role', null,
   $$insert into storage.objects (bucket_id, name) values ('releases', 'version.json')$$, true);
select is(not (r ? 'error'), expect_ok, label || ' (' || r::text || ')')
  from (select label, expect_ok, tests.change_as(role, case when owner is null then null
                                                            else '00000000-0000-0000-0000-0000000000' || owner end, stmt) r
          from storage_cases) x;
select is(tests.staff($$select count(*) from storage.objects where bucket_id in ('stamps', 'releases')$$), '2',
          'anyone reads the objects of the public buckets');
select is(pg_temp.owner_change('f2', $$delete from storage.objects where bucket_id = 'stamps'$$), '0',
          'an owner cannot remove another owner''s stamps');
select is(pg_temp.owner_change('f1', $$delete from storage.objects where name like '00000000-0000-0000-0000-0000000000f1/stamps/%'$$), '1',
          'an owner removes its own stamps');

-- ---------------------------------------------------------------------------------------------
-- realtime feed
-- ---------------------------------------------------------------------------------------------
delete from realtime_feed.changes;
select is(pg_temp.owner_change('f1', $$update public.app_users set permission_version = permission_version + 1 where user_id = 'qr_5afe0000-0000-4000-8000-0000000000f0'$$),
          '1', 'the owner changes a staff user');
select is((select row(schema_name, op, owner_uid, user_id, old_record ->> 'permission_version', record ->> 'permission_version')::text
             from realtime_feed.changes where table_name = 'app_users'),
          row('public', 'UPDATE', '00000000-0000-0000-0000-0000000000f1', 'qr_5afe0000-0000-4000-8000-0000000000f0', '1', '2')::text,
          'the change reaches the feed with owner, user, old and new row');
select is(pg_temp.owner_change('f1', $$delete from public.roles where id = 'role-00000000-0000-0000-0000-0000000000f1'$$), '1',
          'the owner deletes a role');
select ok((select record is null and old_record ->> 'id' = 'role-00000000-0000-0000-0000-0000000000f1'
             from realtime_feed.changes where table_name = 'roles' and op = 'DELETE'),
          'a delete reaches the feed with the old row only');
insert into public.user_settings (owner_uid, app_name) values ('00000000-0000-0000-0000-0000000000f1', 'Shop');
insert into public.role_permissions (id, owner_uid, role_id, permission_id) values ('rp', '00000000-0000-0000-0000-0000000000f1', 'r', 'p');
insert into public.user_permission_overrides (id, owner_uid, user_id) values ('o', '00000000-0000-0000-0000-0000000000f1', 'qr_5afe0000-0000-4000-8000-0000000000f0');
select is((select array_agg(distinct table_name order by table_name) from realtime_feed.changes),
          array['app_users', 'role_permissions', 'roles', 'user_permission_overrides', 'user_settings'],
          'every watched access table feeds changes');
update public.qr_login_tokens set name = 'Renamed' where owner_uid = '00000000-0000-0000-0000-0000000000f1';
select is((select count(*)::int from realtime_feed.changes where table_name = 'qr_login_tokens'), 0,
          'credential rows never reach the feed');

select is(tests.gateway($$select public.realtime_principal('@session:QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1@')$$),
          '{"ok": true, "user_id": "qr_5afe0000-0000-4000-8000-0000000000f0", "owner_uid": "00000000-0000-0000-0000-0000000000f1"}',
          'realtime_principal names the owner and user of a live staff session');
select is(tests.gateway($$select public.realtime_principal('QZ-0000-0000-0000-0000-0000-0000-0000-0000')$$),
          '{"ok": false, "reason": "invalid_token"}', 'realtime_principal refuses an unknown token');
select is(tests.owner('00000000-0000-0000-0000-0000000000f1',
                      $$select public.revoke_qr_token('00000000-0000-0000-0000-0000000000f1', 'qr-00000000-0000-0000-0000-0000000000f1')$$) ->> 'ok',
          'true', 'the owner revokes the staff credential');
select is(tests.gateway($$select public.realtime_principal('@session:QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1@')$$) ->> 'reason',
          'invalid_token', 'realtime_principal refuses a revoked session');

-- ---------------------------------------------------------------------------------------------
-- Cloud wipe, as the owner's device runs it: a delete filtered on owner_uid per table, including
-- customer_item_prices. The reset marker and the device rows stay.
-- ---------------------------------------------------------------------------------------------
insert into public.customer_item_prices (price_id, owner_uid, customer_key, item_id, price) values
  ('cip-1', '00000000-0000-0000-0000-0000000000f1', 'RETAIL', 'i1', 5),
  ('cip-2', '00000000-0000-0000-0000-0000000000f2', 'RETAIL', 'i1', 5);
insert into public.sales (sale_id, owner_uid, pending_balance) values ('wipe-sale', '00000000-0000-0000-0000-0000000000f1', 0);
insert into public.party_balance_entries (owner_uid, party_id) values ('00000000-0000-0000-0000-0000000000f1', 'p');
insert into public.processed_commands (command_uuid, owner_uid, kind) values ('c', '00000000-0000-0000-0000-0000000000f1', 'party.create');
insert into public.user_meta (owner_uid, last_reset_at) values ('00000000-0000-0000-0000-0000000000f1', now());
insert into public.user_devices (user_id, owner_uid, device_id, is_primary) values
  ('00000000-0000-0000-0000-0000000000f1', '00000000-0000-0000-0000-0000000000f1', 'dev', true);

create temp table wipe_tables (tbl text) on commit drop;
insert into wipe_tables values
  ('employee_salary_months'), ('attendance_records'), ('parties'), ('customers'), ('items'), ('purchases'), ('sales'),
  ('payments'), ('factory_expenses'), ('customer_payment_entries'), ('employees'), ('stock_movements'), ('stock_batches'),
  ('item_edit_history'), ('party_balance_entries'), ('user_settings'), ('processed_commands'), ('business_mutations'),
  ('customer_item_prices'), ('role_permissions'), ('user_permission_overrides'), ('qr_login_tokens'), ('app_users'),
  ('roles'), ('permissions');
select ok(not (pg_temp.owner_change('f1', format('delete from public.%I where owner_uid = %L', tbl,
                                                '00000000-0000-0000-0000-0000000000f1')) ? 'error'),
          'the owner may empty ' || tbl)
  from wipe_tables;
select is((select count(*)::int from wipe_tables w,
                  lateral (select tests.owner('00000000-0000-0000-0000-0000000000f1',
                                              format('select count(*) from public.%I', w.tbl))::int as n) c
            where c.n > 0), 0, 'after the wipe no table holds a row of the owner');
select is((select count(*)::int from public.customer_item_prices where owner_uid = '00000000-0000-0000-0000-0000000000f2'), 1,
          'the wipe leaves other owners'' customer item prices');
select is((select count(*)::int from public.user_meta where owner_uid = '00000000-0000-0000-0000-0000000000f1')
          + (select count(*)::int from public.user_devices where owner_uid = '00000000-0000-0000-0000-0000000000f1'), 2,
          'the reset marker and the device rows survive the wipe');
select is(tests.staff($$select public.pull_owner_settings('00000000-0000-0000-0000-0000000000f1', '@session:QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1@', 'qr_5afe0000-0000-4000-8000-0000000000f0')$$) ->> 'ok',
          'false', 'staff sessions end with the wiped credentials and users');

select * from finish();
rollback;
