-- The cap of a one-time code's life, and what a staff user's rights let it write and read.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000c1', 'QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1', 'C1C1-C1C1');
select tests.seed_owner('00000000-0000-0000-0000-0000000000c2', 'QZ-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2', 'C2C2-C2C2');

-- ---------------------------------------------------------------------------------------------
-- The 60-minute cap holds on every insert and update: a row published as a QR credential with a
-- far expiry does not become a one-time code.
-- ---------------------------------------------------------------------------------------------
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c2',
                          tests.insert_sql('qr_login_tokens', jsonb_build_object('token_id', id, 'token', token)
                                           || '{"owner_uid":"00000000-0000-0000-0000-0000000000c2","credential_type":"qr",
                                               "expires_at":"2100-01-01T00:00:00Z","max_uses":5}')),
          '1', 'a QR credential with a far expiry is published: ' || id)
  from (values ('far-qr', 'QZ-FAFA-FAFA-FAFA-FAFA-FAFA-FAFA-FAFA-FAFA'),
               ('far-qr-2', 'QZ-FBFB-FBFB-FBFB-FBFB-FBFB-FBFB-FBFB-FBFB')) v(id, token);
create temp table cap_cases (label text, token_id text, change text) on commit drop;
insert into cap_cases values
  ('an upsert turning a far QR credential into a code', 'far-qr',
   tests.insert_sql('qr_login_tokens', '{"token_id":"far-qr","owner_uid":"00000000-0000-0000-0000-0000000000c2",
                    "credential_type":"otp"}',
                    'on conflict (token_id) do update set credential_type = excluded.credential_type')),
  ('an update of the kind alone', 'far-qr-2', $$update public.qr_login_tokens set credential_type = 'otp' where token_id = 'far-qr-2'$$),
  ('an update moving a code''s expiry out', 'otp-00000000-0000-0000-0000-0000000000c2',
   $$update public.qr_login_tokens set expires_at = '2100-01-01', max_uses = 9
      where token_id = 'otp-00000000-0000-0000-0000-0000000000c2'$$),
  ('an insert of a code row with a far expiry', 'far-otp',
   tests.insert_sql('qr_login_tokens', '{"token_id":"far-otp","owner_uid":"00000000-0000-0000-0000-0000000000c2",
                    "credential_type":"otp","expires_at":"2100-01-01T00:00:00Z"}'));
create temp table cap_results on commit drop as
  select c.label, c.token_id, tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c2', c.change) as r
    from cap_cases c;
select ok(not (r ? 'error') and not exists (
            select 1 from public.qr_login_tokens t
             where t.token_id = c.token_id and t.credential_type = 'otp'
               and (t.expires_at > now() + interval '60 minutes' or t.max_uses <> 1)),
          'code cap holds: ' || label || ' (' || r::text || ')')
  from cap_results c;

-- ---------------------------------------------------------------------------------------------
-- Staff users of owner C1, one per role, each with a session.
-- ---------------------------------------------------------------------------------------------
insert into public.roles (id, owner_uid, name) values
  ('r-viewer', '00000000-0000-0000-0000-0000000000c1', 'viewer'),
  ('r-manager', '00000000-0000-0000-0000-0000000000c1', 'manager'),
  ('r-none', '00000000-0000-0000-0000-0000000000c1', 'clerk'),
  ('r-purchase-view', '00000000-0000-0000-0000-0000000000c1', 'buyer'),
  ('r-inventory', '00000000-0000-0000-0000-0000000000c1', 'stock keeper'),
  ('r-sales-view', '00000000-0000-0000-0000-0000000000c1', 'seller'),
  ('r-users', '00000000-0000-0000-0000-0000000000c1', 'user admin');
insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name)
select 'link-' || r || '-' || k, '00000000-0000-0000-0000-0000000000c1', r, k, k
  from (values ('r-purchase-view', 'purchases.view'), ('r-inventory', 'inventory.access'),
               ('r-sales-view', 'sales.view'), ('r-users', 'settings.manage_users')) l(r, k);

create temp table staff_users (n int, role_id text, user_id text, token text) on commit drop;
insert into staff_users
select n, r, 'qr_c1000000-0000-4000-8000-00000000000' || n, 'QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-000' || n
  from (values (1, 'r-viewer'), (2, 'r-manager'), (3, 'r-none'), (4, 'r-purchase-view'), (5, 'r-inventory'),
               (6, 'r-sales-view'), (7, 'r-users')) v(n, r);
insert into public.qr_login_tokens (token_id, owner_uid, token, role_id, expires_at, max_uses, credential_type)
select 'cred-' || n, '00000000-0000-0000-0000-0000000000c1', token, role_id, now() + interval '1 day', 1, 'qr'
  from staff_users;
do $$
declare
  u record;
begin
  for u in select * from staff_users loop
    perform tests.staff_session(u.token, u.user_id);
  end loop;
end
$$;
create function pg_temp.as_staff(p_role text, p_sql text) returns jsonb language sql as $$
  select tests.staff(replace(replace(replace(p_sql, '$TOKEN', '@session:' || u.token || '@'), '$USER', u.user_id),
                             '$OWNER', '00000000-0000-0000-0000-0000000000c1'))
    from staff_users u where u.role_id = p_role
$$;

-- ---------------------------------------------------------------------------------------------
-- Writes: roles x tables x operations. Each role lists the changes it may make; every other
-- change of these tables is refused. Module access derived from view keys allows none.
-- ---------------------------------------------------------------------------------------------
create temp table write_rights (role_id text, allowed text[]) on commit drop;
insert into write_rights values
  ('r-viewer', '{}'),
  ('r-none', '{}'),
  ('r-purchase-view', '{}'),
  ('r-sales-view', '{}'),
  ('r-users', '{}'),
  ('r-inventory', array['items.create', 'items.update', 'items.delete', 'stock_batches.create', 'stock_batches.update',
                        'stock_batches.delete', 'stock_movements.create', 'stock_movements.update', 'stock_movements.delete',
                        'item_edit_history.create', 'item_edit_history.update', 'item_edit_history.delete']),
  ('r-manager', array['parties.create', 'parties.update', 'parties.delete', 'customers.create', 'customers.update',
                      'customers.delete', 'employees.create', 'employees.update', 'employees.delete',
                      'items.create', 'items.update', 'items.delete', 'stock_batches.create', 'stock_batches.update',
                      'stock_batches.delete', 'stock_movements.create', 'stock_movements.update', 'stock_movements.delete',
                      'item_edit_history.create', 'item_edit_history.update', 'item_edit_history.delete']);
select is((select coalesce(array_agg(t || '.' || a order by t, a), '{}')
             from unnest(array['parties', 'customers', 'employees', 'items', 'stock_batches', 'stock_movements',
                               'item_edit_history', 'employee_salary_months', 'user_settings']) t,
                  unnest(array['create', 'update', 'delete']) a
            where app_private.may_write(jsonb_build_object('ok', true, 'staff', true, 'owner_uid', '00000000-0000-0000-0000-0000000000c1',
                                                           'user_id', u.user_id),
                                        app_private.write_keys(t, a))),
          (select coalesce(array_agg(x order by split_part(x, '.', 1), split_part(x, '.', 2)), '{}') from unnest(w.allowed) x),
          'writes of ' || w.role_id)
  from write_rights w join staff_users u using (role_id)
 order by w.role_id;

-- The reproduction: a viewer's delta sets an item's quantity to 0 and its price to 0.01.
insert into public.items (item_id, owner_uid, name, quantity, price, updated_at)
values ('item-c1', '00000000-0000-0000-0000-0000000000c1', 'Bolt', 10, 2, '2024-01-01T00:00:00Z');
select is(pg_temp.as_staff('r-viewer', $$select public.push_owner_delta('$OWNER', '$USER', '$TOKEN',
            '{"items":[{"item_id":"item-c1","name":"Bolt","quantity":0,"price":0.01,"updated_at":"2024-02-01T00:00:00Z"}],
              "stock_batches":[{"batch_id":"b-new","item_id":"item-c1","quantity":5}]}')$$) -> 'refused',
          '[{"key": "item-c1", "table": "items", "reason": "permission_denied"},
            {"key": "b-new", "table": "stock_batches", "reason": "permission_denied"}]'::jsonb,
          'a viewer''s delta changing an item and adding a batch is refused row by row');
select is((select row(quantity, price)::text from public.items where item_id = 'item-c1'), row(10::float8, 2::float8)::text,
          'the viewer did not change the item');
select is(pg_temp.as_staff('r-viewer', $$select public.apply_mutation('viewer-item', '$OWNER', '$USER', 'inventory.item.update',
            '{"qr_token":"$TOKEN","item":{"item_id":"item-c1","quantity":0}}')$$) ->> 'reason',
          'permission_denied', 'a viewer''s item command is refused');
select is(pg_temp.as_staff('r-inventory', $$select public.push_owner_delta('$OWNER', '$USER', '$TOKEN',
            '{"items":[{"item_id":"item-c1","name":"Bolt","quantity":7,"price":2,"updated_at":"2024-02-01T00:00:00Z"}]}')$$),
          '{"ok": true}', 'inventory access granted explicitly still writes items');

-- ---------------------------------------------------------------------------------------------
-- Reads: what each role's snapshot holds.
-- ---------------------------------------------------------------------------------------------
insert into public.parties (party_id, owner_uid, name) values ('party-c1', '00000000-0000-0000-0000-0000000000c1', 'Mill');
insert into public.customers (customer_id, owner_uid, name) values ('cust-c1', '00000000-0000-0000-0000-0000000000c1', 'Ali');
insert into public.factory_expenses (factory_expense_id, owner_uid) values ('fe-c1', '00000000-0000-0000-0000-0000000000c1');
insert into public.employees (employee_id, owner_uid, name) values ('emp-c1', '00000000-0000-0000-0000-0000000000c1', 'Bilal');
insert into public.user_permission_overrides (id, owner_uid, user_id, permission_name, allowed)
values ('ovr-viewer', '00000000-0000-0000-0000-0000000000c1', 'qr_c1000000-0000-4000-8000-000000000001', 'expenses.view', true),
       ('ovr-manager', '00000000-0000-0000-0000-0000000000c1', 'qr_c1000000-0000-4000-8000-000000000002', 'salary.view', true);
insert into public.user_settings (owner_uid, app_name) values ('00000000-0000-0000-0000-0000000000c1', 'Shop');

create temp table read_rights (role_id text, lists text[], users text, roles text, overrides text, credentials boolean,
                               settings boolean) on commit drop;
-- users/roles/overrides: 'own' (only the caller's own records) or 'all'.
insert into read_rights values
  ('r-none', '{}', 'own', 'own', 'own', false, false),
  ('r-viewer', array['customers', 'employees', 'factory_expenses', 'items', 'parties'], 'own', 'own', 'own', false, true),
  ('r-purchase-view', array['items', 'parties'], 'own', 'own', 'own', false, true),
  ('r-sales-view', array['customers', 'items'], 'own', 'own', 'own', false, true),
  ('r-inventory', array['items'], 'own', 'own', 'own', false, true),
  ('r-users', '{}', 'all', 'all', 'all', true, true);
-- Both pulls a staff device may make: the full snapshot and the changes since a cursor (here from
-- the start).
create temp table snapshots on commit drop as
  select r.role_id || ' by ' || p.pull as role_id, r.lists, r.users, r.roles, r.overrides, r.credentials,
         r.settings, r.role_id as own_role, u.user_id,
         pg_temp.as_staff(r.role_id, format('select public.%s(''$OWNER'', null, ''$TOKEN'', ''$USER'')', p.pull)) as s
    from read_rights r join staff_users u using (role_id)
         cross join (values ('pull_owner_snapshot'), ('pull_owner_changes')) p(pull);
select is((select coalesce(array_agg(k order by k), '{}') from jsonb_each(s) x(k, v)
            where k in ('parties', 'customers', 'items', 'factory_expenses', 'employees')
              and jsonb_typeof(v) = 'array' and v <> '[]'::jsonb),
          lists, 'snapshot of ' || role_id || ': the business lists its rights cover')
  from snapshots;
select is(case when (select bool_and(e ->> 'user_id' = user_id) from jsonb_array_elements(s -> 'app_users') e) then 'own'
               else 'all' end
          || '/' || case when (select bool_and(e ->> 'id' = own_role) from jsonb_array_elements(s -> 'roles') e) then 'own'
                         else 'all' end
          || '/' || case when (select coalesce(bool_and(e ->> 'user_id' = user_id), true)
                                 from jsonb_array_elements(s -> 'user_permission_overrides') e)
                              and (select coalesce(bool_and(e ->> 'role_id' = own_role), true)
                                     from jsonb_array_elements(s -> 'role_permissions') e) then 'own' else 'all' end,
          users || '/' || roles || '/' || overrides,
          'snapshot of ' || role_id || ': users/roles/links and overrides')
  from snapshots;
select ok((select count(*) from jsonb_array_elements(s -> 'app_users') e where e ->> 'user_id' = user_id) = 1
          and (select count(*) from jsonb_array_elements(s -> 'roles') e where e ->> 'id' = own_role) = 1,
          'snapshot of ' || role_id || ': its own user and role are always there')
  from snapshots;
select is(jsonb_array_length(s -> 'qr_login_tokens') > 0, credentials, 'snapshot of ' || role_id || ': credential rows')
  from snapshots;
select is(not (s::text ~ '@example.com'), not credentials, 'snapshot of ' || role_id || ': other users'' e-mail addresses')
  from snapshots;
select is(jsonb_typeof(s -> 'user_settings') = 'object', settings, 'snapshot of ' || role_id || ': the settings row')
  from snapshots;
select is(jsonb_typeof(pg_temp.as_staff(role_id, $$select public.pull_owner_settings('$OWNER', '$TOKEN', '$USER')$$) -> 'settings') = 'object',
          settings, 'settings pull of ' || role_id)
  from read_rights;
select is((select count(*)::int from jsonb_each(tests.owner('00000000-0000-0000-0000-0000000000c1',
             format('select public.%s(''00000000-0000-0000-0000-0000000000c1'', null, null, null)', pull))) x(k, v)
            where jsonb_typeof(v) = 'array' and v <> '[]'::jsonb), 10,
          'the owner''s ' || pull || ' holds every non-empty list')
  from (values ('pull_owner_snapshot'), ('pull_owner_changes')) p(pull);

-- A change of an access row reaches a staff user's realtime channel exactly when the same user's
-- pull of changes holds the row: the gateway asks public.realtime_staff_reads, which follows the
-- pulls' rule.
create temp table access_rows on commit drop as
  select 'roles' as tbl, x.id as key, to_jsonb(x) as r from public.roles x
   where x.owner_uid = '00000000-0000-0000-0000-0000000000c1'
  union all
  select 'role_permissions', x.id, to_jsonb(x) from public.role_permissions x
   where x.owner_uid = '00000000-0000-0000-0000-0000000000c1'
  union all
  select 'user_permission_overrides', x.id, to_jsonb(x) from public.user_permission_overrides x
   where x.owner_uid = '00000000-0000-0000-0000-0000000000c1'
  union all
  select 'app_users', x.user_id, to_jsonb(x) from public.app_users x
   where x.owner_uid = '00000000-0000-0000-0000-0000000000c1'
  union all
  select 'user_settings', x.owner_uid, to_jsonb(x) from public.user_settings x
   where x.owner_uid = '00000000-0000-0000-0000-0000000000c1';
select is(array(select a.tbl || ' ' || a.key || ': heard ' || heard || ', pulled ' || pulled
                  from (select a.tbl, a.key,
                               public.realtime_staff_reads('00000000-0000-0000-0000-0000000000c1', s.user_id, a.tbl,
                                                           a.r, null) as heard,
                               case when a.tbl = 'user_settings' then jsonb_typeof(s.s -> 'user_settings') = 'object'
                                    else exists (select 1 from jsonb_array_elements(s.s -> a.tbl) e
                                                  where e ->> (case a.tbl when 'app_users' then 'user_id' else 'id' end)
                                                        = a.key) end as pulled
                          from access_rows a) a
                 where heard is distinct from pulled),
          '{}', 'realtime of ' || s.role_id || ': an access row is heard exactly when it is pulled')
  from snapshots s
 where s.role_id like '%by pull_owner_changes';
select ok(not public.realtime_staff_reads('00000000-0000-0000-0000-0000000000c1', u.user_id, 'app_users',
                                          (select to_jsonb(x) from public.app_users x where x.user_id = o.user_id),
                                          (select to_jsonb(x) from public.app_users x where x.user_id = u.user_id)),
          'an update is heard only when both its rows may be read')
  from staff_users u, staff_users o
 where u.role_id = 'r-none' and o.role_id = 'r-viewer';

select * from finish();
rollback;
