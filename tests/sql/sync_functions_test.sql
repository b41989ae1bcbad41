-- Synchronisation functions: apply_mutation (once per uuid), the staff snapshot and delta,
-- party balances, stock deltas, the settings row and the reset marker.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000d1', 'QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1', 'D1D1-D1D1');
select tests.seed_owner('00000000-0000-0000-0000-0000000000d2', 'QZ-D2D2-D2D2-D2D2-D2D2-D2D2-D2D2-D2D2-D2D2', 'D2D2-D2D2');
do $$ begin perform tests.staff_session('QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1', 'qr_5afe0000-0000-4000-8000-0000000000d0'); end $$;
-- The staff user's role may do everything these tests do (rights themselves: permissions_test).
insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name)
select 'link-' || k, '00000000-0000-0000-0000-0000000000d1', 'role-00000000-0000-0000-0000-0000000000d1', k, k
  from unnest(array['sales.create', 'parties.create', 'customer_payments.create', 'employees.create', 'attendance.mark',
                    'salary.process', 'purchases.create', 'payments.create', 'settings.edit',
                    'settings.manage_users']) k;

create function pg_temp.owner_call(p_sql text) returns jsonb language sql as $$
  select tests.owner('00000000-0000-0000-0000-0000000000d1', p_sql)
$$;
-- A staff call: $TOKEN in the statement stands for the staff session token.
create function pg_temp.staff_call(p_sql text) returns jsonb language sql as $$
  select tests.staff(replace(p_sql, '$TOKEN', '@session:QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1@'))
$$;
create function pg_temp.sale_payload(p_sale_id text, p_balance numeric) returns jsonb language sql as $$
  select jsonb_build_object(
    'schema_version', 1, 'operation', 'create', 'sale_id', p_sale_id, 'client_sale_id', p_sale_id,
    'receipt_no', 7, 'client_receipt_no', 7, 'customer_id', null,
    'client_created_at', '2024-03-05T09:07:00.000Z', 'client_updated_at', '2024-03-05T09:07:00.000Z',
    'sale', jsonb_build_object(
      'review_status', 0, 'pending_by_user_id', null, 'pending_by_device_name', null, 'pending_at', null,
      'pre_edit_snapshot', null, 'sale_id', p_sale_id, 'owner_uid', 'somebody-else', 'customer_id', null,
      'receipt_no', 7, 'date', '2024-03-05T00:00:00.000Z', 'customer_name', 'RETAIL', 'phone', '',
      'lines', '[{"item_name":"Bolt","quantity":2,"rate":5,"stock_batch_allocations":[]}]'::jsonb,
      'payments', '[]'::jsonb, 'stock_applied', true, 'cloud_stock_applied', false, 'pending_balance', p_balance,
      'created_at', '2024-03-05T09:07:00.000Z', 'updated_at', '2024-03-05T09:07:00.000Z', 'deleted', false,
      'deleted_at', null, 'tax_percentage', 0, 'tax_amount', 0, 'tax_registration_number', '',
      'created_by_user_id', 'qr_5afe0000-0000-4000-8000-0000000000d0', 'created_by_device_id', 'dev-1', 'created_by_device_name', 'Till',
      'updated_by_user_id', 'qr_5afe0000-0000-4000-8000-0000000000d0', 'updated_by_device_id', 'dev-1'),
    'command_uuid', 'ignored', 'actor', '{"user_id":"qr_5afe0000-0000-4000-8000-0000000000d0","device_id":"dev-1","device_name":"Till"}'::jsonb,
    'device', '{"id":"dev-1","name":"Till"}'::jsonb,
    'qr_token', '@session:QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1@')
$$;
create function pg_temp.staff_mutation(p_uuid text, p_kind text, p_payload jsonb) returns jsonb language sql as $$
  select tests.staff(format('select public.apply_mutation(%L, %L, %L, %L, %L::jsonb, %L::jsonb)', p_uuid,
                            '00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', p_kind, p_payload::text, '{}'))
$$;

-- ---------------------------------------------------------------------------------------------
-- apply_mutation
-- ---------------------------------------------------------------------------------------------
select is(pg_temp.staff_mutation('cmd-sale-1', 'sale.save', pg_temp.sale_payload('sale-1', 10)),
          '{"ok": true, "status": "applied"}', 'a staff sale.save is applied');
select is((select row(owner_uid, pending_balance, updated_at, lines -> 0 ->> 'item_name')::text
             from public.sales where sale_id = 'sale-1'),
          row('00000000-0000-0000-0000-0000000000d1', 10::float8, '2024-03-05T09:07:00Z'::timestamptz, 'Bolt')::text,
          'the sale is stored under the owner with the update time the device wrote');
select is(pg_temp.staff_mutation('cmd-sale-1', 'sale.save', pg_temp.sale_payload('sale-1', 10)),
          '{"ok": true, "status": "duplicate"}', 'the same command again answers ok');
select is(pg_temp.staff_mutation('cmd-sale-1', 'sale.save', pg_temp.sale_payload('sale-1', 99)) ->> 'reason',
          'payload_mismatch', 'the same uuid with an edited sale is refused, never answered duplicate');
select is((select pending_balance from public.sales where sale_id = 'sale-1'), 10::float8,
          'the repeated uuid changes nothing');
select is((select count(*)::int from public.processed_commands where command_uuid = 'cmd-sale-1'), 1,
          'the command is recorded once');
select is((select count(*)::int from public.business_mutations where payload ? 'qr_token'), 0,
          'the journal never keeps the session token');
select is((select row(actor_user_id, kind, device_id, device_name)::text from public.business_mutations
            where command_uuid = 'cmd-sale-1'),
          row('qr_5afe0000-0000-4000-8000-0000000000d0', 'sale.save', 'dev-1', 'Till')::text, 'the journal records actor, kind and device');

select is(pg_temp.staff_mutation('cmd-sale-review', 'sale.review',
                                 '{"saleId":"sale-1","action":"pendingDelete","actor":{"user_id":"qr_5afe0000-0000-4000-8000-0000000000d0","device_id":"dev-1","device_name":"Till"},
                                   "qr_token":"@session:QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1@"}') ->> 'ok',
          'true', 'a staff delete request for a sale is accepted');
select is((select row(review_status, pending_by_user_id, pending_by_device_name, pending_at is not null,
                      updated_at > '2024-03-05T09:07:00Z', deleted)::text
             from public.sales where sale_id = 'sale-1'),
          row(1, 'qr_5afe0000-0000-4000-8000-0000000000d0', 'Till', true, true, false)::text,
          'the sale becomes a pending delete for the owner to review, and other devices will pull it');

-- Owner commands are journalled once too.
select is(pg_temp.owner_call($$select public.apply_mutation('cmd-party', '00000000-0000-0000-0000-0000000000d1',
                                 '00000000-0000-0000-0000-0000000000d1', 'party.create', '{"name":"Acme","phone":""}', '{}')$$),
          '{"ok": true, "status": "applied"}', 'an owner command is applied');
select is(pg_temp.owner_call($$select public.apply_mutation('cmd-party', '00000000-0000-0000-0000-0000000000d1',
                                 '00000000-0000-0000-0000-0000000000d1', 'party.create', '{"name":"Acme","phone":""}', '{}')$$),
          '{"ok": true, "status": "duplicate"}', 'the owner''s repeat answers ok');
select is((select count(*)::int from public.business_mutations where command_uuid = 'cmd-party'), 1,
          'the owner''s command is journalled once');
select is(pg_temp.owner_call($$select public.apply_mutation('cmd-party', '00000000-0000-0000-0000-0000000000d1',
                                 '00000000-0000-0000-0000-0000000000d1', 'party.create', '{"name":"Acme Ltd","phone":""}', '{}')$$)
          ->> 'reason', 'payload_mismatch', 'the same uuid with other content is refused, never answered duplicate');
select is((select payload ->> 'name' from public.business_mutations where command_uuid = 'cmd-party'), 'Acme',
          'the journal keeps the content carried out');

-- Refusals, each answered with status "rejected".
insert into public.sales (sale_id, owner_uid, pending_balance) values ('sale-of-d2', '00000000-0000-0000-0000-0000000000d2', 0);
create temp table mutation_refusals (label text, uuid text, kind text, payload jsonb, expected text) on commit drop;
insert into mutation_refusals values
  ('sale key of another owner', 'r1', 'sale.save', pg_temp.sale_payload('sale-of-d2', 1), 'owner_mismatch'),
  ('sale.save without sale row', 'r2', 'sale.save', pg_temp.sale_payload('sale-2', 1) - 'sale', 'invalid_payload'),
  ('sale id differs from the row', 'r3', 'sale.save', pg_temp.sale_payload('sale-2', 1) || '{"sale_id":"other"}', 'invalid_payload'),
  ('amount of the wrong type', 'r4', 'sale.save',
     jsonb_set(pg_temp.sale_payload('sale-3', 1), '{sale,pending_balance}', '"many"'), 'invalid_payload'),
  ('unknown command kind', 'r5', 'sale.explode', pg_temp.sale_payload('sale-4', 1), 'unknown_kind'),
  ('blank uuid', ' ', 'party.create', '{"qr_token":"@session:QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1@"}', 'invalid_payload'),
  ('staff confirming its own delete request', 'r6', 'sale.review',
     '{"saleId":"sale-1","action":"confirmDelete","qr_token":"@session:QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1@"}', 'permission_denied'),
  ('wrong session token', 'r7', 'party.create', '{"qr_token":"QZ-0000-0000-0000-0000-0000-0000-0000-0000"}', 'invalid_token'),
  ('no session token and no account', 'r8', 'party.create', '{}', 'invalid_token');
select is(r - 'detail', jsonb_build_object('ok', false, 'reason', expected, 'status', 'rejected'), 'apply_mutation refuses: ' || label)
  from (select label, expected, pg_temp.staff_mutation(uuid, kind, payload) r from mutation_refusals) x;
select is((select count(*)::int from public.processed_commands where command_uuid in (select uuid from mutation_refusals)), 0,
          'refused commands are not recorded as done');
select is(pg_temp.staff_call($$select public.apply_mutation('cmd-x', '00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', 'party.create', '[1]', '{}')$$) ->> 'reason',
          'invalid_payload', 'a payload that is not an object is refused');

-- An id another owner holds is answered as an id nobody holds: the answer tells nothing of the
-- other owner, and nothing of the other owner's changes.
insert into public.processed_commands (command_uuid, owner_uid, kind) values ('cmd-of-d2', '00000000-0000-0000-0000-0000000000d2', 'party.create');
create temp table foreign_ids (label text, caller text, held text, unknown text) on commit drop;
insert into foreign_ids values
  ('a command uuid another owner used', 'owner',
   $$select public.apply_mutation('cmd-of-d2', '00000000-0000-0000-0000-0000000000d1', '00000000-0000-0000-0000-0000000000d1',
                                  'party.create', '{"name":"Held","phone":""}', '{}')$$,
   $$select public.apply_mutation('cmd-nobodys', '00000000-0000-0000-0000-0000000000d1', '00000000-0000-0000-0000-0000000000d1',
                                  'party.create', '{"name":"Held","phone":""}', '{}')$$),
  ('a staff delete request for another owner''s sale', 'staff',
   $$select public.apply_mutation('cmd-del-held', '00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0',
                                  'sale.review', '{"saleId":"sale-of-d2","action":"pendingDelete","qr_token":"$TOKEN"}', '{}')$$,
   $$select public.apply_mutation('cmd-del-nobodys', '00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0',
                                  'sale.review', '{"saleId":"sale-of-nobody","action":"pendingDelete","qr_token":"$TOKEN"}', '{}')$$);
select is(answers[1], answers[2], label || ' is answered as an unknown one: ' || answers[2]::text)
  from (select label, case caller when 'owner' then array[pg_temp.owner_call(held), pg_temp.owner_call(unknown)]
                                  else array[pg_temp.staff_call(held), pg_temp.staff_call(unknown)] end as answers
          from foreign_ids) x;
select is((select row(review_status, kind)::text
             from public.sales, public.processed_commands
            where sale_id = 'sale-of-d2' and command_uuid = 'cmd-of-d2'
              and processed_commands.owner_uid = '00000000-0000-0000-0000-0000000000d2'),
          row(0, 'party.create')::text, 'the other owner''s sale and command are untouched');

-- ---------------------------------------------------------------------------------------------
-- Staff snapshot
-- ---------------------------------------------------------------------------------------------
insert into public.parties (party_id, owner_uid, name, updated_at) values
  ('party-old', '00000000-0000-0000-0000-0000000000d1', 'Old', '2024-01-01T00:00:00Z'),
  ('party-edge', '00000000-0000-0000-0000-0000000000d1', 'Edge', '2024-02-01T00:00:00Z'),
  ('party-new', '00000000-0000-0000-0000-0000000000d1', 'New', '2024-03-01T00:00:00Z');
insert into public.user_settings (owner_uid, app_name, app_lock_enabled, app_lock_hash, app_lock_kdf, app_lock_iterations,
                                 updated_at)
values ('00000000-0000-0000-0000-0000000000d1', 'Shop', true, 'HASH', 'pbkdf2-hmac-sha256', 600000, '2024-03-01T00:00:00Z');

create temp table snap on commit drop as
  select pg_temp.staff_call($$select public.pull_owner_snapshot('00000000-0000-0000-0000-0000000000d1',
                                 '2024-02-01T00:00:00.000Z', '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) as s;
select is((select array_agg(k order by k) from jsonb_object_keys(s) k),
          array['app_users', 'attendance_records', 'customer_item_prices', 'customer_payment_entries', 'customers',
                'employee_salary_months', 'employees', 'factory_expenses', 'item_edit_history', 'items', 'ok',
                'parties', 'party_balance_entries', 'payments', 'purchases', 'qr_login_tokens', 'role_permissions',
                'roles', 'sales', 'server_ts', 'stock_batches', 'stock_movements', 'user_permission_overrides',
                'user_settings'],
          'the snapshot answers ok, server_ts, the 21 lists and the settings row')
  from snap;
select is((select array_agg(e ->> 'party_id' order by e ->> 'party_id') from jsonb_array_elements(s -> 'parties') e),
          array['party-edge', 'party-new'], 'the snapshot holds rows updated at or after p_since')
  from snap;
select is((select count(*)::int from jsonb_array_elements(s -> 'qr_login_tokens') e where e ->> 'token' is not null), 0,
          'the snapshot never carries credential texts')
  from snap;
select ok((select count(*) from jsonb_array_elements(s -> 'qr_login_tokens')) > 0
          and not (s::text ~ 'token_hash|otp_hash|D1D1-D1D1'), 'the snapshot carries credential rows without any hash')
  from snap;
select is(s #>> '{user_settings,app_name}', 'Shop', 'the snapshot carries the settings row') from snap;
select ok((s ->> 'server_ts')::timestamptz = now(), 'server_ts is the transaction''s start') from snap;
select is(jsonb_typeof(s #> '{sales,0,lines}'), 'array', 'embedded lists travel as JSON arrays') from snap;
select is(pg_temp.staff_call($$select public.pull_owner_snapshot('00000000-0000-0000-0000-0000000000d1', 'yesterday-ish', '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) ->> 'reason',
          'invalid_payload', 'an unreadable p_since is refused');
select is(jsonb_array_length(pg_temp.staff_call($$select public.pull_owner_snapshot('00000000-0000-0000-0000-0000000000d1', null, '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) -> 'parties'),
          3, 'without p_since every row comes');

-- Pulls in commit order: rows written by transactions at or after the cursor; the cursor of the
-- next pull never passes a transaction still running (this one).
select is(jsonb_array_length(pg_temp.staff_call($$select public.pull_owner_changes('00000000-0000-0000-0000-0000000000d1', pg_current_xact_id()::text, '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) -> 'parties'),
          3, 'rows written by a transaction at the cursor come');
select is(jsonb_array_length(pg_temp.staff_call($$select public.pull_owner_changes('00000000-0000-0000-0000-0000000000d1', (pg_current_xact_id()::text::bigint + 1)::text, '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) -> 'parties'),
          0, 'rows written before the cursor do not');
select ok((pg_temp.staff_call($$select public.pull_owner_changes('00000000-0000-0000-0000-0000000000d1', null, '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) ->> 'cursor')::bigint
          <= pg_current_xact_id()::text::bigint, 'the next cursor is at or below every running transaction');
select is(pg_temp.staff_call($$select public.pull_owner_changes('00000000-0000-0000-0000-0000000000d1', '12; drop', '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) ->> 'reason',
          'invalid_payload', 'a cursor that is not digits is refused');

-- ---------------------------------------------------------------------------------------------
-- Staff delta
-- ---------------------------------------------------------------------------------------------
select is(pg_temp.staff_call($$select public.push_owner_delta('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN',
          '{"parties":[{"party_id":"p-delta","owner_uid":"forged","name":"Delta","phone":"1","review_status":2,
                        "pre_edit_snapshot":"{\"party_id\":\"p-delta\"}","created_at":"2024-04-01T00:00:00.000Z",
                        "updated_at":"2024-04-02T00:00:00.000Z","deleted":false,"deleted_at":null}],
            "employees":[{"employee_id":"e-1","owner_uid":"","name":"Worker","monthly_salary":30000,"is_active":true,
                          "join_date":"2024-01-01T00:00:00.000Z","updated_at":"2024-04-02T00:00:00.000Z"}],
            "attendance_records":[{"attendance_id":"a-1","employee_id":"e-1","date":"2024-03-14T19:00:00.000Z",
                                   "status":"present","updated_at":"2024-04-02T00:00:00.000Z"}],
            "employee_salary_months":[{"salary_month_id":"s-1","employee_id":"e-1","year":2024,"month":3,"monthly_salary":31000,
                                       "attendance_record_ids":["a-1"],"updated_at":"2024-04-02T00:00:00.000Z"}]}')$$),
          '{"ok": true}', 'a staff delta is stored');
select is((select row(owner_uid, name, review_status, pre_edit_snapshot, updated_at)::text from public.parties where party_id = 'p-delta'),
          row('00000000-0000-0000-0000-0000000000d1', 'Delta', 2, '{"party_id":"p-delta"}', '2024-04-02T00:00:00Z'::timestamptz)::text,
          'delta rows are stored under the owner, with the snapshot text and update time as sent');
select is((select count(*)::int from public.employees where employee_id = 'e-1' and owner_uid = '00000000-0000-0000-0000-0000000000d1'), 1,
          'an employee of the delta is stored under the owner');
select is((select date from public.attendance_records where attendance_id = 'a-1'), '2024-03-14T19:00:00Z'::timestamptz,
          'an attendance day keeps its exact instant');
select is((select attendance_record_ids from public.employee_salary_months where salary_month_id = 's-1'), '["a-1"]'::jsonb,
          'a salary month keeps its attendance ids');

-- A delta row is the staff device's own change and the backend keeps the last write it accepts,
-- whatever the clock that stamped it said; only a deleted row stays deleted. Each case sends one
-- batch row (a staff purchase changes its batch) and reads the stored batch back.
insert into public.stock_batches (batch_id, owner_uid, product_name, total_quantity, remaining_quantity, source_type,
                                  updated_at)
values ('b-delta', '00000000-0000-0000-0000-0000000000d1', 'Bolt', 10, 7, 'purchase', '2024-06-01T00:00:00Z');
create function pg_temp.batch_after_delta(p_row jsonb) returns text language plpgsql as $$
begin
  perform pg_temp.staff_call(format('select public.push_owner_delta(%L, %L, %L, %L::jsonb)',
                                    '00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0',
                                    '$TOKEN', jsonb_build_object('stock_batches', jsonb_build_array(
                                      p_row || '{"batch_id":"b-delta","product_name":"Bolt","source_type":"purchase"}'))::text));
  return (select total_quantity || case when deleted then ' (deleted)' else '' end
            from public.stock_batches where batch_id = 'b-delta');
end
$$;
select is(pg_temp.batch_after_delta('{"total_quantity":12,"remaining_quantity":9,"updated_at":"2024-05-01T00:00:00.000Z"}'),
          '12', 'delta: a change stamped before the stored row is the last write taken');
select is(pg_temp.batch_after_delta('{"total_quantity":14,"remaining_quantity":11,"updated_at":"2024-07-01T00:00:00.000Z"}'),
          '14', 'delta: so is one stamped after it');
update public.stock_batches set deleted = true, deleted_at = '2024-06-15T00:00:00Z' where batch_id = 'b-delta';
select is(pg_temp.batch_after_delta('{"total_quantity":20,"remaining_quantity":17,"updated_at":"2024-09-01T00:00:00.000Z"}'),
          '14 (deleted)', 'delta: a live copy of a deleted row is passed over, stamped after the delete or not');

insert into public.items (item_id, owner_uid, name, quantity, price) values ('item-of-d2', '00000000-0000-0000-0000-0000000000d2', 'Nut', 5, 1);
create temp table delta_refusals (label text, changes jsonb, expected text) on commit drop;
insert into delta_refusals values
  ('a row keyed to another owner', '{"parties":[{"party_id":"p-atomic","name":"Kept out"}],
                                     "items":[{"item_id":"item-of-d2","name":"Nut","quantity":0,"price":0}]}', 'owner_mismatch'),
  ('a member the delta does not carry', '{"sales":[{"sale_id":"s","pending_balance":0}]}', 'invalid_payload'),
  ('a member that is not a list', '{"parties":{"party_id":"p"}}', 'invalid_payload'),
  ('a list element that is not an object', '{"parties":["p"]}', 'invalid_payload'),
  ('a required column missing', '{"parties":[{"party_id":"p-atomic"}]}', 'invalid_payload'),
  ('a value of the wrong type', '{"parties":[{"party_id":"p-atomic","name":"X"}],"items":[{"item_id":"i","name":"I","quantity":"lots","price":1}]}', 'invalid_payload'),
  ('an unknown stock source', '{"stock_batches":[{"batch_id":"b","source_type":"Purchase"}]}', 'invalid_payload'),
  ('changes that are not an object', '[]', 'invalid_payload');
select is(r ->> 'reason', expected, 'push_owner_delta refuses ' || label)
  from (select label, expected,
               pg_temp.staff_call(format('select public.push_owner_delta(%L, %L, %L, %L::jsonb)', '00000000-0000-0000-0000-0000000000d1',
                                         'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN', changes::text)) r
          from delta_refusals) x;
select is((select count(*)::int from public.parties where party_id = 'p-atomic'), 0,
          'a refused delta stores none of its rows');
select is((select row(owner_uid, quantity)::text from public.items where item_id = 'item-of-d2'),
          row('00000000-0000-0000-0000-0000000000d2', 5::float8)::text, 'the other owner''s row is untouched');

-- ---------------------------------------------------------------------------------------------
-- Party balances
-- ---------------------------------------------------------------------------------------------
select is(pg_temp.owner_call($$select public.replace_party_balance_entries('00000000-0000-0000-0000-0000000000d1',
          '[{"owner_uid":"00000000-0000-0000-0000-0000000000d1","party_id":"p1","party_name":"p1","balance":10,"updated_at":"2024-01-01T00:00:00.000Z"},
            {"owner_uid":"00000000-0000-0000-0000-0000000000d1","party_id":"p1","party_name":"p1","balance":12,"updated_at":"2024-01-02T00:00:00.000Z"},
            {"owner_uid":"00000000-0000-0000-0000-0000000000d1","party_name":"p2","balance":-3,"updated_at":"2024-01-01T00:00:00.000Z"}]')$$),
          '{"ok": true}', 'the owner replaces the party balances');
select is((select string_agg(party_id || '=' || balance, ',' order by party_id) from public.party_balance_entries
            where owner_uid = '00000000-0000-0000-0000-0000000000d1'),
          'p1=12,p2=-3', 'one row per party, the latest wins, a missing party id comes from party_name');
select is(pg_temp.staff_call($$select public.replace_party_balance_entries_for_qr('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN',
          '[{"owner_uid":"00000000-0000-0000-0000-0000000000d1","party_id":"p3","party_name":"p3","balance":1,"updated_at":"2024-01-01T00:00:00.000Z"}]')$$),
          '{"ok": true}', 'a staff session replaces the party balances');
select is((select string_agg(party_id, ',') from public.party_balance_entries where owner_uid = '00000000-0000-0000-0000-0000000000d1'),
          'p3', 'the whole set is replaced');
select is(pg_temp.owner_call($$select public.replace_party_balance_entries('00000000-0000-0000-0000-0000000000d1', '{}')$$) ->> 'reason',
          'invalid_payload', 'balances that are not a list are refused');

-- ---------------------------------------------------------------------------------------------
-- Stock deltas
-- ---------------------------------------------------------------------------------------------
insert into public.items (item_id, owner_uid, name, quantity, price, updated_at) values
  ('bolt', '00000000-0000-0000-0000-0000000000d1', 'Bolt', 10, 1, '2024-01-01T00:00:00Z'),
  ('bolt-caps', '00000000-0000-0000-0000-0000000000d1', 'BOLT', 10, 1, '2024-01-01T00:00:00Z');
select is(pg_temp.owner_call($$select public.apply_stock_deltas('00000000-0000-0000-0000-0000000000d1',
                                 '[{"item_name":"Bolt","delta":-2},{"item_name":" Bolt ","delta":-1.5}]')$$) ->> 'ok',
          'true', 'the owner''s stock deltas are accepted');
select is((select string_agg(item_id || '=' || quantity || '@' || updated_at, ',' order by item_id) from public.items
            where item_id in ('bolt', 'bolt-caps')),
          'bolt=6.5@' || '2024-01-01T00:00:00Z'::timestamptz || ',bolt-caps=10@' || '2024-01-01T00:00:00Z'::timestamptz,
          'deltas are matched by trimmed, case-sensitive name and keep the update time');
select is(pg_temp.owner_call($$select public.apply_stock_deltas('00000000-0000-0000-0000-0000000000d1', '[{"item_name":"Bolt","delta":"-1"}]')$$) ->> 'reason',
          'invalid_payload', 'a delta that is not a number is refused');

-- ---------------------------------------------------------------------------------------------
-- Settings row and reset marker
-- ---------------------------------------------------------------------------------------------
select is(pg_temp.staff_call($$select public.upsert_owner_settings('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN',
          '{"owner_uid":"00000000-0000-0000-0000-0000000000d1","app_name":"Staff name","tax_enabled":true,"tax_percentage":17,
            "inventory_ledger_view_mode":"detail","default_sale_tab":1,"app_lock_enabled":false,"app_lock_timeout":"immediate",
            "app_lock_hash":"","app_lock_salt":"","app_lock_kdf":"","app_lock_iterations":0,"app_lock_updated_at":null,
            "app_lock_recovery_hash":"","app_lock_recovery_salt":"","updated_at":"2024-05-01T00:00:00.000Z"}')$$),
          '{"ok": true}', 'a staff settings push is accepted');
select is((select row(app_name, tax_percentage, app_lock_enabled, app_lock_hash, updated_at)::text from public.user_settings
            where owner_uid = '00000000-0000-0000-0000-0000000000d1'),
          row('Staff name', 17::float8, true, 'HASH', '2024-05-01T00:00:00Z'::timestamptz)::text,
          'a staff settings push keeps the stored app lock values');
select is(pg_temp.owner_call($$select public.upsert_owner_settings('00000000-0000-0000-0000-0000000000d1', '00000000-0000-0000-0000-0000000000d1', null,
          '{"app_lock_enabled":false,"app_lock_hash":"","updated_at":"2024-05-02T00:00:00.000Z"}')$$),
          '{"ok": true}', 'the owner''s settings push through the function is accepted');
select is((select app_lock_hash from public.user_settings where owner_uid = '00000000-0000-0000-0000-0000000000d1'), '',
          'the owner changes the app lock values');
select is(pg_temp.staff_call($$select public.upsert_owner_settings('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN',
          '{"default_sale_tab":5}')$$) ->> 'reason', 'invalid_payload', 'a settings value out of range is refused');
select is(pg_temp.staff_call($$select public.upsert_owner_settings('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN', '[]')$$) ->> 'reason',
          'invalid_payload', 'settings that are not an object are refused');
select is(pg_temp.staff_call($$select public.pull_owner_settings('00000000-0000-0000-0000-0000000000d1', '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$) #>> '{settings,app_name}',
          'Staff name', 'pull_owner_settings answers the row in "settings"');
select is(tests.staff($$select public.pull_owner_settings('00000000-0000-0000-0000-0000000000d2', 'QZ-D2D2-D2D2-D2D2-D2D2-D2D2-D2D2-D2D2-D2D2', 'nobody')$$) ->> 'reason',
          'invalid_token', 'pull_owner_settings refuses an unknown session');

select is(pg_temp.staff_call($$select public.get_owner_reset_marker('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN')$$),
          '{"ok": true, "last_reset_at": null}', 'no reset marker before the first reset');
create temp table reset_answer on commit drop as
  select pg_temp.owner_call($$select public.mark_owner_reset('00000000-0000-0000-0000-0000000000d1')$$) as a;
select ok((a ->> 'ok')::boolean and (a ->> 'last_reset_at')::timestamptz = now(), 'mark_owner_reset answers the reset time')
  from reset_answer;
select is(pg_temp.staff_call($$select public.get_owner_reset_marker('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN')$$) ->> 'last_reset_at',
          a ->> 'last_reset_at', 'staff devices read the same reset time')
  from reset_answer;
select is(pg_temp.owner_call($$select last_reset_at from public.user_meta$$)::text::timestamptz,
          (a ->> 'last_reset_at')::timestamptz, 'the owner reads the reset time from user_meta')
  from reset_answer;

-- ---------------------------------------------------------------------------------------------
-- Customer payments of a staff device: the command carries the full row, as sale.save does.
-- ---------------------------------------------------------------------------------------------
create function pg_temp.payment_payload(p_amount numeric) returns jsonb language sql as $$
  select jsonb_build_object(
    'paymentId', 'cp-1', 'customerId', 'cust-9', 'amount', p_amount,
    'customer_payment', jsonb_build_object(
      'review_status', 0, 'pending_by_user_id', null, 'pending_by_device_name', null, 'pending_at', null,
      'pre_edit_snapshot', null, 'payment_id', 'cp-1', 'owner_uid', 'forged', 'customer_id', 'cust-9',
      'customer_name', 'Bilal', 'date', '2024-06-01T00:00:00.000Z', 'amount', p_amount, 'method', 'Bank',
      'created_at', '2024-06-01T10:00:00.000Z', 'updated_at', '2024-06-01T10:00:00.000Z', 'deleted', false, 'deleted_at', null,
      'created_by_user_id', 'qr_5afe0000-0000-4000-8000-0000000000d0', 'created_by_device_id', 'dev-1',
      'created_by_device_name', 'Till', 'updated_by_user_id', 'qr_5afe0000-0000-4000-8000-0000000000d0',
      'updated_by_device_id', 'dev-1'),
    'actor', '{"user_id":"qr_5afe0000-0000-4000-8000-0000000000d0","device_id":"dev-1","device_name":"Till"}'::jsonb,
    'qr_token', '@session:QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1@')
$$;
select is(pg_temp.staff_mutation('cmd-cp-1', 'customer_payment.create', pg_temp.payment_payload(25)),
          '{"ok": true, "status": "applied"}', 'a staff customer payment is applied');
select is((select row(owner_uid, customer_name, amount, method, date, updated_at, created_by_device_name)::text
             from public.customer_payment_entries where payment_id = 'cp-1'),
          row('00000000-0000-0000-0000-0000000000d1', 'Bilal', 25::float8, 'Bank', '2024-06-01T00:00:00Z'::timestamptz,
              '2024-06-01T10:00:00Z'::timestamptz, 'Till')::text,
          'the payment is stored under the owner with its date, method, name and audit fields');
select is(pg_temp.staff_mutation('cmd-cp-1', 'customer_payment.create', pg_temp.payment_payload(25)) ->> 'status', 'duplicate',
          'the same command again is a duplicate');
select is(pg_temp.staff_mutation('cmd-cp-1', 'customer_payment.create', pg_temp.payment_payload(99)) ->> 'status', 'rejected',
          'the same uuid with another amount is refused');
select is((select amount from public.customer_payment_entries where payment_id = 'cp-1'), 25::float8, 'and changes nothing');
select is(pg_temp.staff_mutation('cmd-cp-bare', 'customer_payment.create', pg_temp.payment_payload(5) - 'customer_payment') ->> 'reason',
          'invalid_payload', 'a customer payment command without its row is refused');
select is(pg_temp.owner_call($$select public.apply_mutation('cmd-cp-owner', '00000000-0000-0000-0000-0000000000d1',
          '00000000-0000-0000-0000-0000000000d1', 'customer_payment.create', '{"paymentId":"cp-9","customerId":"cust-9","amount":5}', '{}')$$),
          '{"ok": true, "status": "applied"}', 'an owner''s customer payment command without the row is journalled (its row comes by table push)');
select is(pg_temp.staff_mutation('cmd-cp-review', 'customer_payment.review',
          '{"paymentId":"cp-1","action":"pendingDelete","actor":{"user_id":"qr_5afe0000-0000-4000-8000-0000000000d0","device_name":"Till"},
            "qr_token":"@session:QZ-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1-D1D1@"}') ->> 'status',
          'applied', 'a staff delete request for a customer payment is applied');
select is((select row(review_status, pending_by_user_id, pending_by_device_name, deleted)::text
             from public.customer_payment_entries where payment_id = 'cp-1'),
          row(1, 'qr_5afe0000-0000-4000-8000-0000000000d0', 'Till', false)::text,
          'the payment becomes a pending delete for the owner to review');
select is(pg_temp.staff_call($$select public.push_owner_delta('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN',
          '{"customer_payment_entries":[{"payment_id":"cp-2","customer_id":"cust-9","amount":7,"method":"Cash",
                                         "updated_at":"2024-06-02T00:00:00.000Z"}]}')$$),
          '{"ok": true}', 'the staff delta carries customer payments');
select is((select array_agg(e ->> 'payment_id' order by e ->> 'payment_id')
             from jsonb_array_elements(pg_temp.staff_call($$select public.pull_owner_snapshot('00000000-0000-0000-0000-0000000000d1',
                                         '2024-06-01T00:00:00.000Z', '$TOKEN', 'qr_5afe0000-0000-4000-8000-0000000000d0')$$)
                                       -> 'customer_payment_entries') e),
          array['cp-1', 'cp-2'], 'the staff snapshot carries them back');

-- ---------------------------------------------------------------------------------------------
-- Stock deltas with an idempotency key: a repeated call changes nothing.
-- ---------------------------------------------------------------------------------------------
update public.items set quantity = 10 where item_id = 'bolt';
select is(pg_temp.owner_call($$select public.apply_stock_deltas('00000000-0000-0000-0000-0000000000d1',
          '[{"item_name":"Bolt","delta":-3}]', 'sale-77')$$), '{"ok": true, "updated": 1}', 'a keyed stock delta is applied');
select is(pg_temp.owner_call($$select public.apply_stock_deltas('00000000-0000-0000-0000-0000000000d1',
          '[{"item_name":"Bolt","delta":-3}]', 'sale-77')$$), '{"ok": true, "updated": 0, "duplicate": true}',
          'the same key again answers duplicate');
select is((select quantity from public.items where item_id = 'bolt'), 7::float8, 'the repeated call took nothing more');
select is(pg_temp.owner_call($$select public.apply_stock_deltas('00000000-0000-0000-0000-0000000000d1',
          '[{"item_name":"Bolt","delta":-1}]', 'sale-78')$$) ->> 'updated', '1', 'another key is applied');
select is(pg_temp.owner_call($$select public.apply_stock_deltas('00000000-0000-0000-0000-0000000000d1',
          '[{"item_name":"Bolt","delta":-1}]', ' ')$$) ->> 'reason', 'invalid_payload', 'a blank key is refused');
select is((select quantity from public.items where item_id = 'bolt'), 6::float8, 'a refused call takes nothing');

-- ---------------------------------------------------------------------------------------------
-- Value domains: 64-bit receipt numbers; a required amount arriving as null is stored as 0.
-- ---------------------------------------------------------------------------------------------
select is(pg_temp.staff_call($$select public.push_owner_delta('00000000-0000-0000-0000-0000000000d1', 'qr_5afe0000-0000-4000-8000-0000000000d0', '$TOKEN',
          '{"purchases":[{"purchase_id":"pur-big","receipt_no":5000000000,"paid_amount":null}],
            "payments":[{"payment_id":"pay-nan","receipt_no":9007199254740991,"amount":null}]}')$$),
          '{"ok": true}', 'a delta with a 64-bit receipt number and null amounts is stored');
select is((select row(receipt_no, paid_amount)::text from public.purchases where purchase_id = 'pur-big'),
          row(5000000000::bigint, 0::float8)::text, 'the receipt number is kept whole and the null amount is 0');
select is((select row(receipt_no, amount)::text from public.payments where payment_id = 'pay-nan'),
          row(9007199254740991::bigint, 0::float8)::text, 'the largest exact JSON integer is kept');
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000d1',
          tests.insert_sql('items', '{"item_id":"item-nan","owner_uid":"00000000-0000-0000-0000-0000000000d1","name":"Nan",
                                      "quantity":null,"price":null}')), '1'::jsonb, 'an owner''s item push with null amounts is stored');
select is((select row(quantity, price)::text from public.items where item_id = 'item-nan'), row(0::float8, 0::float8)::text,
          'with both amounts 0');
select is(pg_temp.staff_mutation('cmd-sale-nan', 'sale.save',
                                 jsonb_set(pg_temp.sale_payload('sale-nan', 1), '{sale,pending_balance}', 'null')) ->> 'status',
          'applied', 'a sale with a null balance is applied');
select is((select pending_balance from public.sales where sale_id = 'sale-nan'), 0::float8, 'with the balance 0');
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000d1',
          tests.insert_sql('sales', '{"sale_id":"sale-big","owner_uid":"00000000-0000-0000-0000-0000000000d1","pending_balance":0,
                                      "receipt_no":4294967296}')), '1'::jsonb, 'an owner''s sale with a receipt number past 32 bits is stored');

-- A first push of a large shop stores tens of thousands of items in one transaction: the items' triggers
-- must not take a lock per row.
select lives_ok($$
  insert into public.items (item_id, owner_uid, name, quantity, price, updated_at)
  select 'bulk-' || n, '00000000-0000-0000-0000-0000000000d2', 'Bulk item ' || n, 1, 1, now()
    from generate_series(1, 20000) n $$,
  'tens of thousands of items of distinct names are stored in one transaction');

select * from finish();
rollback;
