-- Pulls follow the order in which the backend commits, not a device's clock.
--
-- Every synchronised row carries change_xid: the id of the transaction that last wrote it
-- (pg_current_xact_id(), 64 bits, never wraps). A pull starts by reading the commit horizon: the
-- oldest transaction id still running (the xmin of its snapshot). Every transaction below the
-- horizon has ended, so its rows are visible to the pull; one at or above it may still commit.
-- The next pull asks for rows with change_xid at or above that horizon, so a row written by a
-- transaction that was running during a pull, or that started before the pull and committed
-- after it, reaches the next pull. A row may come twice; pulls merge by updated_at, so a repeat
-- changes nothing.

create or replace function app_private.stamp_change_xid() returns trigger
language plpgsql as $$
begin
  new.change_xid := pg_current_xact_id()::text::bigint;
  return new;
end
$$;

do $$
declare
  t text;
begin
  foreach t in array array['parties', 'customers', 'items', 'purchases', 'sales', 'payments', 'factory_expenses',
                           'customer_payment_entries', 'employees', 'attendance_records', 'employee_salary_months',
                           'stock_batches', 'stock_movements', 'customer_item_prices', 'item_edit_history',
                           'party_balance_entries', 'roles', 'app_users', 'role_permissions',
                           'user_permission_overrides', 'qr_login_tokens'] loop
    execute format('alter table public.%I add column if not exists change_xid bigint not null
                      default (pg_current_xact_id()::text::bigint)', t);
    execute format('drop trigger if exists stamp_change_xid on public.%I', t);
    execute format('create trigger stamp_change_xid before insert or update on public.%I
                      for each row execute function app_private.stamp_change_xid()', t);
    execute format('create index if not exists %I on public.%I (owner_uid, change_xid)', t || '_owner_change', t);
  end loop;
end
$$;

-- The oldest transaction id still running, as text: where the next pull starts.
create or replace function app_private.commit_horizon() returns text
language sql volatile set search_path = '' as $$
  select pg_catalog.pg_snapshot_xmin(pg_catalog.pg_current_snapshot())::text
$$;

-- A cursor as the client sends it: digits, or none (from the start).
create or replace function app_private.parse_change_cursor(p_text text) returns bigint
language plpgsql immutable set search_path = '' as $$
begin
  if coalesce(btrim(p_text), '') = '' then
    return 0;
  end if;
  if btrim(p_text) !~ '^[0-9]{1,18}$' then
    raise exception 'invalid change cursor' using errcode = '22023';
  end if;
  return btrim(p_text)::bigint;
end
$$;

-- For an owner device: the horizon to read before pulling its tables, {"ok":true,"horizon":"…"}.
create or replace function public.sync_horizon()
returns jsonb language sql volatile security definer set search_path = '' as $$
  select jsonb_build_object('ok', true, 'horizon', app_private.commit_horizon())
$$;

create or replace function app_private.rows_changed(p_table text, p_owner_uid text, p_from bigint) returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  v jsonb;
begin
  execute format('select coalesce(jsonb_agg(to_jsonb(t)), ''[]''::jsonb) from public.%I t
                   where t.owner_uid = $1 and t.change_xid >= $2', p_table)
    into v using p_owner_uid, p_from;
  return v;
end
$$;

-- Everything of the owner written by transactions at or after the cursor p_from, for a staff
-- device (or the owner), and the cursor of the next pull ("cursor"). The horizon is read before
-- any row: whatever commits below it is visible to the reads that follow.
create or replace function public.pull_owner_changes(p_owner_uid text, p_from text, p_token text default null,
                                                     p_token_user_id text default null)
returns jsonb language plpgsql volatile security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  v_horizon text := app_private.commit_horizon();
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
  v_from bigint;
  v_answer jsonb;
  t text;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  begin
    v_from := app_private.parse_change_cursor(p_from);
  exception when others then
    return app_private.refusal('invalid_payload');
  end;
  v_answer := jsonb_build_object('ok', true, 'server_ts', app_private.iso(now()), 'cursor', v_horizon);
  foreach t in array array['parties', 'customers', 'items', 'purchases', 'sales', 'payments', 'factory_expenses',
                           'customer_payment_entries', 'employees', 'attendance_records', 'employee_salary_months',
                           'stock_batches', 'stock_movements', 'customer_item_prices', 'item_edit_history',
                           'party_balance_entries', 'roles', 'app_users', 'role_permissions',
                           'user_permission_overrides'] loop
    v_answer := v_answer || jsonb_build_object(t, app_private.rows_changed(t, p_owner_uid, v_from));
  end loop;
  v_answer := v_answer || jsonb_build_object(
    'qr_login_tokens',
    coalesce((select jsonb_agg(app_private.qr_token_row(q)) from public.qr_login_tokens q
               where q.owner_uid = p_owner_uid and q.change_xid >= v_from), '[]'::jsonb),
    'user_settings',
    app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s where s.owner_uid = p_owner_uid)));
  return v_answer;
end
$$;

-- The signed-in owner's credential rows written at or after the cursor p_from, as a bare array.
create or replace function public.get_qr_tokens_changed(p_from text default null)
returns jsonb language plpgsql stable security definer set search_path = '' as $$
declare
  v_uid text := (select auth.uid())::text;
  v_from bigint;
begin
  if v_uid is null then
    return '[]'::jsonb;
  end if;
  v_from := app_private.parse_change_cursor(p_from);
  return coalesce((select jsonb_agg(app_private.qr_token_row(t) order by t.change_xid)
                     from public.qr_login_tokens t
                    where t.owner_uid = v_uid and t.change_xid >= v_from),
                  '[]'::jsonb);
end
$$;

revoke execute on function public.sync_horizon(), public.pull_owner_changes(text, text, text, text),
  public.get_qr_tokens_changed(text) from public, anon, authenticated;
revoke execute on function app_private.stamp_change_xid(), app_private.commit_horizon(),
  app_private.parse_change_cursor(text), app_private.rows_changed(text, text, bigint)
  from public, anon, authenticated;
grant execute on function public.pull_owner_changes(text, text, text, text) to anon, authenticated, service_role;
grant execute on function public.sync_horizon(), public.get_qr_tokens_changed(text) to authenticated, service_role;
