-- Staff permissions. A staff device's own gates are no security boundary, so every write a staff
-- session makes is checked here against the user's effective permission keys, resolved by the
-- same rules the desktop client applies when it builds its permission set:
--   granted  = the names of the role's live permission links; when the role has no link at all,
--              the default list of the role's lower-case name (admin, manager, viewer);
--              plus every live override that allows a key;
--   denied   = every live override that denies a key;
--   effective = granted + the keys implied by "<resource>.create" (view, update, delete)
--              + the module access keys that granted keys enter
--              + the whole module of every access key granted explicitly;
--   removed  = denied + the whole module of every access key denied; removed keys are taken out.
-- A missing, deleted or inactive user, or a missing or deleted role, has no key at all. The owner
-- has every key.

-- The 44 operation keys.
create or replace function app_private.operation_keys() returns text[]
language sql immutable as $$
  select array[
    'parties.view', 'parties.create', 'parties.update', 'parties.delete',
    'purchases.view', 'purchases.create', 'purchases.update', 'purchases.delete',
    'sales.view', 'sales.create', 'sales.update', 'sales.delete',
    'customers.view', 'customers.create', 'customers.update', 'customers.delete',
    'payments.view', 'payments.create', 'payments.delete',
    'customer_payments.view', 'customer_payments.create',
    'employees.view', 'employees.create', 'employees.update', 'employees.delete', 'employees.manage',
    'attendance.view', 'attendance.mark',
    'salary.view', 'salary.process',
    'inventory.view', 'inventory.update', 'inventory.adjust',
    'stock_batches.view',
    'expenses.view', 'expenses.create', 'expenses.delete',
    'settings.view', 'settings.edit', 'settings.manage_users', 'settings.manage_roles',
    'admin.manage_users', 'admin.manage_roles', 'admin.view_audit_logs']
$$;

-- The six business modules: an access key grants the whole module; holding any key of a module
-- derives its access key.
create or replace function app_private.permission_modules() returns table (access_key text, keys text[])
language sql immutable as $$
  values
    ('purchase.access', array['parties.view', 'parties.create', 'parties.update', 'parties.delete',
                              'purchases.view', 'purchases.create', 'purchases.update', 'purchases.delete',
                              'payments.view', 'payments.create', 'payments.delete']),
    ('sales.access', array['sales.view', 'sales.create', 'sales.update', 'sales.delete',
                           'customers.view', 'customers.create', 'customers.update', 'customers.delete',
                           'customer_payments.view', 'customer_payments.create']),
    ('inventory.access', array['inventory.view', 'inventory.update', 'inventory.adjust', 'stock_batches.view']),
    ('expense.access', array['expenses.view', 'expenses.create', 'expenses.delete']),
    ('employees.access', array['employees.view', 'employees.create', 'employees.update', 'employees.delete',
                               'employees.manage', 'attendance.view', 'attendance.mark', 'salary.view',
                               'salary.process']),
    ('ledger.access', array['inventory.view', 'stock_batches.view'])
$$;

create or replace function app_private.full_permission_keys() returns text[]
language sql immutable as $$
  select array['purchase.access', 'sales.access', 'inventory.access', 'expense.access', 'employees.access',
               'ledger.access'] || app_private.operation_keys()
$$;

-- Keys of a role that has no permission links, by its lower-case name.
create or replace function app_private.default_role_keys(p_name text) returns text[]
language sql immutable as $$
  select case p_name
    when 'admin' then app_private.full_permission_keys()
    when 'manager' then array[
      'parties.view', 'parties.create', 'parties.update', 'purchases.view', 'purchases.create', 'purchases.update',
      'sales.view', 'sales.create', 'sales.update', 'customers.view', 'customers.create', 'customers.update',
      'payments.view', 'payments.create', 'customer_payments.view', 'customer_payments.create',
      'employees.view', 'employees.create', 'employees.update', 'attendance.view', 'attendance.mark', 'salary.view',
      'inventory.view', 'inventory.update', 'inventory.adjust', 'stock_batches.view', 'expenses.view',
      'expenses.create', 'settings.view']
    when 'viewer' then array[
      'parties.view', 'purchases.view', 'sales.view', 'customers.view', 'payments.view', 'customer_payments.view',
      'employees.view', 'attendance.view', 'inventory.view', 'expenses.view']
    else '{}'::text[]
  end
$$;

-- The whole modules of the access keys among p_keys (each access key with its module's keys).
create or replace function app_private.expand_module_accesses(p_keys text[]) returns text[]
language sql immutable as $$
  select coalesce(array_agg(distinct k), '{}')
    from app_private.permission_modules() m, unnest(array[m.access_key] || m.keys) k
   where m.access_key = any (p_keys)
$$;

-- The effective keys from granted and denied keys (see the head of this file).
create or replace function app_private.resolve_permissions(p_granted text[], p_denied text[]) returns text[]
language sql immutable as $$
  with effective(k) as (
    select unnest(p_granted)
    union
    -- "<resource>.create" implies view, update and delete of the resource where such keys exist.
    select r || '.' || a
      from (select left(g, -length('.create')) as r from unnest(p_granted) g where g like '%.create') c,
           unnest(array['view', 'update', 'delete']) a
     where c.r <> '' and (c.r || '.' || a) = any (app_private.operation_keys())
    union
    select m.access_key from app_private.permission_modules() m where m.keys && p_granted
    union
    select unnest(app_private.expand_module_accesses(p_granted))),
  removed(k) as (
    select unnest(p_denied)
    union
    select unnest(app_private.expand_module_accesses(p_denied)))
  select coalesce(array_agg(k order by k), '{}') from (select k from effective except select k from removed) e
$$;

-- The effective permission keys of a user of an owner, sorted.
create or replace function app_private.effective_permissions(p_owner_uid text, p_user_id text) returns text[]
language plpgsql stable security definer set search_path = '' as $$
declare
  u public.app_users%rowtype;
  r public.roles%rowtype;
  v_granted text[];
  v_denied text[];
begin
  if p_user_id is not null and p_user_id = p_owner_uid then
    return (select array_agg(k order by k) from unnest(app_private.full_permission_keys()) k);
  end if;
  select * into u from public.app_users where user_id = p_user_id and owner_uid = p_owner_uid;
  if not found or u.deleted or not u.is_active then
    return '{}';
  end if;
  select * into r from public.roles where id = u.role_id and owner_uid = p_owner_uid;
  if not found or r.deleted then
    return '{}';
  end if;
  v_granted := array(select distinct rp.permission_name from public.role_permissions rp
                      where rp.owner_uid = p_owner_uid and rp.role_id = r.id and not rp.deleted
                        and coalesce(rp.permission_name, '') <> '');
  if cardinality(v_granted) = 0 and lower(coalesce(r.name, '')) <> '' then
    v_granted := app_private.default_role_keys(lower(r.name));
  end if;
  v_granted := v_granted || array(select o.permission_name from public.user_permission_overrides o
                                   where o.owner_uid = p_owner_uid and o.user_id = p_user_id and not o.deleted
                                     and coalesce(o.permission_name, '') <> '' and o.allowed);
  v_denied := array(select o.permission_name from public.user_permission_overrides o
                     where o.owner_uid = p_owner_uid and o.user_id = p_user_id and not o.deleted
                       and coalesce(o.permission_name, '') <> '' and not o.allowed);
  return app_private.resolve_permissions(v_granted, v_denied);
end
$$;

-- The keys of which a staff user needs at least one to make a change of the given kind
-- ('create', 'update' or 'delete'; a delete request for review counts as a delete) to a row of a
-- table. Items and stock follow the same keys that decide whether a staff device sends them.
create or replace function app_private.write_keys(p_table text, p_action text) returns text[]
language sql immutable as $$
  select case
    when p_table in ('parties', 'customers', 'purchases', 'sales') then
      array[(case p_table when 'parties' then 'parties' when 'customers' then 'customers'
                          when 'purchases' then 'purchases' else 'sales' end) || '.' || p_action]
    when p_table = 'payments' then
      case p_action when 'delete' then array['payments.delete'] else array['payments.create'] end
    when p_table = 'factory_expenses' then
      case p_action when 'delete' then array['expenses.delete'] else array['expenses.create'] end
    when p_table = 'customer_payment_entries' then array['customer_payments.create']
    when p_table = 'employees' then array['employees.' || p_action, 'employees.manage']
    when p_table = 'attendance_records' then array['attendance.mark']
    when p_table = 'employee_salary_months' then array['salary.process']
    when p_table in ('items', 'stock_batches', 'stock_movements', 'item_edit_history') then
      array['purchase.access', 'purchases.create', 'purchases.update', 'purchases.delete',
            'inventory.access', 'inventory.update', 'inventory.adjust']
    -- The cached party balances follow purchases and payments.
    when p_table = 'party_balance_entries' then
      array['parties.create', 'parties.update', 'parties.delete', 'purchases.create', 'purchases.update',
            'purchases.delete', 'payments.create', 'payments.delete']
    when p_table = 'user_settings' then array['settings.edit']
    else '{}'::text[]
  end
$$;

-- The keys a staff command of a kind needs (one of them). Commands that carry a row (sale.save,
-- customer_payment.create) are checked row by row instead.
create or replace function app_private.mutation_keys(p_kind text) returns text[]
language sql immutable as $$
  select case p_kind
    when 'sale.delete' then array['sales.delete']
    when 'sale.review' then array['sales.delete']
    when 'purchase.save' then array['purchases.create', 'purchases.update']
    when 'purchase.inventory.apply_line' then array['purchases.create', 'purchases.update']
    when 'purchase.delete' then array['purchases.delete']
    when 'purchase.review' then array['purchases.delete']
    when 'payment.save' then array['payments.create']
    when 'payment.delete' then array['payments.delete']
    when 'payment.review' then array['payments.delete']
    when 'party.create' then array['parties.create']
    when 'party.update' then array['parties.update']
    when 'party.delete' then array['parties.delete']
    when 'party.review' then array['parties.delete']
    when 'customer.create' then array['customers.create']
    when 'customer.retail.create' then array['customers.create']
    when 'customer.update' then array['customers.update']
    when 'customer.delete' then array['customers.delete']
    when 'customer.review' then array['customers.delete']
    when 'customer_payment.review' then array['customer_payments.create']
    when 'expense.review' then array['expenses.delete']
    else app_private.write_keys('items', 'update')  -- inventory.item.*
  end
$$;

-- Compares a row a caller sends with the stored row of the same key and tells what the row would
-- do: 'unchanged' (every column the row carries already holds that value), 'create', 'update'
-- or 'delete' (the row deletes, or asks for the deletion of, a live row). A key that belongs to
-- another owner raises MV001. Table and key names come from this schema's own functions only.
create or replace function app_private.row_change(p_table text, p_key_column text, p_owner_uid text, p_row jsonb)
returns text language plpgsql stable security definer set search_path = '' as $$
declare
  v_stored jsonb;
  v_merged jsonb;
begin
  execute format('select to_jsonb(t) from public.%I t where t.%I = $1', p_table, p_key_column)
    into v_stored using p_row ->> p_key_column;
  if v_stored is null then
    return 'create';
  end if;
  if v_stored ->> 'owner_uid' is distinct from p_owner_uid then
    perform app_private.raise_owner_mismatch(p_table, p_row ->> p_key_column);
  end if;
  execute format('select to_jsonb(jsonb_populate_record(null::public.%1$I, $1 || $2))', p_table)
    into v_merged using v_stored, p_row || jsonb_build_object('owner_uid', p_owner_uid);
  if v_merged = v_stored then
    return 'unchanged';
  end if;
  if (coalesce((v_merged ->> 'deleted')::boolean, false) and not coalesce((v_stored ->> 'deleted')::boolean, false))
     or (v_merged ->> 'review_status' = '1' and v_stored ->> 'review_status' is distinct from '1') then
    return 'delete';
  end if;
  return 'update';
end
$$;

-- Whether a caller (from app_private.authorize) may make a change: owners always, staff users
-- when they hold one of the keys.
create or replace function app_private.may_write(p_auth jsonb, p_keys text[]) returns boolean
language sql stable security definer set search_path = '' as $$
  select not coalesce((p_auth ->> 'staff')::boolean, false)
      or app_private.effective_permissions(p_auth ->> 'owner_uid', p_auth ->> 'user_id') && p_keys
$$;
