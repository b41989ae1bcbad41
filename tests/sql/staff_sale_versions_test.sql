-- A staff user's sale and the owner's applied copies of it: an applied copy of an earlier version,
-- sent by the owner's device after the staff user's edit reached the backend, never replaces the
-- edit; the owner's taking of the stored version, the owner's own edits and the staff user's
-- next edit do.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000e1', 'QZ-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1', 'E1E1-E1E1');
do $$ begin perform tests.staff_session('QZ-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1', 'qr_5afe0000-0000-4000-8000-0000000000e0'); end $$;
insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name)
values ('link-sales', '00000000-0000-0000-0000-0000000000e1', 'role-00000000-0000-0000-0000-0000000000e1',
        'sales.create', 'sales.create'),
       ('link-sales-update', '00000000-0000-0000-0000-0000000000e1', 'role-00000000-0000-0000-0000-0000000000e1',
        'sales.update', 'sales.update');

-- A version of sale "s-1": `quantity` of Rice at 70, by `by`, applied or not, stamped at `at`.
create function pg_temp.version(p_quantity numeric, p_by text, p_applied boolean, p_at text) returns jsonb
language sql as $$
  select jsonb_build_object(
    'sale_id', 's-1', 'owner_uid', '00000000-0000-0000-0000-0000000000e1', 'customer_id', 'c-1',
    'receipt_no', 1, 'date', '2026-12-17T00:00:00Z', 'customer_name', 'Hamid Store', 'phone', '',
    'lines', jsonb_build_array(jsonb_build_object(
               'item_name', 'Rice', 'quantity', p_quantity, 'rate', 70, 'is_saved', true,
               'stock_batch_allocations',
               case when p_applied then jsonb_build_array(jsonb_build_object('batch_id', 'b-1', 'quantity', p_quantity))
                    else '[]'::jsonb end)),
    'payments', '[]'::jsonb, 'stock_applied', p_applied, 'cloud_stock_applied', false,
    'pending_balance', p_quantity * 70, 'created_at', '2026-12-17T00:00:00Z', 'updated_at', p_at,
    'deleted', false, 'created_by_user_id', 'qr_5afe0000-0000-4000-8000-0000000000e0',
    'updated_by_user_id', p_by)
$$;
-- The same, last written by the staff user (the owner's stock taking keeps that name).
create function pg_temp.staff_version(p_quantity numeric, p_applied boolean, p_at text) returns jsonb
language sql as $$ select pg_temp.version(p_quantity, 'qr_5afe0000-0000-4000-8000-0000000000e0', p_applied, p_at) $$;
-- The staff device's save command, carrying the whole row.
create function pg_temp.staff_saves(p_uuid text, p_sale jsonb) returns text language sql as $$
  select tests.staff(format('select public.apply_mutation(%L, %L, %L, %L, %L::jsonb, %L::jsonb)', p_uuid,
                            '00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0',
                            'sale.save',
                            jsonb_build_object('sale_id', 's-1', 'sale', p_sale,
                                               'qr_token', '@session:QZ-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1@')::text,
                            '{}')) ->> 'status'
$$;
-- The owner's table push of a copy: an upsert of the row as the owner's account.
create function pg_temp.owner_pushes(p_sale jsonb) returns jsonb language sql as $$
  select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000e1', format(
    'insert into public.sales as t (sale_id, owner_uid, customer_id, receipt_no, date, customer_name, phone, lines,
                                    payments, stock_applied, cloud_stock_applied, pending_balance, created_at,
                                    updated_at, deleted, created_by_user_id, updated_by_user_id)
     select sale_id, owner_uid, customer_id, receipt_no, date, customer_name, phone, lines, payments, stock_applied,
            cloud_stock_applied, pending_balance, created_at, updated_at, deleted, created_by_user_id,
            updated_by_user_id
       from jsonb_populate_record(null::public.sales, %L::jsonb)
     on conflict (sale_id) do update
       set lines = excluded.lines, stock_applied = excluded.stock_applied,
           cloud_stock_applied = excluded.cloud_stock_applied, pending_balance = excluded.pending_balance,
           updated_at = excluded.updated_at, updated_by_user_id = excluded.updated_by_user_id', p_sale))
$$;
create function pg_temp.stored() returns text language sql as $$
  select format('%s x Rice, %s', lines -> 0 ->> 'quantity', case when stock_applied then 'applied' else 'pending' end)
    from public.sales where sale_id = 's-1'
$$;

-- The staff user sells 2 and the owner's device takes the stock of that version.
select is(pg_temp.staff_saves('cmd-1', pg_temp.staff_version(2, false, '2026-12-17T00:00:01Z')), 'applied', 'the staff sale is stored');
select is(pg_temp.owner_pushes(pg_temp.staff_version(2, true, '2026-12-17T00:00:02Z')), '1'::jsonb,
          'the owner''s applied copy of the stored version is taken');
select is(pg_temp.stored(), '2 x Rice, applied', 'the backend holds the sale applied');

-- The staff user edits to 3 while the owner's device still sends its applied copy of 2, stamped
-- later (its marking of the backend's stock): the edit stays.
select is(pg_temp.staff_saves('cmd-2', pg_temp.staff_version(3, false, '2026-12-17T00:00:03Z')), 'applied', 'the staff edit is stored');
select is(pg_temp.owner_pushes(pg_temp.staff_version(2, true, '2026-12-17T00:00:04Z')), '0'::jsonb,
          'the owner''s applied copy of the earlier version is passed over');
select is(pg_temp.stored(), '3 x Rice, pending', 'the backend keeps the edit for the owner''s device to pull');

-- The owner's device pulls the edit and sends it applied.
select is(pg_temp.owner_pushes(pg_temp.staff_version(3, true, '2026-12-17T00:00:05Z')), '1'::jsonb,
          'the owner''s applied copy of the edit is taken');
select is(pg_temp.stored(), '3 x Rice, applied', 'the backend holds the edit applied');

-- A staff edit over an applied sale comes back pending, as before; the owner's own edit of it,
-- which names the owner, goes through whatever it sells.
select is(pg_temp.staff_saves('cmd-3', pg_temp.staff_version(4, false, '2026-12-17T00:00:06Z')), 'applied', 'a second staff edit is stored');
select is(pg_temp.stored(), '4 x Rice, pending', 'the second edit waits for the owner''s stock taking');
select is(pg_temp.owner_pushes(pg_temp.version(1, '00000000-0000-0000-0000-0000000000e1', true,
                                               '2026-12-17T00:00:07Z')), '1'::jsonb,
          'the owner''s own edit is taken');
select is(pg_temp.stored(), '1 x Rice, applied', 'the backend holds the owner''s edit');

select * from finish();
rollback;
