-- Owner B can neither read nor change owner A's rows in any table, and neither owner B nor a
-- staff session of owner A reaches the other owner through any database function.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-00000000000a', 'QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA', 'AAAA-AAAA');
select tests.seed_owner('00000000-0000-0000-0000-00000000000b', 'QZ-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB', 'BBBB-BBBB');

-- Every table with the smallest valid row of owner A.
create temp table owned_tables (tbl text, key_col text, a_row jsonb) on commit drop;
insert into owned_tables values
  ('parties', 'party_id', '{"party_id":"A-1","name":"Supplier"}'),
  ('customers', 'customer_id', '{"customer_id":"A-1","name":"Customer"}'),
  ('items', 'item_id', '{"item_id":"A-1","name":"Bolt","quantity":1,"price":2}'),
  ('purchases', 'purchase_id', '{"purchase_id":"A-1","paid_amount":0}'),
  ('sales', 'sale_id', '{"sale_id":"A-1","pending_balance":0}'),
  ('payments', 'payment_id', '{"payment_id":"A-1","amount":5}'),
  ('factory_expenses', 'factory_expense_id', '{"factory_expense_id":"A-1"}'),
  ('customer_payment_entries', 'payment_id', '{"payment_id":"A-1","amount":5}'),
  ('customer_item_prices', 'price_id', '{"price_id":"A-1","customer_key":"RETAIL","item_id":"A-1","price":3}'),
  ('item_edit_history', 'edit_id', '{"edit_id":"A-1","item_id":"A-1"}'),
  ('stock_batches', 'batch_id', '{"batch_id":"A-1","source_type":"purchase"}'),
  ('stock_movements', 'movement_id', '{"movement_id":"A-1","quantity":1}'),
  ('party_balance_entries', 'party_id', '{"party_id":"A-1","balance":10}'),
  ('employees', 'employee_id', '{"employee_id":"A-1","name":"Worker"}'),
  ('attendance_records', 'attendance_id', '{"attendance_id":"A-1"}'),
  ('employee_salary_months', 'salary_month_id', '{"salary_month_id":"A-1","year":2024,"month":1,"monthly_salary":100}'),
  ('user_settings', 'owner_uid', '{"app_name":"Shop A"}'),
  ('user_meta', 'owner_uid', '{"last_reset_at":"2024-01-01T00:00:00Z"}'),
  ('processed_commands', 'command_uuid', '{"command_uuid":"A-1","kind":"party.create"}'),
  ('business_mutations', 'command_uuid', '{"command_uuid":"A-1","kind":"party.create","payload":{}}'),
  ('roles', 'id', '{"id":"A-1","name":"manager"}'),
  ('app_users', 'user_id', '{"user_id":"A-1","email":"a1@example.com"}'),
  ('role_permissions', 'id', '{"id":"A-1","role_id":"A-1","permission_id":"p1","permission_name":"sales.view"}'),
  ('user_permission_overrides', 'id', '{"id":"A-1","user_id":"A-1","permission_name":"sales.view","allowed":true}'),
  ('permissions', 'id', '{"id":"A-1","name":"sales.view"}'),
  ('qr_login_tokens', 'token_id', '{"token_id":"A-1","credential_type":"qr"}'),
  ('user_devices', 'user_id', '{"user_id":"A-1","device_id":"device-a"}');

do $$
declare
  t record;
begin
  for t in select * from owned_tables loop
    execute tests.insert_sql(t.tbl, t.a_row || '{"owner_uid":"00000000-0000-0000-0000-00000000000a"}',
                             'on conflict do nothing');
  end loop;
end
$$;

-- A fingerprint of all of owner A's rows, to prove afterwards that nothing of them changed.
create or replace function pg_temp.owner_a_fingerprint() returns text language plpgsql as $$
declare
  t record;
  v text := '';
  part text;
begin
  for t in select tbl from owned_tables order by tbl loop
    execute format('select coalesce(md5(string_agg(to_jsonb(x)::text, ''|'' order by to_jsonb(x)::text)), '''')
                      from public.%I x where owner_uid = ''00000000-0000-0000-0000-00000000000a''', t.tbl)
      into part;
    v := v || t.tbl || ':' || part || ';';
  end loop;
  return v;
end
$$;

-- Tables: what A sees, and what B and a staff device (anon) can do to A's rows.
select is((tests.owner('00000000-0000-0000-0000-00000000000a',
                       format('select count(*) from public.%I where %I = %L', tbl, key_col,
                              case key_col when 'owner_uid' then '00000000-0000-0000-0000-00000000000a'
                                           else 'A-1' end)))::int,
          1, tbl || ': owner A reads its own row')
  from owned_tables;

select is((tests.owner('00000000-0000-0000-0000-00000000000b',
                       format('select count(*) from public.%I where owner_uid <> %L', tbl,
                              '00000000-0000-0000-0000-00000000000b')))::int,
          0, tbl || ': owner B reads no row of another owner')
  from owned_tables;

select ok(coalesce(r ->> 'error', '') = '42501' or r = '0'::jsonb,
          tbl || ': owner B updates no row of owner A (' || r::text || ')')
  from (select tbl, tests.change_as('authenticated', '00000000-0000-0000-0000-00000000000b',
                                    format('update public.%I set owner_uid = owner_uid where owner_uid = %L', tbl,
                                           '00000000-0000-0000-0000-00000000000a')) r
          from owned_tables) x;

select ok(coalesce(r ->> 'error', '') = '42501' or r = '0'::jsonb,
          tbl || ': owner B deletes no row of owner A (' || r::text || ')')
  from (select tbl, tests.change_as('authenticated', '00000000-0000-0000-0000-00000000000b',
                                    format('delete from public.%I where owner_uid = %L', tbl,
                                           '00000000-0000-0000-0000-00000000000a')) r
          from owned_tables) x;

select is(r ->> 'error', '42501', tbl || ': owner B cannot insert a row for owner A')
  from (select tbl, tests.change_as('authenticated', '00000000-0000-0000-0000-00000000000b',
                                    tests.insert_sql(tbl, a_row || '{"owner_uid":"00000000-0000-0000-0000-00000000000a"}')) r
          from owned_tables) x;

-- An upsert that names A's business key must not take A's row over. (Where the owner is part
-- of the key, B's row can never meet A's.)
select ok(r ? 'error' or r = '0'::jsonb, tbl || ': owner B cannot take over the key of an A row (' || r::text || ')')
  from (select tbl, tests.change_as('authenticated', '00000000-0000-0000-0000-00000000000b',
                                    tests.insert_sql(tbl, a_row || '{"owner_uid":"00000000-0000-0000-0000-00000000000b"}',
                                                     format('on conflict (%I) do update set owner_uid = excluded.owner_uid',
                                                            key_col))) r
          from owned_tables where key_col <> 'owner_uid'
            and tbl not in ('customer_item_prices', 'party_balance_entries', 'user_devices')) x;

select ok(coalesce(r ->> 'error', '') = '42501' or r = '0'::jsonb, tbl || ': a device without account reads nothing')
  from (select tbl, tests.staff(format('select count(*) from public.%I', tbl)) r from owned_tables) x;

-- Functions: owner B naming owner A, and staff sessions crossing owners.
do $$
begin
  perform tests.staff_session('QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA', 'qr_5afe0000-0000-4000-8000-0000000000a0');
  perform tests.staff_session('QZ-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB', 'qr_5afe0000-0000-4000-8000-0000000000b0');
end
$$;
create temp table fingerprint_before on commit drop as select pg_temp.owner_a_fingerprint() as v;

create temp table function_cases (label text, caller text, call text, expected text) on commit drop;
insert into function_cases values
  -- owner B acting on owner A
  ('revoke_qr_token', 'B', $$select public.revoke_qr_token('00000000-0000-0000-0000-00000000000a', 'qr-00000000-0000-0000-0000-00000000000a')$$, 'owner_mismatch'),
  ('soft_delete_role', 'B', $$select public.soft_delete_role('00000000-0000-0000-0000-00000000000a', 'A-1')$$, 'owner_mismatch'),
  ('soft_delete_role_permissions_for_role', 'B', $$select public.soft_delete_role_permissions_for_role('00000000-0000-0000-0000-00000000000a', 'A-1')$$, 'owner_mismatch'),
  ('update_app_user_access', 'B', $$select public.update_app_user_access('00000000-0000-0000-0000-00000000000a', 'qr_5afe0000-0000-4000-8000-0000000000a0', null, false)$$, 'owner_mismatch'),
  ('update_app_user_access on A''s user under B', 'B', $$select public.update_app_user_access('00000000-0000-0000-0000-00000000000b', 'qr_5afe0000-0000-4000-8000-0000000000a0', null, false)$$, 'user_not_found'),
  ('replace_role_permissions', 'B', $$select public.replace_role_permissions('00000000-0000-0000-0000-00000000000a', 'A-1', '[]')$$, 'owner_mismatch'),
  ('replace_role_permissions on A''s role under B', 'B', $$select public.replace_role_permissions('00000000-0000-0000-0000-00000000000b', 'A-1', '[]')$$, 'role_not_found'),
  ('replace_user_permission_overrides', 'B', $$select public.replace_user_permission_overrides('00000000-0000-0000-0000-00000000000a', 'qr_5afe0000-0000-4000-8000-0000000000a0', '[]')$$, 'owner_mismatch'),
  ('replace_party_balance_entries', 'B', $$select public.replace_party_balance_entries('00000000-0000-0000-0000-00000000000a', '[]')$$, 'owner_mismatch'),
  ('apply_stock_deltas', 'B', $$select public.apply_stock_deltas('00000000-0000-0000-0000-00000000000a', '[{"item_name":"Bolt","delta":-1}]')$$, 'owner_mismatch'),
  ('mark_owner_reset', 'B', $$select public.mark_owner_reset('00000000-0000-0000-0000-00000000000a')$$, 'owner_mismatch'),
  ('force_release_device', 'B', $$select public.force_release_device('A-1', 'device-a')$$, 'not_found'),
  ('apply_mutation', 'B', $$select public.apply_mutation('cmd-x', '00000000-0000-0000-0000-00000000000a', '00000000-0000-0000-0000-00000000000b', 'party.create', '{}')$$, 'owner_mismatch'),
  ('pull_owner_snapshot', 'B', $$select public.pull_owner_snapshot('00000000-0000-0000-0000-00000000000a', null, null, null)$$, 'owner_mismatch'),
  ('push_owner_delta', 'B', $$select public.push_owner_delta('00000000-0000-0000-0000-00000000000a', '00000000-0000-0000-0000-00000000000b', null, '{}')$$, 'owner_mismatch'),
  ('upsert_owner_settings', 'B', $$select public.upsert_owner_settings('00000000-0000-0000-0000-00000000000a', '00000000-0000-0000-0000-00000000000b', null, '{}')$$, 'owner_mismatch'),
  ('pull_owner_settings', 'B', $$select public.pull_owner_settings('00000000-0000-0000-0000-00000000000a', null, null)$$, 'owner_mismatch'),
  ('get_owner_reset_marker', 'B', $$select public.get_owner_reset_marker('00000000-0000-0000-0000-00000000000a', null, null)$$, 'owner_mismatch'),
  ('claim_device_slot', 'B', $$select public.claim_device_slot('00000000-0000-0000-0000-00000000000a', '00000000-0000-0000-0000-00000000000a', 'dev', 'PC', 'windows', null)$$, 'owner_mismatch'),
  ('claim_device_slot for A''s staff under B', 'B', $$select public.claim_device_slot('qr_5afe0000-0000-4000-8000-0000000000a0', '00000000-0000-0000-0000-00000000000b', 'dev', 'PC', 'windows', null)$$, 'owner_mismatch'),
  ('touch_device_last_seen', 'B', $$select public.touch_device_last_seen('00000000-0000-0000-0000-00000000000a', 'dev', null)$$, 'owner_mismatch'),
  ('release_device_slot', 'B', $$select public.release_device_slot('00000000-0000-0000-0000-00000000000a', 'dev', '00000000-0000-0000-0000-00000000000a', null)$$, 'owner_mismatch'),
  -- a staff session of owner A acting on owner B
  ('pull_owner_snapshot', 'staff', $$select public.pull_owner_snapshot('00000000-0000-0000-0000-00000000000b', null, '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@', 'qr_5afe0000-0000-4000-8000-0000000000a0')$$, 'owner_mismatch'),
  ('pull_owner_snapshot with B''s user', 'staff', $$select public.pull_owner_snapshot('00000000-0000-0000-0000-00000000000b', null, '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@', 'qr_5afe0000-0000-4000-8000-0000000000b0')$$, 'invalid_token'),
  ('push_owner_delta', 'staff', $$select public.push_owner_delta('00000000-0000-0000-0000-00000000000b', 'qr_5afe0000-0000-4000-8000-0000000000a0', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@', '{}')$$, 'owner_mismatch'),
  ('replace_party_balance_entries_for_qr', 'staff', $$select public.replace_party_balance_entries_for_qr('00000000-0000-0000-0000-00000000000b', 'qr_5afe0000-0000-4000-8000-0000000000a0', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@', '[]')$$, 'owner_mismatch'),
  ('upsert_owner_settings', 'staff', $$select public.upsert_owner_settings('00000000-0000-0000-0000-00000000000b', 'qr_5afe0000-0000-4000-8000-0000000000a0', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@', '{}')$$, 'owner_mismatch'),
  ('pull_owner_settings', 'staff', $$select public.pull_owner_settings('00000000-0000-0000-0000-00000000000b', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@', 'qr_5afe0000-0000-4000-8000-0000000000a0')$$, 'owner_mismatch'),
  ('get_owner_reset_marker', 'staff', $$select public.get_owner_reset_marker('00000000-0000-0000-0000-00000000000b', 'qr_5afe0000-0000-4000-8000-0000000000a0', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@')$$, 'owner_mismatch'),
  ('apply_mutation', 'staff', $$select public.apply_mutation('cmd-y', '00000000-0000-0000-0000-00000000000b', 'qr_5afe0000-0000-4000-8000-0000000000a0', 'party.create', '{"qr_token":"@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@"}')$$, 'owner_mismatch'),
  ('claim_device_slot', 'staff', $$select public.claim_device_slot('qr_5afe0000-0000-4000-8000-0000000000a0', '00000000-0000-0000-0000-00000000000b', 'dev', 'PC', 'windows', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@')$$, 'owner_mismatch'),
  ('claim_device_slot as B''s staff user', 'staff', $$select public.claim_device_slot('qr_5afe0000-0000-4000-8000-0000000000b0', '00000000-0000-0000-0000-00000000000b', 'dev', 'PC', 'windows', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@')$$, 'invalid_token'),
  ('touch_device_last_seen as B''s staff user', 'staff', $$select public.touch_device_last_seen('qr_5afe0000-0000-4000-8000-0000000000b0', 'dev', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@')$$, 'invalid_token'),
  ('release_device_slot', 'staff', $$select public.release_device_slot('qr_5afe0000-0000-4000-8000-0000000000a0', 'dev', '00000000-0000-0000-0000-00000000000b', '@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@')$$, 'owner_mismatch'),
  -- owner-only functions are closed to devices without an account
  ('revoke_qr_token', 'staff', $$select public.revoke_qr_token('00000000-0000-0000-0000-00000000000a', 'qr-00000000-0000-0000-0000-00000000000a')$$, '42501'),
  ('replace_role_permissions', 'staff', $$select public.replace_role_permissions('00000000-0000-0000-0000-00000000000a', 'A-1', '[]')$$, '42501'),
  ('mark_owner_reset', 'staff', $$select public.mark_owner_reset('00000000-0000-0000-0000-00000000000a')$$, '42501'),
  ('apply_stock_deltas', 'staff', $$select public.apply_stock_deltas('00000000-0000-0000-0000-00000000000a', '[]')$$, '42501'),
  ('force_release_device', 'staff', $$select public.force_release_device('A-1', 'device-a')$$, '42501'),
  ('get_qr_tokens_for_sync', 'staff', $$select public.get_qr_tokens_for_sync(null)$$, '42501'),
  -- private helpers are never reachable from the API
  ('app_private.staff_session', 'staff', $$select app_private.staff_session(null, 'qr_5afe0000-0000-4000-8000-0000000000a0', 'x')$$, '42501'),
  ('app_private.upsert_owned_row', 'B', $$select app_private.upsert_owned_row('sales', 'sale_id', 'x', '{}')$$, '42501');

select is(coalesce(r ->> 'reason', r ->> 'error'), expected, caller || ' → ' || label || ': ' || r::text)
  from (select label, caller, expected,
               case caller when 'B' then tests.owner('00000000-0000-0000-0000-00000000000b', call)
                           else tests.staff(call) end as r
          from function_cases) x;

-- B's credential pull holds only B's rows.
select is((select count(*)::int from jsonb_array_elements(tests.owner('00000000-0000-0000-0000-00000000000b',
                                                                        'select public.get_qr_tokens_for_sync(null)')) e
            where e ->> 'owner_uid' <> '00000000-0000-0000-0000-00000000000b'),
          0, 'get_qr_tokens_for_sync returns no row of another owner');

-- The snapshot of B's staff holds only B's rows.
select is((select count(*)::int
             from jsonb_each(tests.staff($$select public.pull_owner_snapshot('00000000-0000-0000-0000-00000000000b', null, '@session:QZ-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB-BBBB@', 'qr_5afe0000-0000-4000-8000-0000000000b0')$$)) m,
                  jsonb_array_elements(case when jsonb_typeof(m.value) = 'array' then m.value else '[]' end) e
            where e ->> 'owner_uid' <> '00000000-0000-0000-0000-00000000000b'),
          0, 'the staff snapshot of owner B holds no row of another owner');

-- Realtime principal of A's staff names A only.
select is(tests.gateway($$select public.realtime_principal('@session:QZ-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA-AAAA@')$$) ->> 'owner_uid',
          '00000000-0000-0000-0000-00000000000a', 'realtime principal of A''s staff session is owner A');

select is(pg_temp.owner_a_fingerprint(), (select v from fingerprint_before),
          'after all attempts every row of owner A is unchanged');

select * from finish();
rollback;
