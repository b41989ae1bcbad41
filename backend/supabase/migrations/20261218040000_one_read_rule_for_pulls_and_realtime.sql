-- One rule decides which of an owner's rows a reader may read, and every way out of the database
-- asks it: the full snapshot, the pull of changes, and the realtime gateway deciding whether a
-- change of an access table reaches a staff session's channel. A staff channel used to hear every
-- access row of its owner (other users with their e-mail addresses, their overrides with their
-- reasons, other roles and their links, the settings row) while its own pulls, rightly, held none
-- of them.
--
-- The rule, for a staff session (the owner reads everything):
--   * a business table: with one of the module keys that show its rows (app_private.read_keys);
--   * its own user, role, role links and overrides always: its device builds its permission set
--     from them, and its own user row tells it that its access ended;
--   * the other users (with their e-mail addresses) and the credential rows with the
--     user-management right; the other roles, links and overrides with the user- or
--     role-management right;
--   * the settings row when it holds any key at all.

do $$
begin
  if to_regtype('app_private.access_reader') is null then
    create type app_private.access_reader as (staff boolean, user_id text, role_id text, keys text[]);
  end if;
end
$$;

-- Who reads: the caller that app_private.authorize answered for (p_auth) of an owner.
create or replace function app_private.access_reader_for(p_auth jsonb, p_owner_uid text)
returns app_private.access_reader
language plpgsql stable security definer set search_path = '' as $$
declare
  v_user text := p_auth ->> 'user_id';
begin
  if not coalesce((p_auth ->> 'staff')::boolean, false) then
    return row(false, v_user, null, null)::app_private.access_reader;
  end if;
  return row(true, v_user,
             (select u.role_id from public.app_users u where u.user_id = v_user and u.owner_uid = p_owner_uid),
             app_private.effective_permissions(p_owner_uid, v_user))::app_private.access_reader;
end
$$;

-- Whether the reader may read a row of a table (p_row: the row as JSON; tables whose rows are all
-- alike to the rule need none).
create or replace function app_private.reads_row(p_reader app_private.access_reader, p_table text, p_row jsonb)
returns boolean
language sql immutable set search_path = '' as $$
  select case
    when not p_reader.staff then true
    when p_table = 'roles' then
      p_reader.keys && app_private.manage_access_keys() or p_row ->> 'id' = coalesce(p_reader.role_id, '')
    when p_table = 'role_permissions' then
      p_reader.keys && app_private.manage_access_keys() or p_row ->> 'role_id' = coalesce(p_reader.role_id, '')
    when p_table = 'user_permission_overrides' then
      p_reader.keys && app_private.manage_access_keys() or p_row ->> 'user_id' = p_reader.user_id
    when p_table = 'app_users' then
      p_reader.keys && app_private.manage_users_keys() or p_row ->> 'user_id' = p_reader.user_id
    when p_table = 'qr_login_tokens' then p_reader.keys && app_private.manage_users_keys()
    when p_table = 'user_settings' then cardinality(p_reader.keys) > 0
    else p_reader.keys && app_private.read_keys(p_table)
  end is true
$$;

-- The rows of a JSON array of p_table's rows that the reader may read, in their order.
create or replace function app_private.readable_rows(p_reader app_private.access_reader, p_table text, p_rows jsonb)
returns jsonb
language sql immutable set search_path = '' as $$
  select coalesce(jsonb_agg(r.row order by r.n), '[]'::jsonb)
    from jsonb_array_elements(p_rows) with ordinality as r(row, n)
   where app_private.reads_row(p_reader, p_table, r.row)
$$;

-- The owner's tables that the pulls answer row by row, and whether the rule looks at each row
-- (the access tables) or only at the table.
create or replace function app_private.pulled_tables() returns table (name text, by_row boolean)
language sql immutable as $$
  values ('parties', false), ('customers', false), ('items', false), ('purchases', false), ('sales', false),
         ('payments', false), ('factory_expenses', false), ('customer_payment_entries', false),
         ('employees', false), ('attendance_records', false), ('employee_salary_months', false),
         ('stock_batches', false), ('stock_movements', false), ('customer_item_prices', false),
         ('item_edit_history', false), ('party_balance_entries', false), ('roles', true), ('app_users', true),
         ('role_permissions', true), ('user_permission_overrides', true)
$$;

create or replace function public.pull_owner_changes(p_owner_uid text, p_from text, p_token text default null,
                                                     p_token_user_id text default null)
returns jsonb language plpgsql volatile security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  -- Read before the rows: whatever commits below it is visible to the statement that reads them.
  v_horizon text := app_private.commit_horizon();
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
  v_reader app_private.access_reader;
  v_from bigint;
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
  v_reader := app_private.access_reader_for(v_auth, p_owner_uid);

  -- One statement, so that every table is read in the same snapshot.
  select jsonb_build_object('ok', true, 'server_ts', app_private.iso(now()), 'cursor', v_horizon)
         || business.tables
         || jsonb_build_object(
              'qr_login_tokens',
              case when app_private.reads_row(v_reader, 'qr_login_tokens', null) then
                coalesce((select jsonb_agg(app_private.qr_token_row(q)) from public.qr_login_tokens q
                           where q.owner_uid = p_owner_uid and q.change_xid >= v_from), '[]'::jsonb)
              else '[]'::jsonb end,
              'user_settings',
              case when app_private.reads_row(v_reader, 'user_settings', null) then
                app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s
                                                          where s.owner_uid = p_owner_uid))
              end)
    into v_answer
    from (select jsonb_object_agg(t.name,
                   case when t.by_row then
                          app_private.readable_rows(v_reader, t.name, app_private.rows_changed(t.name, p_owner_uid, v_from))
                        when app_private.reads_row(v_reader, t.name, null)
                          then app_private.rows_changed(t.name, p_owner_uid, v_from)
                        else '[]'::jsonb end) as tables
            from app_private.pulled_tables() as t) as business;
  return v_answer;
end
$$;

create or replace function public.pull_owner_snapshot(p_owner_uid text, p_since text, p_token text default null,
                                                      p_token_user_id text default null)
returns jsonb language plpgsql security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
  v_reader app_private.access_reader;
  v_since timestamptz;
  v_answer jsonb;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  begin
    v_since := coalesce(app_private.parse_instant(p_since), '-infinity');
  exception when others then
    return app_private.refusal('invalid_payload');
  end;
  v_reader := app_private.access_reader_for(v_auth, p_owner_uid);

  select jsonb_build_object('ok', true, 'server_ts', app_private.iso(now()))
         || business.tables
         || jsonb_build_object(
              'qr_login_tokens',
              case when app_private.reads_row(v_reader, 'qr_login_tokens', null) then
                coalesce((select jsonb_agg(app_private.qr_token_row(q)) from public.qr_login_tokens q
                           where q.owner_uid = p_owner_uid and q.updated_at >= v_since), '[]'::jsonb)
              else '[]'::jsonb end,
              'user_settings',
              case when app_private.reads_row(v_reader, 'user_settings', null) then
                app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s
                                                          where s.owner_uid = p_owner_uid))
              end)
    into v_answer
    from (select jsonb_object_agg(t.name,
                   case when t.by_row then
                          app_private.readable_rows(v_reader, t.name, app_private.rows_since(t.name, p_owner_uid, v_since))
                        when app_private.reads_row(v_reader, t.name, null)
                          then app_private.rows_since(t.name, p_owner_uid, v_since)
                        else '[]'::jsonb end) as tables
            from app_private.pulled_tables() as t) as business;
  return v_answer;
end
$$;

-- For the realtime gateway: whether a staff user of an owner may read a change of p_table, whose
-- new row is p_record and old row p_old_record (either may be null). Both rows must be readable,
-- so that an update never shows what the reader may not see on either side. Whether the user's
-- session is still valid is the gateway's separate check: a user's own deactivation is readable
-- and reaches its device before its channels end.
create or replace function public.realtime_staff_reads(p_owner_uid text, p_user_id text, p_table text,
                                                       p_record jsonb, p_old_record jsonb)
returns boolean language plpgsql stable security definer set search_path = '' as $$
declare
  v_reader app_private.access_reader := app_private.access_reader_for(
    jsonb_build_object('staff', true, 'user_id', p_user_id), p_owner_uid);
begin
  return (jsonb_typeof(p_record) = 'object' or jsonb_typeof(p_old_record) = 'object')
     and (jsonb_typeof(p_record) is distinct from 'object' or app_private.reads_row(v_reader, p_table, p_record))
     and (jsonb_typeof(p_old_record) is distinct from 'object'
          or app_private.reads_row(v_reader, p_table, p_old_record));
end
$$;

revoke execute on function app_private.access_reader_for(jsonb, text) from public, anon, authenticated;
revoke execute on function public.realtime_staff_reads(text, text, text, jsonb, jsonb) from public, anon, authenticated;
grant execute on function public.realtime_staff_reads(text, text, text, jsonb, jsonb) to service_role;
