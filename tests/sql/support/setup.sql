-- Test support, loaded once into the throwaway cluster after the migrations.
create extension if not exists pgtap;
create schema if not exists tests;

-- Runs one statement the way the API layer does for a request: as an API role with the given
-- JWT claims. Answers the statement's single value as jsonb, or {"error": sqlstate, "message": …}
-- when the statement fails (its effects are then undone).
create or replace function tests.run_as(p_role text, p_sub text, p_sql text) returns jsonb
language plpgsql as $$
declare
  v jsonb;
begin
  perform set_config('request.jwt.claims',
                     case when p_sub is null then jsonb_build_object('role', p_role)
                          else jsonb_build_object('sub', p_sub, 'role', p_role) end::text, true);
  execute format('set local role %I', p_role);
  begin
    execute format('select to_jsonb(x.*) -> ''v'' from (%s) as x(v)', p_sql) into v;
  exception when others then
    execute 'reset role';
    perform set_config('request.jwt.claims', '', true);
    perform set_config('merovane.acting_staff_user', '', true);
    return jsonb_build_object('error', sqlstate, 'message', sqlerrm);
  end;
  execute 'reset role';
  perform set_config('request.jwt.claims', '', true);
  -- A request's acting staff user ends with the request, as its transaction does.
  perform set_config('merovane.acting_staff_user', '', true);
  return v;
end
$$;

-- The same for a data-changing statement: answers the number of rows it touched, or the error.
create or replace function tests.change_as(p_role text, p_sub text, p_sql text) returns jsonb
language plpgsql as $$
declare
  v_count bigint;
begin
  perform set_config('request.jwt.claims',
                     case when p_sub is null then jsonb_build_object('role', p_role)
                          else jsonb_build_object('sub', p_sub, 'role', p_role) end::text, true);
  execute format('set local role %I', p_role);
  begin
    execute p_sql;
    get diagnostics v_count = row_count;
  exception when others then
    execute 'reset role';
    perform set_config('request.jwt.claims', '', true);
    perform set_config('merovane.acting_staff_user', '', true);
    return jsonb_build_object('error', sqlstate, 'message', sqlerrm);
  end;
  execute 'reset role';
  perform set_config('request.jwt.claims', '', true);
  -- A request's acting staff user ends with the request, as its transaction does.
  perform set_config('merovane.acting_staff_user', '', true);
  return to_jsonb(v_count);
end
$$;

-- Shorthands: an owner account's call, and a staff device's (anon) call.
create or replace function tests.owner(p_uid uuid, p_sql text) returns jsonb
language sql as $$ select tests.run_as('authenticated', p_uid::text, p_sql) $$;

-- A staff device's call. "@session:<credential text>@" in the statement stands for the session
-- token that the claim of that credential (tests.staff_session) answered.
create table if not exists tests.sessions (credential text primary key, session_token text not null);

create or replace function tests.with_sessions(p_sql text) returns text
language plpgsql as $$
declare
  v_sql text := p_sql;
  m text[];
begin
  for m in select regexp_matches(p_sql, '@session:([^@]*)@', 'g') loop
    v_sql := replace(v_sql, '@session:' || m[1] || '@',
                     coalesce((select s.session_token from tests.sessions s where s.credential = m[1]), 'no-session'));
  end loop;
  return v_sql;
end
$$;

create or replace function tests.staff(p_sql text) returns jsonb
language sql as $$ select tests.run_as('anon', null, tests.with_sessions(p_sql)) $$;

-- The realtime gateway's call (it uses its own privileged connection).
create or replace function tests.gateway(p_sql text) returns jsonb
language sql as $$ select tests.run_as('service_role', null, tests.with_sessions(p_sql)) $$;

-- Fixtures: an owner with a live role and one issued QR credential and one one-time code.
create or replace function tests.seed_owner(p_uid uuid, p_qr text, p_otp text) returns void
language plpgsql as $$
begin
  insert into auth.users (id, email, encrypted_password)
  values (p_uid, p_uid::text || '@example.com', extensions.crypt('secret', extensions.gen_salt('bf')));
  insert into public.roles (id, owner_uid, name, description, is_system_role, permission_version)
  values ('role-' || p_uid, p_uid::text, 'viewer', 'Read-only access', true, 1);
  insert into public.app_users (user_id, owner_uid, email, name, role_id)
  values (p_uid::text, p_uid::text, p_uid::text || '@example.com', 'Admin', 'role-' || p_uid);
  insert into public.qr_login_tokens (token_id, owner_uid, token, role_id, expires_at, max_uses, use_count,
                                      credential_type, name)
  values ('qr-' || p_uid, p_uid::text, p_qr, 'role-' || p_uid, now() + interval '7 days', 1, 0, 'qr', 'Clerk');
  insert into public.qr_login_tokens (token_id, owner_uid, token, otp, role_id, expires_at, max_uses, use_count,
                                      credential_type)
  values ('otp-' || p_uid, p_uid::text, null, p_otp, 'role-' || p_uid, now() + interval '15 minutes', 1, 0, 'otp');
end
$$;

-- Claims the owner's QR credential for a staff user and answers the session token (also kept
-- for "@session:<credential>@").
create or replace function tests.staff_session(p_qr text, p_user text) returns text
language plpgsql as $$
declare
  v jsonb := tests.staff(format('select public.claim_qr_token(%L, %L)', p_qr, p_user));
begin
  if not coalesce((v ->> 'ok')::boolean, false) then
    raise exception 'claim failed: %', v;
  end if;
  insert into tests.sessions (credential, session_token) values (p_qr, v ->> 'session_token')
  on conflict (credential) do update set session_token = excluded.session_token;
  return v ->> 'session_token';
end
$$;

-- An INSERT statement that writes exactly the columns a row carries (the way PostgREST does),
-- followed by the given clause (such as an ON CONFLICT).
create or replace function tests.insert_sql(p_table text, p_row jsonb, p_tail text default '') returns text
language sql stable as $$
  select format('insert into public.%1$I (%2$s) select %2$s from jsonb_populate_record(null::public.%1$I, %3$L::jsonb) %4$s',
                p_table,
                (select string_agg(quote_ident(a.attname), ', ' order by a.attnum)
                   from pg_attribute a
                  where a.attrelid = format('public.%I', p_table)::regclass and a.attnum > 0
                    and not a.attisdropped and p_row ? a.attname::text),
                p_row::text, p_tail)
$$;
