-- A credential's end is permanent: deleting its row ends its sessions as revocation does, and
-- its token id cannot be published again, whether by a new row or a stale device's upsert; a live
-- credential keeps its token id.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000f4', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4', 'F4F4-F4F4');
insert into public.qr_login_tokens (token_id, owner_uid, token, role_id, expires_at, max_uses, credential_type)
values ('unclaimed', '00000000-0000-0000-0000-0000000000f4', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0001',
        'role-00000000-0000-0000-0000-0000000000f4', now() + interval '1 day', 1, 'qr'),
       ('live', '00000000-0000-0000-0000-0000000000f4', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0002',
        'role-00000000-0000-0000-0000-0000000000f4', now() + interval '1 day', 1, 'qr'),
       ('gone', '00000000-0000-0000-0000-0000000000f4', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0005',
        'role-00000000-0000-0000-0000-0000000000f4', now() + interval '1 day', 1, 'qr');
do $$ begin perform tests.staff_session('QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4', 'qr_f4000000-0000-4000-8000-0000000000f4'); end $$;

create function pg_temp.session_answer() returns text language sql as $$
  select coalesce(v ->> 'reason', 'ok') from (
    select tests.staff($q$select public.pull_owner_snapshot('00000000-0000-0000-0000-0000000000f4', null,
                          '@session:QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4@', 'qr_f4000000-0000-4000-8000-0000000000f4')$q$) v) a
$$;
create function pg_temp.owner_change(p_sql text) returns jsonb language sql as $$
  select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000f4', p_sql)
$$;
-- A credential row as an owner device's push carries it, upserted on its token id.
create function pg_temp.pushed(p_token_id text, p_token text) returns text language sql as $$
  select tests.insert_sql('qr_login_tokens',
                          jsonb_build_object('token_id', p_token_id, 'token', p_token,
                                             'owner_uid', '00000000-0000-0000-0000-0000000000f4',
                                             'role_id', 'role-00000000-0000-0000-0000-0000000000f4',
                                             'expires_at', '2100-01-01T00:00:00Z', 'max_uses', 1,
                                             'credential_type', 'qr', 'updated_at', now()),
                          'on conflict (token_id) do update set token = excluded.token, expires_at = excluded.expires_at,
                                                                updated_at = excluded.updated_at')
$$;

select is(pg_temp.session_answer(), 'ok', 'the staff session works while its credential lives');
select is(pg_temp.owner_change($$delete from public.qr_login_tokens where token_id = 'qr-00000000-0000-0000-0000-0000000000f4'$$),
          '1'::jsonb, 'the owner deletes the claimed credential');
select is(pg_temp.session_answer(), 'token_revoked', 'its session ends');
select isnt((select revoked_at from app_private.staff_sessions where user_id = 'qr_f4000000-0000-4000-8000-0000000000f4'),
            null, 'the session is revoked, as a revocation revokes it');

-- Every way of bringing the deleted credential, or a credential deleted before its claim, back.
select is(pg_temp.owner_change($$delete from public.qr_login_tokens where token_id in ('unclaimed', 'gone')$$), '2'::jsonb,
          'the owner deletes two unclaimed credentials');
create temp table revivals (label text, change text, refusal text) on commit drop;
insert into revivals values
  ('a stale device pushes its copy of the claimed credential',
   pg_temp.pushed('qr-00000000-0000-0000-0000-0000000000f4', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4'), '23505'),
  ('a stale device pushes its copy of the unclaimed credential',
   pg_temp.pushed('unclaimed', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0001'), '23505'),
  ('a new credential is published under the ended id',
   pg_temp.pushed('unclaimed', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0003'), '23505'),
  ('a live credential is renamed to the ended id',
   $$update public.qr_login_tokens set token_id = 'gone' where token_id = 'live'$$, '23514');
select is(pg_temp.owner_change(change) ->> 'error', refusal, 'refused: ' || label) from revivals;

select is((select count(*)::int from public.qr_login_tokens
            where token_id in ('qr-00000000-0000-0000-0000-0000000000f4', 'unclaimed', 'gone')), 0,
          'no ended credential is back');
select is(pg_temp.session_answer(), 'token_revoked', 'the ended session stays ended');
select is(tests.staff($$select public.claim_qr_token('QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0001',
                                                     'qr_f4000000-0000-4000-8000-000000000001')$$) ->> 'reason',
          'not_found', 'the unclaimed credential deleted cannot be claimed');
select is(pg_temp.owner_change(pg_temp.pushed('fresh', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0004')), '1'::jsonb,
          'a credential under a new id is published as before');
select is(pg_temp.owner_change(pg_temp.pushed('live', 'QZ-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-F4F4-0002')), '1'::jsonb,
          'a live credential''s own copy is upserted as before');

select * from finish();
rollback;
