-- A staff user's change or delete of a reviewed record only asks for the owner's decision, and a
-- staff write names the session's user, never someone else.
--
-- The delta and the sale command stored whatever review state and audit names a staff device sent,
-- so long as its user held the table's write key: a staff session could set its own pending edit
-- back to none, clear or confirm another staff user's pending delete, delete a live record with no
-- review, or store its edit as the owner's (which the sale trigger keeping unseen staff edits trusts).
-- The application, in a staff session, only ever makes a change or a delete pending, keeps a
-- pending record pending (an edit of a pending delete becomes a pending edit), and names its own
-- user or nobody. The backend now keeps to that:
--
--   * A change of a reviewed record that decides a review (clears a pending status, deletes the
--     record, brings a deleted one back) is a decision of its own (but for the removal of an item
--     whose stock is gone, which follows a purchase row taken back): the owner's session makes it as
--     before; no staff key allows it, so a staff row making it is refused as any row its user may
--     not write ("permission_denied", row by row in the delta).
--   * Whatever function writes for a staff session, a name the row gives as its last writer or as
--     its creator when it is new (an existing row keeps its creator) is the session's user's, and a
--     record that becomes pending names the session's user as the one asking (a record staying
--     pending keeps who asked). A row that names nobody stays so, as the device holds it. A review
--     decision that reaches a table on behalf of a staff session by any other path is refused there.
--
-- The staff user a request acts for is set for the rest of its transaction when the request's
-- staff session is verified; the owner's account acts for itself and sets none.

-- The tables whose records a staff user's change or delete puts up for the owner's review.
create or replace function app_private.reviewed_tables() returns text[]
language sql immutable as $$
  select array['sales', 'purchases', 'payments', 'factory_expenses', 'customers', 'customer_payment_entries',
               'parties', 'items']
$$;

-- Whether a change of a reviewed record, from its stored form to the merged one, decides a review.
-- One deletion is no decision: an item whose stock is gone (a purchase row taken back from stock
-- leaves nothing of it) is removed by the bookkeeping of the purchase, a staff user's too.
create or replace function app_private.decides_review(p_table text, p_stored jsonb, p_merged jsonb) returns boolean
language sql immutable as $$
  select (coalesce((p_stored ->> 'deleted')::boolean, false) is distinct from coalesce((p_merged ->> 'deleted')::boolean, false)
          and not (p_table = 'items' and coalesce((p_merged ->> 'deleted')::boolean, false)
                   and coalesce((p_merged ->> 'quantity')::double precision, 0) <= 0.001))
      or (coalesce(p_stored ->> 'review_status', '0') in ('1', '2')
          and coalesce(p_merged ->> 'review_status', '0') not in ('1', '2'))
$$;

-- As before, with the review decision ('review') told apart for reviewed tables.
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
  if p_table = any (app_private.reviewed_tables()) and app_private.decides_review(p_table, v_stored, v_merged) then
    return 'review';
  end if;
  if (coalesce((v_merged ->> 'deleted')::boolean, false) and not coalesce((v_stored ->> 'deleted')::boolean, false))
     or (v_merged ->> 'review_status' = '1' and v_stored ->> 'review_status' is distinct from '1') then
    return 'delete';
  end if;
  return 'update';
end
$$;

-- As before; a review decision needs the owner (no staff key allows it).
create or replace function app_private.write_keys(p_table text, p_action text) returns text[]
language sql immutable as $$
  select case
    when p_action = 'review' then '{}'::text[]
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
    -- Items and stock change with purchases and with inventory updates and adjustments.
    when p_table in ('items', 'stock_batches', 'stock_movements', 'item_edit_history') then
      array['purchases.create', 'purchases.update', 'purchases.delete', 'inventory.update', 'inventory.adjust']
    -- The cached party balances follow purchases and payments.
    when p_table = 'party_balance_entries' then
      array['parties.create', 'parties.update', 'parties.delete', 'purchases.create', 'purchases.update',
            'purchases.delete', 'payments.create', 'payments.delete']
    when p_table = 'user_settings' then array['settings.edit']
    else '{}'::text[]
  end
$$;

-- The staff user the current request acts for, or null for the owner's own account.
create or replace function app_private.acting_staff_user() returns text
language sql stable set search_path = '' as $$
  select nullif(current_setting('merovane.acting_staff_user', true), '')
$$;

-- As before; a verified staff session also becomes the request's acting staff user.
create or replace function app_private.authorize(p_owner_uid text, p_user_id text, p_token text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_uid text := (select auth.uid())::text;
  v_auth jsonb;
begin
  perform set_config('merovane.acting_staff_user', '', true);
  if coalesce(btrim(p_token), '') <> '' then
    v_auth := app_private.staff_session(p_owner_uid, p_user_id, p_token);
    if (v_auth ->> 'ok')::boolean then
      perform set_config('merovane.acting_staff_user', v_auth ->> 'user_id', true);
    end if;
    return v_auth;
  end if;
  if v_uid is null then
    return app_private.refusal('invalid_token');
  end if;
  if p_owner_uid is null or v_uid <> p_owner_uid then
    return app_private.refusal('owner_mismatch');
  end if;
  return jsonb_build_object('ok', true, 'owner_uid', v_uid, 'user_id', v_uid, 'staff', false);
end
$$;

-- A staff write names the session's user; on a reviewed table it may not decide a review.
-- tg_argv[0] is 'reviewed' for the reviewed tables.
create or replace function app_private.guard_staff_write() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_staff text := app_private.acting_staff_user();
  v_reviewed boolean := tg_nargs > 0 and tg_argv[0] = 'reviewed';
begin
  if v_staff is null then
    return new;
  end if;
  -- A name the row carries is the session's user's; a row that names nobody (the application's
  -- writes outside its commands record no actor) is left so, as the device holds it.
  new.updated_by_user_id := case when new.updated_by_user_id is not null then v_staff end;
  if tg_op = 'INSERT' then
    new.created_by_user_id := case when new.created_by_user_id is not null then v_staff end;
  else
    new.created_by_user_id := old.created_by_user_id;
  end if;
  if not v_reviewed then
    return new;
  end if;
  if tg_op = 'UPDATE' and app_private.decides_review(tg_table_name, to_jsonb(old), to_jsonb(new)) then
    raise exception 'only the owner decides on a record under review (% %)', tg_table_name, tg_op
      using errcode = '42501';
  end if;
  if new.review_status in (1, 2) then
    if tg_op = 'INSERT' or old.review_status is distinct from new.review_status then
      -- Who asks for a review is always named: the owner's decision rests on it.
      new.pending_by_user_id := v_staff;
    else
      new.pending_by_user_id := old.pending_by_user_id;
    end if;
  elsif tg_op = 'UPDATE' then
    new.pending_by_user_id := old.pending_by_user_id;
  else
    new.pending_by_user_id := null;
  end if;
  return new;
end
$$;

-- Every table with audit names. Named to run before the sale trigger that keeps unseen staff
-- edits (triggers of one event run in name order), which reads the last writer's name.
do $$
declare
  t text;
begin
  for t in select c.table_name::text from information_schema.columns c
            where c.table_schema = 'public' and c.column_name = 'updated_by_user_id'
              and exists (select 1 from information_schema.columns k
                           where k.table_schema = 'public' and k.table_name = c.table_name
                             and k.column_name = 'created_by_user_id') loop
    execute format('drop trigger if exists guard_staff_write on public.%I', t);
    if t = any (app_private.reviewed_tables()) then
      execute format('create trigger guard_staff_write before insert or update on public.%I
                        for each row execute function app_private.guard_staff_write(''reviewed'')', t);
    else
      execute format('create trigger guard_staff_write before insert or update on public.%I
                        for each row execute function app_private.guard_staff_write()', t);
    end if;
  end loop;
end
$$;

revoke execute on function app_private.reviewed_tables() from public, anon, authenticated;
revoke execute on function app_private.decides_review(text, jsonb, jsonb) from public, anon, authenticated;
revoke execute on function app_private.acting_staff_user() from public, anon, authenticated;
revoke execute on function app_private.guard_staff_write() from public, anon, authenticated;
