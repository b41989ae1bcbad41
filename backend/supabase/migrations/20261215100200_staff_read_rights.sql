-- Staff reads follow the user's read rights. A staff session reads a business table when it may
-- open a module that shows the table's rows (the module access keys, which any key of the module
-- derives). Of the access records it reads its own user, role, role links and overrides, which its
-- device needs to build its permission set; the other users (with their e-mail addresses) and the
-- credential rows only with the user-management right, the other roles, links and overrides with
-- the user- or role-management right. The settings row goes to a user holding any key at all.
-- The owner reads everything.

-- The keys of which a staff user needs one to read a table's rows.
create or replace function app_private.read_keys(p_table text) returns text[]
language sql immutable as $$
  select case
    when p_table in ('parties', 'purchases', 'payments', 'party_balance_entries') then array['purchase.access']
    when p_table in ('customers', 'sales', 'customer_payment_entries', 'customer_item_prices') then array['sales.access']
    -- Sales and purchases pick items and take stock; the inventory and the ledger show them.
    when p_table in ('items', 'stock_batches', 'stock_movements') then
      array['inventory.access', 'ledger.access', 'purchase.access', 'sales.access']
    when p_table = 'item_edit_history' then array['inventory.access', 'ledger.access']
    when p_table = 'factory_expenses' then array['expense.access']
    when p_table in ('employees', 'attendance_records', 'employee_salary_months') then array['employees.access']
    else '{}'::text[]
  end
$$;

create or replace function app_private.manage_users_keys() returns text[]
language sql immutable as $$ select array['settings.manage_users', 'admin.manage_users'] $$;

create or replace function app_private.manage_access_keys() returns text[]
language sql immutable as $$
  select array['settings.manage_users', 'admin.manage_users', 'settings.manage_roles', 'admin.manage_roles']
$$;

-- The rows of an owner's table changed at or after p_since whose p_column is one of p_values
-- (every row when p_values is null).
create or replace function app_private.rows_since(p_table text, p_owner_uid text, p_since timestamptz,
                                                  p_column text, p_values text[]) returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  v jsonb;
begin
  execute format('select coalesce(jsonb_agg(to_jsonb(t)), ''[]''::jsonb) from public.%I t
                   where t.owner_uid = $1 and t.updated_at >= $2 and ($3::text[] is null or t.%I = any ($3))',
                 p_table, p_column)
    into v using p_owner_uid, p_since, p_values;
  return v;
end
$$;

-- Everything of the owner changed at or after p_since that the caller may read.
create or replace function public.pull_owner_snapshot(p_owner_uid text, p_since text, p_token text default null,
                                                      p_token_user_id text default null)
returns jsonb language plpgsql security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
  v_staff boolean;
  v_keys text[];
  v_user text;
  v_role text;
  v_users text[];
  v_roles text[];
  v_since timestamptz;
  v_answer jsonb;
  t text;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  begin
    v_since := coalesce(app_private.parse_instant(p_since), '-infinity');
  exception when others then
    return app_private.refusal('invalid_payload');
  end;
  v_staff := (v_auth ->> 'staff')::boolean;
  if v_staff then
    v_user := v_auth ->> 'user_id';
    v_keys := app_private.effective_permissions(p_owner_uid, v_user);
    v_role := (select u.role_id from public.app_users u where u.user_id = v_user and u.owner_uid = p_owner_uid);
    -- null: every row; otherwise only the caller's own.
    v_users := case when v_keys && app_private.manage_access_keys() then null else array[v_user] end;
    v_roles := case when v_keys && app_private.manage_access_keys() then null else array[coalesce(v_role, '')] end;
  end if;
  v_answer := jsonb_build_object('ok', true, 'server_ts', app_private.iso(now()));
  foreach t in array array['parties', 'customers', 'items', 'purchases', 'sales', 'payments', 'factory_expenses',
                           'customer_payment_entries', 'employees', 'attendance_records', 'employee_salary_months',
                           'stock_batches', 'stock_movements', 'customer_item_prices', 'item_edit_history',
                           'party_balance_entries'] loop
    v_answer := v_answer || jsonb_build_object(t,
      case when not v_staff or v_keys && app_private.read_keys(t) then app_private.rows_since(t, p_owner_uid, v_since)
           else '[]'::jsonb end);
  end loop;
  v_answer := v_answer || jsonb_build_object(
    'roles', app_private.rows_since('roles', p_owner_uid, v_since, 'id', v_roles),
    'app_users', app_private.rows_since('app_users', p_owner_uid, v_since, 'user_id',
                                        case when not v_staff or v_keys && app_private.manage_users_keys() then null
                                             else array[v_user] end),
    'role_permissions', app_private.rows_since('role_permissions', p_owner_uid, v_since, 'role_id', v_roles),
    'user_permission_overrides', app_private.rows_since('user_permission_overrides', p_owner_uid, v_since,
                                                        'user_id', v_users),
    'qr_login_tokens',
    case when not v_staff or v_keys && app_private.manage_users_keys() then
      coalesce((select jsonb_agg(app_private.qr_token_row(q)) from public.qr_login_tokens q
                 where q.owner_uid = p_owner_uid and q.updated_at >= v_since), '[]'::jsonb)
    else '[]'::jsonb end,
    'user_settings',
    case when not v_staff or cardinality(v_keys) > 0 then
      app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s
                                                where s.owner_uid = p_owner_uid))
    end);
  return v_answer;
end
$$;

-- The settings row for a staff session that holds any key, else none.
create or replace function public.pull_owner_settings(p_owner_uid text, p_token text default null,
                                                      p_token_user_id text default null)
returns jsonb language plpgsql security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if (v_auth ->> 'staff')::boolean
     and cardinality(app_private.effective_permissions(p_owner_uid, v_auth ->> 'user_id')) = 0 then
    return jsonb_build_object('ok', true, 'settings', null);
  end if;
  return jsonb_build_object('ok', true, 'settings',
                            app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s
                                                                      where s.owner_uid = p_owner_uid)));
end
$$;

revoke execute on function app_private.rows_since(text, text, timestamptz, text, text[]) from public, anon, authenticated;
