-- Reviews from a staff session: a staff user's change or delete only asks for the owner's
-- decision. Through the delta and the sale command a staff session may make a record pending
-- (an edit, a delete request) and keep it pending, but never clear a review, confirm a delete,
-- delete a reviewed record directly or bring a deleted one back; the owner's session decides as
-- before. The acting user fields of a staff write name the session's user, whatever the row says.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000f1', 'QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1', 'F1F1-F1F1');

-- Two staff users with the default manager role, each with a session.
insert into public.roles (id, owner_uid, name) values ('r-manager', '00000000-0000-0000-0000-0000000000f1', 'manager');
insert into public.qr_login_tokens (token_id, owner_uid, token, role_id, expires_at, max_uses, credential_type)
values ('cred-a', '00000000-0000-0000-0000-0000000000f1', 'QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-000A', 'r-manager',
        now() + interval '1 day', 1, 'qr'),
       ('cred-b', '00000000-0000-0000-0000-0000000000f1', 'QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-000B', 'r-manager',
        now() + interval '1 day', 1, 'qr');
do $$
begin
  perform tests.staff_session('QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-000A', 'qr_f1000000-0000-4000-8000-00000000000a');
  perform tests.staff_session('QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-000B', 'qr_f1000000-0000-4000-8000-00000000000b');
end
$$;

-- A call as staff user A, or as the owner's account, of a delta or a sale command.
create function pg_temp.call(p_session text, p_sql text) returns jsonb language sql as $$
  select case p_session
    when 'staff' then tests.staff(replace(replace(p_sql, '$ACTOR', 'qr_f1000000-0000-4000-8000-00000000000a'),
                                          '$TOKEN', '@session:QZ-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-F1F1-000A@'))
    else tests.owner('00000000-0000-0000-0000-0000000000f1',
                     replace(replace(p_sql, '$ACTOR', '00000000-0000-0000-0000-0000000000f1'), '$TOKEN', ''))
  end
$$;
create function pg_temp.delta(p_session text, p_changes jsonb) returns jsonb language sql as $$
  select pg_temp.call(p_session, format('select public.push_owner_delta(%L, ''$ACTOR'', ''$TOKEN'', %L::jsonb)',
                                        '00000000-0000-0000-0000-0000000000f1', p_changes))
$$;
create function pg_temp.sale_save(p_session text, p_uuid text, p_sale jsonb) returns jsonb language sql as $$
  select pg_temp.call(p_session, format('select public.apply_mutation(%L, %L, ''$ACTOR'', ''sale.save'', %L::jsonb)',
                                        p_uuid, '00000000-0000-0000-0000-0000000000f1',
                                        jsonb_build_object('sale_id', p_sale ->> 'sale_id', 'sale', p_sale,
                                                           'qr_token', '$TOKEN')))
$$;

-- ---------------------------------------------------------------------------------------------
-- Transitions x session kinds. Each case starts from a stored record (its review status, who
-- asked for the review, whether it is deleted, who created it) and sends a newer copy that
-- changes its review status or deletion; "staff" tells whether a staff session's copy is stored.
-- The owner's copy is stored in every case.
-- ---------------------------------------------------------------------------------------------
create temp table transitions (n int, label text, kind text, review int, pending_by text, deleted boolean,
                               created_by text, change jsonb, staff boolean) on commit drop;
insert into transitions values
  (1, 'own pending edit set back to none', 'party', 2, 'A', false, 'A', '{"review_status":0}', false),
  (2, 'own pending delete set back to none', 'party', 1, 'A', false, 'A', '{"review_status":0}', false),
  (3, 'another staff user''s pending delete cleared', 'party', 1, 'B', false, 'B', '{"review_status":0}', false),
  (4, 'another staff user''s pending delete confirmed', 'party', 1, 'B', false, 'B',
   '{"deleted":true,"deleted_at":"2026-12-02T00:00:00Z"}', false),
  (5, 'another staff user''s pending edit confirmed', 'party', 2, 'B', false, 'B', '{"review_status":0}', false),
  (6, 'a live party deleted without review', 'party', 0, null, false, 'A',
   '{"deleted":true,"deleted_at":"2026-12-02T00:00:00Z"}', false),
  (7, 'a live party deleted with its review cleared', 'party', 1, 'A', false, 'A',
   '{"deleted":true,"review_status":0}', false),
  (8, 'an edit becomes a pending edit', 'party', 0, null, false, 'A', '{"name":"Mill (new)","review_status":2}', true),
  (9, 'a delete becomes a pending delete', 'party', 0, null, false, 'A', '{"review_status":1}', true),
  (10, 'a pending edit edited again', 'party', 2, 'A', false, 'A', '{"name":"Mill (again)","review_status":2}', true),
  (11, 'a pending edit turned into a delete request', 'party', 2, 'A', false, 'A', '{"review_status":1}', true),
  (12, 'a plain change of a record not under review', 'party', 0, null, false, 'A', '{"phone":"0300"}', true),
  (13, 'sale: own pending edit set back to none', 'sale', 2, 'A', false, 'A', '{"review_status":0}', false),
  (14, 'sale: another staff user''s pending delete confirmed', 'sale', 1, 'B', false, 'B',
   '{"deleted":true,"deleted_at":"2026-12-02T00:00:00Z"}', false),
  (15, 'sale: a live sale deleted without review', 'sale', 0, null, false, 'A', '{"deleted":true}', false),
  (16, 'sale: a deleted sale brought back', 'sale', 0, null, true, 'A', '{"deleted":false}', false),
  (17, 'sale: an edit becomes a pending edit', 'sale', 0, null, false, 'A', '{"pending_balance":90,"review_status":2}', true),
  (18, 'sale: a pending delete edited becomes a pending edit', 'sale', 1, 'A', false, 'A', '{"review_status":2}', true),
  (19, 'item: an item in stock deleted without review', 'item', 0, null, false, 'A', '{"deleted":true}', false),
  (20, 'item: an item whose stock is gone removed with it', 'item', 0, null, false, 'A',
   '{"deleted":true,"quantity":0}', true),
  (21, 'item: an item pending delete removed with its stock', 'item', 1, 'A', false, 'A',
   '{"deleted":true,"quantity":0,"review_status":0}', false);

create function pg_temp.staff_id(p_letter text) returns text language sql as $$
  select case p_letter when 'A' then 'qr_f1000000-0000-4000-8000-00000000000a'
                       when 'B' then 'qr_f1000000-0000-4000-8000-00000000000b' end
$$;

-- The stored records, one per case and session kind.
insert into public.parties (party_id, owner_uid, name, review_status, pending_by_user_id, deleted, created_by_user_id,
                            updated_by_user_id, updated_at)
select 'p-' || t.n || '-' || s, '00000000-0000-0000-0000-0000000000f1', 'Mill', t.review, pg_temp.staff_id(t.pending_by),
       t.deleted, pg_temp.staff_id(t.created_by), pg_temp.staff_id(t.created_by), '2026-12-01T00:00:00Z'
  from transitions t, unnest(array['staff', 'owner']) s
 where t.kind = 'party';
insert into public.sales (sale_id, owner_uid, customer_id, pending_balance, review_status, pending_by_user_id, deleted,
                          created_by_user_id, updated_by_user_id, updated_at)
select 's-' || t.n || '-' || s, '00000000-0000-0000-0000-0000000000f1', 'c-1', 70, t.review, pg_temp.staff_id(t.pending_by),
       t.deleted, pg_temp.staff_id(t.created_by), pg_temp.staff_id(t.created_by), '2026-12-01T00:00:00Z'
  from transitions t, unnest(array['staff', 'owner']) s
 where t.kind = 'sale';

insert into public.items (item_id, owner_uid, name, quantity, review_status, pending_by_user_id, deleted,
                          created_by_user_id, updated_by_user_id, updated_at)
select 'i-' || t.n || '-' || s, '00000000-0000-0000-0000-0000000000f1', 'Bolt ' || t.n || s, 5, t.review,
       pg_temp.staff_id(t.pending_by), t.deleted, pg_temp.staff_id(t.created_by), pg_temp.staff_id(t.created_by),
       '2026-12-01T00:00:00Z'
  from transitions t, unnest(array['staff', 'owner']) s
 where t.kind = 'item';

-- Every case sent once from each kind of session.
create temp table answers on commit drop as
select t.n, s as session,
       case t.kind
         when 'party' then pg_temp.delta(s, jsonb_build_object('parties', jsonb_build_array(
                             jsonb_build_object('party_id', 'p-' || t.n || '-' || s, 'name', 'Mill',
                                                'updated_at', '2026-12-02T00:00:00Z') || t.change)))
         when 'item' then pg_temp.delta(s, jsonb_build_object('items', jsonb_build_array(
                            jsonb_build_object('item_id', 'i-' || t.n || '-' || s, 'name', 'Bolt ' || t.n || s,
                                               'updated_at', '2026-12-02T00:00:00Z') || t.change)))
         else pg_temp.sale_save(s, 'cmd-' || t.n || '-' || s,
                                jsonb_build_object('sale_id', 's-' || t.n || '-' || s, 'customer_id', 'c-1',
                                                   'pending_balance', 70, 'updated_at', '2026-12-02T00:00:00Z')
                                || t.change)
       end as answer
  from transitions t, unnest(array['staff', 'owner']) s
 order by t.n, s;

-- Whether the stored record took the change: every member the change carries holds its value.
create function pg_temp.took(p_kind text, p_key text, p_change jsonb) returns boolean language sql as $$
  select not exists (select 1 from jsonb_each(p_change) c
                      where c.value is distinct from
                            (case p_kind when 'party' then (select to_jsonb(p) from public.parties p where p.party_id = p_key)
                                         when 'item' then (select to_jsonb(i) from public.items i where i.item_id = p_key)
                                         else (select to_jsonb(x) from public.sales x where x.sale_id = p_key) end
                             -> c.key)
                        and not (c.key = 'deleted_at'))
$$;

select is(pg_temp.took(t.kind, left(t.kind, 1) || '-' || t.n || '-' || a.session, t.change),
          a.session = 'owner' or t.staff,
          format('%s session, %s: %s (%s)', a.session, t.label,
                 case when a.session = 'owner' or t.staff then 'stored' else 'refused' end, a.answer))
  from transitions t join answers a using (n)
 order by t.n, a.session;

-- A refused staff change is a refusal the device can report, not a success.
select ok(not coalesce((a.answer ->> 'ok')::boolean, false) or a.answer ? 'refused',
          'staff session, ' || t.label || ': answered as refused (' || a.answer || ')')
  from transitions t join answers a using (n)
 where a.session = 'staff' and not t.staff
 order by t.n;

-- ---------------------------------------------------------------------------------------------
-- The acting user fields of a staff write come from the session.
-- ---------------------------------------------------------------------------------------------
select is(pg_temp.delta('staff', '{"parties":[{"party_id":"p-new","name":"Depot","updated_at":"2026-12-02T00:00:00Z",
                                               "created_by_user_id":"00000000-0000-0000-0000-0000000000f1",
                                               "updated_by_user_id":"00000000-0000-0000-0000-0000000000f1"}]}'),
          '{"ok": true}', 'a staff delta creating a party in the owner''s name is taken');
select is((select row(created_by_user_id, updated_by_user_id)::text from public.parties where party_id = 'p-new'),
          row('qr_f1000000-0000-4000-8000-00000000000a', 'qr_f1000000-0000-4000-8000-00000000000a')::text,
          'the new party names the staff user as its creator and last writer');
select is(pg_temp.delta('staff', '{"parties":[{"party_id":"p-8-staff","name":"Mill (later)","updated_at":"2026-12-03T00:00:00Z",
                                               "created_by_user_id":"qr_f1000000-0000-4000-8000-00000000000b",
                                               "updated_by_user_id":"qr_f1000000-0000-4000-8000-00000000000b",
                                               "pending_by_user_id":"qr_f1000000-0000-4000-8000-00000000000b"}]}'),
          '{"ok": true}', 'a staff delta editing a party in another staff user''s name is taken');
select is((select row(created_by_user_id, updated_by_user_id, pending_by_user_id)::text from public.parties
            where party_id = 'p-8-staff'),
          row('qr_f1000000-0000-4000-8000-00000000000a', 'qr_f1000000-0000-4000-8000-00000000000a',
              'qr_f1000000-0000-4000-8000-00000000000a')::text,
          'the edit keeps the creator and names the staff user as the last writer and the one asking');
select is(pg_temp.delta('staff', '{"parties":[{"party_id":"p-9-staff","name":"Mill","updated_at":"2026-12-03T00:00:00Z",
                                               "review_status":2,
                                               "pending_by_user_id":"qr_f1000000-0000-4000-8000-00000000000b"}]}'),
          '{"ok": true}', 'a staff delta turning its delete request into an edit in another''s name is taken');
select is((select pending_by_user_id from public.parties where party_id = 'p-9-staff'),
          'qr_f1000000-0000-4000-8000-00000000000a', 'the request names the staff user who made it');

select is(pg_temp.delta('staff', '{"parties":[{"party_id":"p-unnamed","name":"Kiosk","updated_at":"2026-12-02T00:00:00Z",
                                               "created_by_user_id":null,"updated_by_user_id":null}]}'),
          '{"ok": true}', 'a staff delta naming nobody is taken');
select is((select row(created_by_user_id, updated_by_user_id)::text from public.parties where party_id = 'p-unnamed'),
          row(null::text, null::text)::text, 'a row that names nobody stays so, as the device holds it');

-- The owner's session writes the names it sends.
select is(pg_temp.delta('owner', '{"parties":[{"party_id":"p-8-owner","name":"Mill","updated_at":"2026-12-03T00:00:00Z",
                                               "updated_by_user_id":"qr_f1000000-0000-4000-8000-00000000000b"}]}'),
          '{"ok": true}', 'the owner''s delta is taken');
select is((select updated_by_user_id from public.parties where party_id = 'p-8-owner'),
          'qr_f1000000-0000-4000-8000-00000000000b', 'the owner''s copy keeps the name it carries');

-- A staff sale naming the owner as its last writer is stored as the staff user's, so the owner's
-- applied copy of an earlier version, sent after it, does not replace it.
create function pg_temp.sale(p_quantity int, p_by text, p_applied boolean, p_at text) returns jsonb language sql as $$
  select jsonb_build_object(
    'sale_id', 's-audit', 'owner_uid', '00000000-0000-0000-0000-0000000000f1', 'customer_id', 'c-1',
    'date', '2026-12-17T00:00:00Z',
    'lines', jsonb_build_array(jsonb_build_object('item_name', 'Rice', 'quantity', p_quantity, 'rate', 70, 'is_saved', true)),
    'payments', '[]'::jsonb, 'stock_applied', p_applied, 'cloud_stock_applied', false,
    'pending_balance', p_quantity * 70, 'updated_at', p_at, 'deleted', false,
    'created_by_user_id', 'qr_f1000000-0000-4000-8000-00000000000a', 'updated_by_user_id', p_by)
$$;
create function pg_temp.owner_pushes_sale(p_sale jsonb) returns jsonb language sql as $$
  select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000f1',
    tests.insert_sql('sales', p_sale, 'on conflict (sale_id) do update set lines = excluded.lines,
                                         stock_applied = excluded.stock_applied, updated_at = excluded.updated_at,
                                         updated_by_user_id = excluded.updated_by_user_id'))
$$;
select is(pg_temp.sale_save('staff', 'cmd-audit-1', pg_temp.sale(2, 'qr_f1000000-0000-4000-8000-00000000000a', false,
                                                                  '2026-12-17T00:00:01Z')) ->> 'status',
          'applied', 'the staff user sells 2');
select is(pg_temp.owner_pushes_sale(pg_temp.sale(2, 'qr_f1000000-0000-4000-8000-00000000000a', true, '2026-12-17T00:00:02Z')),
          '1'::jsonb, 'the owner''s device takes its stock');
select is(pg_temp.sale_save('staff', 'cmd-audit-2', pg_temp.sale(3, '00000000-0000-0000-0000-0000000000f1', false,
                                                                  '2026-12-17T00:00:03Z')) ->> 'status',
          'applied', 'the staff user''s edit naming the owner is carried out');
select is((select updated_by_user_id from public.sales where sale_id = 's-audit'),
          'qr_f1000000-0000-4000-8000-00000000000a', 'the edit is stored as the staff user''s');
select is(pg_temp.owner_pushes_sale(pg_temp.sale(2, 'qr_f1000000-0000-4000-8000-00000000000a', true, '2026-12-17T00:00:04Z')),
          '0'::jsonb, 'the owner''s applied copy of the earlier version is passed over');
select is((select lines -> 0 ->> 'quantity' from public.sales where sale_id = 's-audit'), '3',
          'the backend keeps the staff user''s edit for the owner to review');

select * from finish();
rollback;
