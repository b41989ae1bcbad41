-- A pull reads every table in one snapshot. Each statement of a volatile function reads the
-- database as it is when that statement starts, so a pull built table by table could read the items
-- before and the stock batches after another device's sale committed: the device then showed an
-- item's quantity that its batches no longer held until its next pull. The answer is now made by
-- one statement; the functions it calls are stable and read in that statement's snapshot. The
-- answer, its rights and its cursor are those of the function it replaces.

create or replace function public.pull_owner_changes(p_owner_uid text, p_from text, p_token text default null,
                                                     p_token_user_id text default null)
returns jsonb language plpgsql volatile security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  -- Read before the rows: whatever commits below it is visible to the statement that reads them.
  v_horizon text := app_private.commit_horizon();
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
  v_from bigint;
  v_staff boolean;
  v_keys text[];
  v_user text;
  v_role text;
  v_users text[];
  v_roles text[];
  v_all_users boolean;
  v_answer jsonb;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  begin
    v_from := app_private.parse_change_cursor(p_from);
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
  v_all_users := not v_staff or v_keys && app_private.manage_users_keys();

  select jsonb_build_object('ok', true, 'server_ts', app_private.iso(now()), 'cursor', v_horizon)
         || business.tables
         || jsonb_build_object(
              'roles', app_private.rows_changed('roles', p_owner_uid, v_from, 'id', v_roles),
              'app_users', app_private.rows_changed('app_users', p_owner_uid, v_from, 'user_id',
                                                    case when v_all_users then null else array[v_user] end),
              'role_permissions', app_private.rows_changed('role_permissions', p_owner_uid, v_from, 'role_id', v_roles),
              'user_permission_overrides', app_private.rows_changed('user_permission_overrides', p_owner_uid, v_from,
                                                                    'user_id', v_users),
              'qr_login_tokens',
              case when v_all_users then
                coalesce((select jsonb_agg(app_private.qr_token_row(q)) from public.qr_login_tokens q
                           where q.owner_uid = p_owner_uid and q.change_xid >= v_from), '[]'::jsonb)
              else '[]'::jsonb end,
              'user_settings',
              case when not v_staff or cardinality(v_keys) > 0 then
                app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s
                                                          where s.owner_uid = p_owner_uid))
              end)
    into v_answer
    from (select jsonb_object_agg(t.name,
                   case when not v_staff or v_keys && app_private.read_keys(t.name)
                        then app_private.rows_changed(t.name, p_owner_uid, v_from)
                        else '[]'::jsonb end) as tables
            from unnest(array['parties', 'customers', 'items', 'purchases', 'sales', 'payments', 'factory_expenses',
                              'customer_payment_entries', 'employees', 'attendance_records',
                              'employee_salary_months', 'stock_batches', 'stock_movements', 'customer_item_prices',
                              'item_edit_history', 'party_balance_entries']) as t(name)) as business;
  return v_answer;
end
$$;

revoke execute on function public.pull_owner_changes(text, text, text, text) from public;
grant execute on function public.pull_owner_changes(text, text, text, text) to anon, authenticated, service_role;
