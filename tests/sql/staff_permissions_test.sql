-- Staff permissions: the resolution of a user's effective keys (the same rules as the desktop
-- client's), and a staff session without rights trying every staff write path.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000b7', 'QZ-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7', 'B7B7-B7B7');

-- ---------------------------------------------------------------------------------------------
-- Resolution. Each case is a staff user with a role of the given name, links and overrides.
-- ---------------------------------------------------------------------------------------------
create temp table permission_cases (
  n int, label text, role_name text, links text[], overrides jsonb, active boolean, role_deleted boolean,
  has text[], lacks text[], total int) on commit drop;
insert into permission_cases values
  (1, 'viewer without links: its ten view keys and every module derived from them', 'viewer', '{}', '[]', true, false,
   array['parties.view', 'expenses.view', 'purchase.access', 'sales.access', 'inventory.access', 'expense.access',
         'employees.access', 'ledger.access'],
   array['parties.create', 'sales.update', 'inventory.update', 'settings.edit', 'stock_batches.view'], 16),
  (2, 'derived access keys do not widen into their modules', 'viewer', '{}', '[]', true, false,
   array['inventory.access'], array['inventory.update', 'inventory.adjust', 'employees.manage'], null),
  (3, '"Manager" without links: the 29 manager keys, widened by create', 'Manager', '{}', '[]', true, false,
   array['parties.delete', 'purchases.delete', 'sales.delete', 'customers.delete', 'payments.delete',
         'employees.delete', 'expenses.delete', 'settings.view', 'customer_payments.view'],
   array['settings.edit', 'salary.process', 'employees.manage', 'admin.manage_users'], null),
  (4, 'one link replaces the default list of the name', 'manager', '{sales.view}', '[]', true, false,
   array['sales.view', 'sales.access'], array['sales.create', 'parties.view', 'purchase.access'], 2),
  (5, 'an access key grants its whole module', 'clerk', '{sales.access}', '[]', true, false,
   array['sales.access', 'sales.view', 'sales.create', 'sales.update', 'sales.delete', 'customers.view',
         'customers.create', 'customers.update', 'customers.delete', 'customer_payments.view',
         'customer_payments.create'],
   array['parties.view'], 11),
  (6, 'denying an access key takes its module away, links included', 'manager', '{sales.access,sales.create,parties.view}',
   '[{"permission_name":"sales.access","allowed":false}]', true, false,
   array['parties.view', 'purchase.access'], array['sales.access', 'sales.create', 'sales.view', 'customers.view'], null),
  (7, 'a denied view stays denied while create still implies update and delete', 'clerk', '{parties.create}',
   '[{"permission_name":"parties.view","allowed":false}]', true, false,
   array['parties.create', 'parties.update', 'parties.delete', 'purchase.access'], array['parties.view'], 4),
  (8, 'an allowing override adds a key; an override without a name is ignored', 'clerk', '{}',
   '[{"permission_name":"expenses.create","allowed":true},{"permission_name":"","allowed":true}]', true, false,
   array['expenses.create', 'expenses.view', 'expenses.delete', 'expense.access'], array[''], 4),
  (9, 'a role of another name without links has no key', 'clerk', '{}', '[]', true, false, '{}', array['parties.view'], 0),
  (10, 'an inactive user has no key', 'viewer', '{}', '[]', false, false, '{}', array['parties.view'], 0),
  (11, 'a deleted role gives no key', 'viewer', '{}', '[]', true, true, '{}', array['parties.view'], 0),
  (12, 'payments.create implies view and delete only; customer_payments.create view only', 'clerk',
   '{payments.create,customer_payments.create}', '[]', true, false,
   array['payments.view', 'payments.delete', 'customer_payments.view'], array['payments.update', 'customer_payments.update',
   'customer_payments.delete'], null);

do $$
declare
  c record;
begin
  for c in select * from permission_cases loop
    insert into public.roles (id, owner_uid, name, deleted)
    values ('case-role-' || c.n, '00000000-0000-0000-0000-0000000000b7', c.role_name, c.role_deleted);
    insert into public.app_users (user_id, owner_uid, role_id, is_active)
    values ('qr_00000000-0000-4000-8000-0000000001' || lpad(c.n::text, 2, '0'), '00000000-0000-0000-0000-0000000000b7',
            'case-role-' || c.n, c.active);
    insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name)
    select 'case-link-' || c.n || '-' || k, '00000000-0000-0000-0000-0000000000b7', 'case-role-' || c.n, k, k
      from unnest(c.links) k;
    insert into public.user_permission_overrides (id, owner_uid, user_id, permission_name, allowed)
    select 'case-ovr-' || c.n || '-' || ord, '00000000-0000-0000-0000-0000000000b7',
           'qr_00000000-0000-4000-8000-0000000001' || lpad(c.n::text, 2, '0'), o ->> 'permission_name', (o ->> 'allowed')::boolean
      from jsonb_array_elements(c.overrides) with ordinality as x(o, ord);
  end loop;
end
$$;
-- A deleted link and a deleted override count for nothing.
insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name, deleted)
values ('case-link-dead', '00000000-0000-0000-0000-0000000000b7', 'case-role-4', 'x', 'settings.edit', true);
insert into public.user_permission_overrides (id, owner_uid, user_id, permission_name, allowed, deleted)
values ('case-ovr-dead', '00000000-0000-0000-0000-0000000000b7', 'qr_00000000-0000-4000-8000-000000000104', 'sales.view', false, true);

select ok(p @> c.has and not (p && c.lacks) and (c.total is null or cardinality(p) = c.total),
          'permissions: ' || c.label || ' (got ' || array_to_string(p, ',') || ')')
  from permission_cases c,
       lateral (select app_private.effective_permissions('00000000-0000-0000-0000-0000000000b7',
                                                         'qr_00000000-0000-4000-8000-0000000001' || lpad(c.n::text, 2, '0')) p) x
 order by c.n;
select is(cardinality(app_private.effective_permissions('00000000-0000-0000-0000-0000000000b7',
                                                        '00000000-0000-0000-0000-0000000000b7')), 50,
          'permissions: the owner without any access record holds all 50 keys');
select is(app_private.effective_permissions('00000000-0000-0000-0000-0000000000b7', 'qr_00000000-0000-4000-8000-0000000009ff'),
          '{}'::text[], 'permissions: an unknown user has no key');

-- ---------------------------------------------------------------------------------------------
-- A staff user whose role has no permission links tries every staff write path.
-- ---------------------------------------------------------------------------------------------
update public.roles set name = 'clerk' where id = 'role-00000000-0000-0000-0000-0000000000b7';
do $$ begin perform tests.staff_session('QZ-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7', 'qr_b7000000-0000-4000-8000-000000000001'); end $$;
create function pg_temp.clerk(p_sql text) returns jsonb language sql as $$
  select tests.staff(replace(replace(p_sql, '$TOKEN', '@session:QZ-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7-B7B7@'),
                             '$OWNER', '00000000-0000-0000-0000-0000000000b7'))
$$;

insert into public.customers (customer_id, owner_uid, name, updated_at)
values ('cust-1', '00000000-0000-0000-0000-0000000000b7', 'Kept', '2024-01-01T00:00:00Z');
insert into public.items (item_id, owner_uid, name, quantity, price, updated_at)
values ('item-1', '00000000-0000-0000-0000-0000000000b7', 'Bolt', 10, 2, '2024-01-01T00:00:00Z');
insert into public.sales (sale_id, owner_uid, pending_balance, updated_at)
values ('sale-1', '00000000-0000-0000-0000-0000000000b7', 5, '2024-01-01T00:00:00Z');
insert into public.party_balance_entries (owner_uid, party_id, party_name, balance)
values ('00000000-0000-0000-0000-0000000000b7', 'p1', 'p1', 40);
insert into public.user_settings (owner_uid, app_name, tax_percentage, updated_at)
values ('00000000-0000-0000-0000-0000000000b7', 'Shop', 17, '2024-01-01T00:00:00Z');

create temp table fingerprint on commit drop as
  select (select to_jsonb(c) from public.customers c where customer_id = 'cust-1') as customer,
         (select to_jsonb(i) from public.items i where item_id = 'item-1') as item,
         (select to_jsonb(s) from public.sales s where sale_id = 'sale-1') as sale,
         (select jsonb_agg(to_jsonb(b)) from public.party_balance_entries b where owner_uid = '00000000-0000-0000-0000-0000000000b7') as balances,
         (select to_jsonb(s) from public.user_settings s where owner_uid = '00000000-0000-0000-0000-0000000000b7') as settings;

-- The delta: an identical (echoed) row passes unchecked, the rows it may not change are named.
select is(pg_temp.clerk($$select public.push_owner_delta('$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', '$TOKEN',
          '{"customers":[{"customer_id":"cust-1","name":"Kept","updated_at":"2024-01-01T00:00:00Z"},
                         {"customer_id":"cust-1","name":"Kept","deleted":true,"updated_at":"2024-02-01T00:00:00Z"}],
            "items":[{"item_id":"item-1","name":"Bolt","quantity":0,"price":2,"updated_at":"2024-02-01T00:00:00Z"},
                     {"item_id":"item-new","name":"Nut","quantity":5,"price":1}]}')$$),
          '{"ok": true, "refused": [{"key": "cust-1", "table": "customers", "reason": "permission_denied"},
                                    {"key": "item-1", "table": "items", "reason": "permission_denied"},
                                    {"key": "item-new", "table": "items", "reason": "permission_denied"}]}'::jsonb,
          'a delta deleting a customer and changing items without rights names each refused row');

-- The mutations, the balances and the settings.
create temp table attacks (label text, call text, expected text) on commit drop;
insert into attacks values
  ('sale.save deleting a sale', $$select public.apply_mutation('atk-1', '$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', 'sale.save',
      '{"sale_id":"sale-1","sale":{"sale_id":"sale-1","pending_balance":5,"deleted":true},"qr_token":"$TOKEN"}')$$, 'permission_denied'),
  ('sale.save of a new sale', $$select public.apply_mutation('atk-2', '$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', 'sale.save',
      '{"sale_id":"sale-2","sale":{"sale_id":"sale-2","pending_balance":5},"qr_token":"$TOKEN"}')$$, 'permission_denied'),
  ('a delete request for a sale', $$select public.apply_mutation('atk-3', '$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', 'sale.delete',
      '{"saleId":"sale-1","qr_token":"$TOKEN"}')$$, 'permission_denied'),
  ('a customer payment', $$select public.apply_mutation('atk-4', '$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', 'customer_payment.create',
      '{"paymentId":"cp-1","customer_payment":{"payment_id":"cp-1","amount":9},"qr_token":"$TOKEN"}')$$, 'permission_denied'),
  ('a party command', $$select public.apply_mutation('atk-5', '$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', 'party.create',
      '{"name":"X","qr_token":"$TOKEN"}')$$, 'permission_denied'),
  ('emptying the party balances', $$select public.replace_party_balance_entries_for_qr('$OWNER', 'qr_b7000000-0000-4000-8000-000000000001',
      '$TOKEN', '[]')$$, 'permission_denied'),
  ('changing the tax percentage', $$select public.upsert_owner_settings('$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', '$TOKEN',
      '{"app_name":"Shop","tax_percentage":99,"updated_at":"2024-03-01T00:00:00Z"}')$$, 'permission_denied');
select is(pg_temp.clerk(call) ->> 'reason', expected, 'a staff user without rights is refused: ' || label) from attacks;

select is((select count(*)::int from public.processed_commands where command_uuid like 'atk-%'), 0,
          'refused commands are not recorded as done');
select is(row((select to_jsonb(c) from public.customers c where customer_id = 'cust-1'),
              (select to_jsonb(i) from public.items i where item_id = 'item-1'),
              (select to_jsonb(s) from public.sales s where sale_id = 'sale-1'),
              (select jsonb_agg(to_jsonb(b)) from public.party_balance_entries b where owner_uid = '00000000-0000-0000-0000-0000000000b7'),
              (select to_jsonb(s) from public.user_settings s where owner_uid = '00000000-0000-0000-0000-0000000000b7'))::text,
          (select row(customer, item, sale, balances, settings)::text from fingerprint),
          'after every refused attempt the owner''s rows are unchanged');
select is((select count(*)::int from public.items where item_id = 'item-new') + (select count(*)::int from public.sales where sale_id = 'sale-2')
          + (select count(*)::int from public.customer_payment_entries where payment_id = 'cp-1'), 0, 'no refused row was created');

-- What changes nothing needs no right: the stored balances again, the stored settings with a
-- new update time.
select is(pg_temp.clerk($$select public.replace_party_balance_entries_for_qr('$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', '$TOKEN',
          '[{"party_id":"p1","party_name":"p1","balance":40,"updated_at":"2024-05-01T00:00:00Z"}]')$$),
          '{"ok": true}', 'the stored balances sent again pass without a right');
select is(pg_temp.clerk($$select public.upsert_owner_settings('$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', '$TOKEN',
          '{"app_name":"Shop","tax_percentage":17,"updated_at":"2024-05-01T00:00:00Z"}')$$),
          '{"ok": true}', 'the stored settings sent again pass without a right');

-- With one right the same delta stores what that right covers and still names the rest.
insert into public.user_permission_overrides (id, owner_uid, user_id, permission_name, allowed)
values ('ovr-cust', '00000000-0000-0000-0000-0000000000b7', 'qr_b7000000-0000-4000-8000-000000000001', 'customers.delete', true);
select is(pg_temp.clerk($$select public.push_owner_delta('$OWNER', 'qr_b7000000-0000-4000-8000-000000000001', '$TOKEN',
          '{"customers":[{"customer_id":"cust-1","name":"Kept","review_status":1,"updated_at":"2024-02-01T00:00:00Z"}],
            "items":[{"item_id":"item-1","name":"Bolt","quantity":0,"price":2,"updated_at":"2024-02-01T00:00:00Z"}]}')$$),
          '{"ok": true, "refused": [{"key": "item-1", "table": "items", "reason": "permission_denied"}]}'::jsonb,
          'with customers.delete the delete request is stored and the item is still refused');
select is((select row(review_status, deleted)::text from public.customers where customer_id = 'cust-1'), row(1, false)::text,
          'the permitted delete request is stored, for the owner to decide');
select is((select quantity from public.items where item_id = 'item-1'), 10::float8, 'the refused item is untouched');

select * from finish();
rollback;
