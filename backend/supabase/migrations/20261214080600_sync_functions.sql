-- Database functions of the synchronisation: the staff snapshot and delta, party balances,
-- stock deltas, the settings row for staff devices, the reset marker and the mutation journal.

-- Upserts one row of an owner's table on its business key, writing exactly the columns the row
-- carries. owner_uid is forced to the owner; a key that belongs to another owner is left alone
-- and answers false. Table and key names come from this file only, never from a caller.
create or replace function app_private.upsert_owned_row(p_table text, p_conflict text, p_owner_uid text, p_row jsonb)
returns boolean language plpgsql security definer set search_path = '' as $$
declare
  v_row jsonb := p_row || jsonb_build_object('owner_uid', p_owner_uid);
  v_cols text;
  v_sets text;
  v_done boolean;
begin
  select string_agg(quote_ident(a.attname), ', ' order by a.attnum),
         string_agg(format('%1$I = excluded.%1$I', a.attname), ', ' order by a.attnum)
    into v_cols, v_sets
    from pg_catalog.pg_attribute a
   where a.attrelid = format('public.%I', p_table)::regclass
     and a.attnum > 0 and not a.attisdropped and v_row ? a.attname::text;
  execute format(
    'insert into public.%1$I as t (%2$s) select %2$s from jsonb_populate_record(null::public.%1$I, $1) '
    'on conflict (%3$s) do update set %4$s where t.owner_uid = excluded.owner_uid returning true',
    p_table, v_cols, p_conflict, v_sets)
    into v_done using v_row;
  return coalesce(v_done, false);
end
$$;

-- The tables a staff device may write through its delta, with their business keys.
create or replace function app_private.delta_tables() returns table (member text, key_column text)
language sql immutable as $$
  values ('parties', 'party_id'), ('customers', 'customer_id'), ('items', 'item_id'),
         ('purchases', 'purchase_id'), ('payments', 'payment_id'), ('factory_expenses', 'factory_expense_id'),
         ('employees', 'employee_id'), ('attendance_records', 'attendance_id'),
         ('employee_salary_months', 'salary_month_id'), ('stock_batches', 'batch_id'),
         ('stock_movements', 'movement_id'), ('item_edit_history', 'edit_id'),
         ('customer_payment_entries', 'payment_id')
$$;

-- Raised inside a function to abandon all of its writes when a row belongs to another owner.
create or replace function app_private.raise_owner_mismatch(p_table text, p_key text) returns void
language plpgsql as $$
begin
  raise exception 'row % of % belongs to another owner', p_key, p_table using errcode = 'MV001';
end
$$;

create or replace function app_private.parse_instant(p_text text) returns timestamptz
language plpgsql stable set search_path = '' as $$
begin
  return nullif(btrim(p_text), '')::timestamptz;
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Staff snapshot and delta
-- ---------------------------------------------------------------------------------------------

create or replace function app_private.rows_since(p_table text, p_owner_uid text, p_since timestamptz) returns jsonb
language plpgsql stable security definer set search_path = '' as $$
declare
  v jsonb;
begin
  execute format('select coalesce(jsonb_agg(to_jsonb(t)), ''[]''::jsonb) from public.%I t
                   where t.owner_uid = $1 and t.updated_at >= $2', p_table)
    into v using p_owner_uid, p_since;
  return v;
end
$$;

-- Everything of the owner changed at or after p_since, for a staff device (or the owner).
create or replace function public.pull_owner_snapshot(p_owner_uid text, p_since text, p_token text default null,
                                                      p_token_user_id text default null)
returns jsonb language plpgsql security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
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
  v_answer := jsonb_build_object('ok', true, 'server_ts', app_private.iso(now()));
  foreach t in array array['parties', 'customers', 'items', 'purchases', 'sales', 'payments', 'factory_expenses',
                           'customer_payment_entries', 'employees', 'attendance_records', 'employee_salary_months',
                           'stock_batches', 'stock_movements', 'customer_item_prices', 'item_edit_history',
                           'party_balance_entries', 'roles', 'app_users', 'role_permissions',
                           'user_permission_overrides'] loop
    v_answer := v_answer || jsonb_build_object(t, app_private.rows_since(t, p_owner_uid, v_since));
  end loop;
  v_answer := v_answer || jsonb_build_object(
    'qr_login_tokens',
    coalesce((select jsonb_agg(app_private.qr_token_row(q)) from public.qr_login_tokens q
               where q.owner_uid = p_owner_uid and q.updated_at >= v_since), '[]'::jsonb),
    'user_settings',
    app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s where s.owner_uid = p_owner_uid)));
  return v_answer;
end
$$;

-- Stores a staff device's changed rows. The delta carries every row changed since the device's
-- cursor, owner rows it pulled included: a row identical to the stored one changes nothing and
-- needs no permission. A row the user may not change is left out and named in "refused"
-- ({"table","key","reason":"permission_denied"}); the other rows are stored. A row keyed to
-- another owner, or one that cannot be stored, refuses the whole delta and stores nothing.
create or replace function public.push_owner_delta(p_owner_uid text, p_actor_user_id text, p_token text,
                                                   p_changes jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_actor_user_id, p_token);
  v_refused jsonb := '[]';
  v_change text;
  d record;
  r jsonb;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if p_changes is null or jsonb_typeof(p_changes) <> 'object'
     or exists (select 1 from jsonb_object_keys(p_changes) k
                 where k not in (select member from app_private.delta_tables()))
     or exists (select 1 from jsonb_each(p_changes) m
                 where jsonb_typeof(m.value) <> 'array'
                    or exists (select 1 from jsonb_array_elements(m.value) e where jsonb_typeof(e) <> 'object')) then
    return app_private.refusal('invalid_payload');
  end if;
  begin
    for d in select * from app_private.delta_tables() loop
      for r in select e from jsonb_array_elements(coalesce(p_changes -> d.member, '[]'::jsonb)) e loop
        v_change := app_private.row_change(d.member, d.key_column, p_owner_uid, r);
        if v_change = 'unchanged' then
          continue;
        end if;
        if not app_private.may_write(v_auth, app_private.write_keys(d.member, v_change)) then
          v_refused := v_refused || jsonb_build_object('table', d.member, 'key', r ->> d.key_column,
                                                       'reason', 'permission_denied');
          continue;
        end if;
        if not app_private.upsert_owned_row(d.member, d.key_column, p_owner_uid, r) then
          perform app_private.raise_owner_mismatch(d.member, r ->> d.key_column);
        end if;
      end loop;
    end loop;
  exception
    when sqlstate 'MV001' then
      return app_private.refusal('owner_mismatch');
    when others then
      return app_private.refusal('invalid_payload') || jsonb_build_object('detail', sqlerrm);
  end;
  if jsonb_array_length(v_refused) > 0 then
    return jsonb_build_object('ok', true, 'refused', v_refused);
  end if;
  return jsonb_build_object('ok', true);
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Party balances
-- ---------------------------------------------------------------------------------------------

-- The balance rows a list stands for: one per party (a missing party id comes from the name),
-- the latest of each.
create or replace function app_private.party_balance_rows(p_rows jsonb)
returns table (party_id text, party_name text, balance double precision, updated_at timestamptz)
language sql stable set search_path = '' as $$
  select distinct on (x.pid) x.pid, x.party_name, coalesce(x.balance, 0), coalesce(x.updated_at, now())
    from (select coalesce(nullif(r.party_id, ''), r.party_name) as pid, r.party_name, r.balance, r.updated_at, r.ord
            from rows from (jsonb_to_recordset(p_rows) as (party_id text, party_name text,
                                                           balance double precision, updated_at timestamptz))
                 with ordinality as r(party_id, party_name, balance, updated_at, ord)) x
   where coalesce(x.pid, '') <> ''
   order by x.pid, x.updated_at desc nulls last, x.ord desc
$$;

-- Replaces the owner's balances by the list. A staff user needs a purchase or payment key unless
-- the list holds exactly the stored balances.
create or replace function app_private.replace_party_balances(p_auth jsonb, p_rows jsonb) returns jsonb
language plpgsql security definer set search_path = '' as $$
declare
  v_owner_uid text := p_auth ->> 'owner_uid';
begin
  if p_rows is null or jsonb_typeof(p_rows) <> 'array'
     or exists (select 1 from jsonb_array_elements(p_rows) e where jsonb_typeof(e) <> 'object') then
    return app_private.refusal('invalid_payload');
  end if;
  begin
    if not app_private.may_write(p_auth, app_private.write_keys('party_balance_entries', 'update')) then
      if exists ((select w.party_id, w.party_name, w.balance from app_private.party_balance_rows(p_rows) w
                  except
                  select b.party_id, b.party_name, b.balance from public.party_balance_entries b
                   where b.owner_uid = v_owner_uid)
                 union all
                 (select b.party_id, b.party_name, b.balance from public.party_balance_entries b
                   where b.owner_uid = v_owner_uid
                  except
                  select w.party_id, w.party_name, w.balance from app_private.party_balance_rows(p_rows) w)) then
        return app_private.refusal('permission_denied');
      end if;
      return jsonb_build_object('ok', true);
    end if;
    delete from public.party_balance_entries where owner_uid = v_owner_uid;
    insert into public.party_balance_entries (owner_uid, party_id, party_name, balance, updated_at)
    select v_owner_uid, w.party_id, w.party_name, w.balance, w.updated_at from app_private.party_balance_rows(p_rows) w;
  exception when others then
    return app_private.refusal('invalid_payload') || jsonb_build_object('detail', sqlerrm);
  end;
  return jsonb_build_object('ok', true);
end
$$;

create or replace function public.replace_party_balance_entries(p_owner_uid text, p_rows jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  return app_private.replace_party_balances(v_auth, p_rows);
end
$$;

create or replace function public.replace_party_balance_entries_for_qr(p_owner_uid text, p_actor_user_id text,
                                                                       p_token text, p_rows jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.staff_session(p_owner_uid, p_actor_user_id, p_token);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  return app_private.replace_party_balances(v_auth, p_rows);
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Stock deltas: the owner's sold quantities per item name (negative), taken off the items.
-- The items keep their update time: the owner's own item push follows with the true figures.
-- With an idempotency key (one per sale's set of deltas), a repeated call with the same key
-- changes nothing and answers "duplicate": true.
-- ---------------------------------------------------------------------------------------------
create or replace function public.apply_stock_deltas(p_owner_uid text, p_deltas jsonb,
                                                     p_idempotency_key text default null)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
  v_count integer;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if p_deltas is null or jsonb_typeof(p_deltas) <> 'array'
     or exists (select 1 from jsonb_array_elements(p_deltas) e
                 where jsonb_typeof(e) <> 'object' or jsonb_typeof(e -> 'item_name') is distinct from 'string'
                    or jsonb_typeof(e -> 'delta') is distinct from 'number')
     or (p_idempotency_key is not null and btrim(p_idempotency_key) = '') then
    return app_private.refusal('invalid_payload');
  end if;
  if p_idempotency_key is not null then
    insert into app_private.stock_delta_keys (owner_uid, idempotency_key) values (p_owner_uid, p_idempotency_key)
    on conflict do nothing;
    if not found then
      return jsonb_build_object('ok', true, 'updated', 0, 'duplicate', true);
    end if;
  end if;
  with d as (
    select btrim(e ->> 'item_name') as name, sum((e ->> 'delta')::double precision) as delta
      from jsonb_array_elements(p_deltas) e group by 1)
  update public.items i set quantity = i.quantity + d.delta
    from d
   where i.owner_uid = p_owner_uid and btrim(i.name) = d.name and not i.deleted;
  get diagnostics v_count = row_count;
  return jsonb_build_object('ok', true, 'updated', v_count);
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Settings row for staff devices, and the reset marker.
-- ---------------------------------------------------------------------------------------------

-- The settings row as the caller may read it.
create or replace function app_private.settings_for_caller(p_auth jsonb, p_row jsonb) returns jsonb
language sql immutable as $$
  select case when coalesce((p_auth ->> 'staff')::boolean, false) then app_private.settings_for_staff(p_row)
              else p_row end
$$;

-- A staff device cannot manage the app lock, and its push may carry disabled defaults: the
-- stored lock columns are kept for staff callers. A staff push that changes nothing but the
-- update time needs no permission; any other change needs "settings.edit".
create or replace function public.upsert_owner_settings(p_owner_uid text, p_actor_user_id text, p_token text,
                                                        p_settings jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_actor_user_id, p_token);
  v_row jsonb;
  v_stored jsonb;
  v_merged jsonb;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if p_settings is null or jsonb_typeof(p_settings) <> 'object' then
    return app_private.refusal('invalid_payload');
  end if;
  v_row := p_settings;
  if (v_auth ->> 'staff')::boolean then
    v_row := v_row - array['app_lock_enabled', 'app_lock_timeout', 'app_lock_hash', 'app_lock_salt',
                           'app_lock_kdf', 'app_lock_iterations', 'app_lock_updated_at',
                           'app_lock_recovery_hash', 'app_lock_recovery_salt'];
  end if;
  v_row := v_row || jsonb_build_object('updated_at', coalesce(v_row -> 'updated_at', to_jsonb(now())));
  begin
    if not app_private.may_write(v_auth, app_private.write_keys('user_settings', 'update')) then
      select to_jsonb(s) into v_stored from public.user_settings s where s.owner_uid = p_owner_uid;
      v_merged := to_jsonb(jsonb_populate_record(null::public.user_settings,
                                                 coalesce(v_stored, '{}') || v_row
                                                 || jsonb_build_object('owner_uid', p_owner_uid)));
      if v_stored is null or v_merged - 'updated_at' <> v_stored - 'updated_at' then
        return app_private.refusal('permission_denied');
      end if;
      return jsonb_build_object('ok', true);
    end if;
    perform app_private.upsert_owned_row('user_settings', 'owner_uid', p_owner_uid, v_row);
  exception when others then
    return app_private.refusal('invalid_payload') || jsonb_build_object('detail', sqlerrm);
  end;
  return jsonb_build_object('ok', true);
end
$$;

create or replace function public.pull_owner_settings(p_owner_uid text, p_token text default null,
                                                      p_token_user_id text default null)
returns jsonb language plpgsql security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  return jsonb_build_object('ok', true, 'settings',
                            app_private.settings_for_caller(v_auth, (select to_jsonb(s) from public.user_settings s
                                                                      where s.owner_uid = p_owner_uid)));
end
$$;

create or replace function public.get_owner_reset_marker(p_owner_uid text, p_actor_user_id text default null,
                                                         p_token text default null)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_actor_user_id, p_token);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  return jsonb_build_object('ok', true, 'last_reset_at',
                            (select app_private.iso(m.last_reset_at) from public.user_meta m
                              where m.owner_uid = p_owner_uid));
end
$$;

create or replace function public.mark_owner_reset(p_owner_uid text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
  v_at timestamptz;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  insert into public.user_meta (owner_uid, last_reset_at) values (p_owner_uid, now())
  on conflict (owner_uid) do update set last_reset_at = excluded.last_reset_at
  returning last_reset_at into v_at;
  return jsonb_build_object('ok', true, 'last_reset_at', app_private.iso(v_at));
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Business mutations: journalled, authorised and carried out once per command uuid.
-- ---------------------------------------------------------------------------------------------

create or replace function app_private.mutation_kinds() returns text[]
language sql immutable as $$
  select array['sale.save', 'sale.delete', 'sale.review', 'purchase.save', 'purchase.delete', 'purchase.review',
               'purchase.inventory.apply_line', 'payment.save', 'payment.delete', 'payment.review',
               'party.create', 'party.update', 'party.delete', 'party.review', 'customer.create',
               'customer.retail.create', 'customer.update', 'customer.delete', 'customer.review',
               'customer_payment.create', 'customer_payment.review', 'expense.review',
               'inventory.item.create', 'inventory.item.update', 'inventory.item.delete', 'inventory.item.review']
$$;

-- Stores the full row a command carries (a sale, a customer payment) under the owner, after the
-- same permission check as a delta row. Answers null when done, else the refusal reason.
create or replace function app_private.store_command_row(p_auth jsonb, p_table text, p_key_column text,
                                                         p_row jsonb, p_key text) returns text
language plpgsql security definer set search_path = '' as $$
declare
  v_owner_uid text := p_auth ->> 'owner_uid';
  v_change text;
begin
  if jsonb_typeof(p_row) is distinct from 'object' or coalesce(p_key, '') = ''
     or p_row ->> p_key_column is distinct from p_key then
    return 'invalid_payload';
  end if;
  v_change := app_private.row_change(p_table, p_key_column, v_owner_uid, p_row);
  if v_change = 'unchanged' then
    return null;
  end if;
  if not app_private.may_write(p_auth, app_private.write_keys(p_table, v_change)) then
    return 'permission_denied';
  end if;
  if not app_private.upsert_owned_row(p_table, p_key_column, v_owner_uid, p_row) then
    return 'owner_mismatch';
  end if;
  return null;
end
$$;

-- A staff delete request: the row becomes a pending delete for the owner to review.
create or replace function app_private.request_delete(p_table text, p_key_column text, p_owner_uid text,
                                                      p_actor text, p_key text, p_device_name text) returns text
language plpgsql security definer set search_path = '' as $$
declare
  v_other boolean;
begin
  if coalesce(p_key, '') = '' then
    return 'invalid_payload';
  end if;
  execute format('select exists (select 1 from public.%I where %I = $1 and owner_uid <> $2)', p_table, p_key_column)
    into v_other using p_key, p_owner_uid;
  if v_other then
    return 'owner_mismatch';
  end if;
  execute format('update public.%I
                     set review_status = 1, pending_by_user_id = $3, pending_by_device_name = $4,
                         pending_at = now(), updated_at = now()
                   where %I = $1 and owner_uid = $2 and not deleted and review_status = 0', p_table, p_key_column)
    using p_key, p_owner_uid, p_actor, p_device_name;
  return null;
end
$$;

-- The effect of one command. Rows of most kinds reach the backend through the table push or
-- the staff delta; a staff device's sales and customer payments travel only here (each command
-- carries the full row), and so do its delete requests for them, which become pending deletes
-- for the owner to review. A staff user needs the command's permission.
create or replace function app_private.carry_out_mutation(p_auth jsonb, p_kind text, p_payload jsonb) returns text
language plpgsql security definer set search_path = '' as $$
declare
  v_owner_uid text := p_auth ->> 'owner_uid';
  v_staff boolean := (p_auth ->> 'staff')::boolean;
  v_payment jsonb;
  v_action text;
begin
  if p_kind = 'sale.save' then
    return app_private.store_command_row(p_auth, 'sales', 'sale_id', p_payload -> 'sale',
                                         coalesce(p_payload ->> 'sale_id', p_payload #>> '{sale,sale_id}'));
  end if;

  -- An owner's customer payment rows arrive by the table push; its commands may lack the row.
  if (p_kind = 'customer_payment.create' and (v_staff or p_payload ? 'customer_payment'))
     or (p_kind = 'customer_payment.review' and p_payload ? 'customer_payment') then
    v_payment := p_payload -> 'customer_payment';
    return app_private.store_command_row(p_auth, 'customer_payment_entries', 'payment_id', v_payment,
                                         coalesce(p_payload ->> 'paymentId', v_payment ->> 'payment_id'));
  end if;

  if not v_staff then
    return null;
  end if;
  if not app_private.may_write(p_auth, app_private.mutation_keys(p_kind)) then
    return 'permission_denied';
  end if;
  if p_kind in ('sale.delete', 'sale.review', 'customer_payment.review') then
    v_action := case when p_kind = 'sale.delete' then 'pendingDelete' else p_payload ->> 'action' end;
    if v_action is distinct from 'pendingDelete' then
      return 'permission_denied';
    end if;
    if p_kind = 'customer_payment.review' then
      return app_private.request_delete('customer_payment_entries', 'payment_id', v_owner_uid, p_auth ->> 'user_id',
                                        btrim(p_payload ->> 'paymentId'), p_payload #>> '{actor,device_name}');
    end if;
    return app_private.request_delete('sales', 'sale_id', v_owner_uid, p_auth ->> 'user_id',
                                      btrim(p_payload ->> 'saleId'), p_payload #>> '{actor,device_name}');
  end if;
  return null;
end
$$;

create or replace function public.apply_mutation(p_uuid text, p_owner text, p_actor_user_id text, p_kind text,
                                                 p_payload jsonb, p_base_revision jsonb default '{}'::jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb;
  v_done_owner text;
  v_reason text;
begin
  if p_payload is null or jsonb_typeof(p_payload) <> 'object' then
    return app_private.refusal('invalid_payload') || jsonb_build_object('status', 'rejected');
  end if;
  v_auth := app_private.authorize(p_owner, p_actor_user_id, p_payload ->> 'qr_token');
  if not (v_auth ->> 'ok')::boolean then
    return v_auth || jsonb_build_object('status', 'rejected');
  end if;
  if coalesce(btrim(p_uuid), '') = '' then
    return app_private.refusal('invalid_payload') || jsonb_build_object('status', 'rejected');
  end if;
  if p_kind is null or not (p_kind = any (app_private.mutation_kinds())) then
    return app_private.refusal('unknown_kind') || jsonb_build_object('status', 'rejected');
  end if;

  perform pg_advisory_xact_lock(hashtext('apply_mutation:' || p_uuid));
  select owner_uid into v_done_owner from public.processed_commands where command_uuid = p_uuid;
  if found then
    if v_done_owner <> p_owner then
      return app_private.refusal('owner_mismatch') || jsonb_build_object('status', 'rejected');
    end if;
    return jsonb_build_object('ok', true, 'status', 'duplicate');
  end if;

  begin
    v_reason := app_private.carry_out_mutation(v_auth, p_kind, p_payload);
  exception
    when sqlstate 'MV001' then
      v_reason := 'owner_mismatch';
    when others then
      return app_private.refusal('invalid_payload')
             || jsonb_build_object('status', 'rejected', 'detail', sqlerrm);
  end;
  if v_reason is not null then
    return app_private.refusal(v_reason) || jsonb_build_object('status', 'rejected');
  end if;

  insert into public.processed_commands (command_uuid, owner_uid, kind) values (p_uuid, p_owner, p_kind);
  insert into public.business_mutations (command_uuid, owner_uid, actor_user_id, kind, payload, base_revision,
                                         device_id, device_name)
  values (p_uuid, p_owner, v_auth ->> 'user_id', p_kind, p_payload - 'qr_token',
          coalesce(p_base_revision, '{}'::jsonb),
          coalesce(p_payload #>> '{device,id}', p_payload #>> '{actor,device_id}'),
          coalesce(p_payload #>> '{device,name}', p_payload #>> '{actor,device_name}'));
  return jsonb_build_object('ok', true, 'status', 'applied');
end
$$;
