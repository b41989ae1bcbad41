-- Platform pieces a hosted project already provides: API roles, pgcrypto, the auth schema and
-- storage. Everything is guarded so that the same file runs unchanged on a hosted project
-- (where the objects exist and belong to other roles) and on a bare local cluster.

-- API roles. On a hosted project they exist; locally they are created without login rights and
-- granted to "authenticator" so that a connection pooler or gateway can switch into them.
do $$
begin
  if not exists (select 1 from pg_roles where rolname = 'anon') then
    create role anon nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'authenticated') then
    create role authenticated nologin noinherit;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'service_role') then
    create role service_role nologin noinherit bypassrls;
  end if;
  if not exists (select 1 from pg_roles where rolname = 'authenticator') then
    create role authenticator nologin noinherit;
    grant anon, authenticated, service_role to authenticator;
  end if;
end
$$;

create schema if not exists extensions;
create extension if not exists pgcrypto with schema extensions;
grant usage on schema extensions to anon, authenticated, service_role;

-- Our own helpers live outside the API schema so that PostgREST never exposes them.
create schema if not exists app_private;
revoke all on schema app_private from public;

grant usage on schema public to anon, authenticated, service_role;

-- ---------------------------------------------------------------------------------------------
-- auth: the subset of the hosted authentication schema the backend and the local gateway use.
-- ---------------------------------------------------------------------------------------------
create schema if not exists auth;
grant usage on schema auth to anon, authenticated, service_role;

create table if not exists auth.users (
  id uuid primary key default gen_random_uuid(),
  email text unique,
  encrypted_password text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  raw_user_meta_data jsonb default '{}'::jsonb,
  role text default 'authenticated'
);

create table if not exists auth.refresh_tokens (
  id bigserial primary key,
  token text unique,
  user_id text,
  revoked boolean default false,
  created_at timestamptz default now(),
  updated_at timestamptz default now()
);

-- auth.uid() and auth.role() read the claims that the API layer sets per request.
do $$
begin
  if not exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                 where n.nspname = 'auth' and p.proname = 'uid') then
    execute $f$
      create function auth.uid() returns uuid language sql stable as $b$
        select nullif(coalesce(current_setting('request.jwt.claim.sub', true),
                               current_setting('request.jwt.claims', true)::jsonb ->> 'sub'), '')::uuid
      $b$ $f$;
  end if;
  if not exists (select 1 from pg_proc p join pg_namespace n on n.oid = p.pronamespace
                 where n.nspname = 'auth' and p.proname = 'role') then
    execute $f$
      create function auth.role() returns text language sql stable as $b$
        select nullif(coalesce(current_setting('request.jwt.claim.role', true),
                               current_setting('request.jwt.claims', true)::jsonb ->> 'role'), '')
      $b$ $f$;
  end if;
end
$$;

-- Staff devices are identified by an address on this reserved domain; no real account may use it.
create or replace function app_private.refuse_staff_domain_signup() returns trigger
language plpgsql as $$
begin
  if lower(coalesce(new.email, '')) like '%@staff.merovane.invalid' then
    raise exception 'e-mail addresses on the staff domain cannot sign up' using errcode = '22023';
  end if;
  return new;
end
$$;

-- A hosted project may not let this role add triggers to its auth tables; sign-ups are then
-- guarded by the project's own settings.
do $$
begin
  drop trigger if exists refuse_staff_domain_signup on auth.users;
  create trigger refuse_staff_domain_signup before insert or update of email on auth.users
    for each row execute function app_private.refuse_staff_domain_signup();
exception when insufficient_privilege then
  raise notice 'auth.users trigger not installed: %', sqlerrm;
end
$$;

-- ---------------------------------------------------------------------------------------------
-- storage: bucket and object metadata (the bytes live with the storage service).
-- ---------------------------------------------------------------------------------------------
create schema if not exists storage;
grant usage on schema storage to anon, authenticated, service_role;

create table if not exists storage.buckets (
  id text primary key,
  name text not null,
  public boolean default false,
  created_at timestamptz default now()
);

create table if not exists storage.objects (
  id uuid primary key default gen_random_uuid(),
  bucket_id text references storage.buckets (id),
  name text,
  owner text,
  metadata jsonb,
  created_at timestamptz default now(),
  updated_at timestamptz default now(),
  unique (bucket_id, name)
);

insert into storage.buckets (id, name, public) values ('stamps', 'stamps', true)
  on conflict do nothing;
insert into storage.buckets (id, name, public) values ('releases', 'releases', true)
  on conflict do nothing;

-- On a hosted project these already hold and belong to the storage service's own role.
do $$
begin
  alter table storage.objects enable row level security;
  grant select on storage.buckets to anon, authenticated, service_role;
  grant select on storage.objects to anon, authenticated;
  grant insert, update, delete on storage.objects to authenticated;
  grant all on storage.objects to service_role;
exception when insufficient_privilege then
  raise notice 'storage grants left as the project has them: %', sqlerrm;
end
$$;

drop policy if exists "merovane stamps owner insert" on storage.objects;
create policy "merovane stamps owner insert" on storage.objects for insert to authenticated
  with check (bucket_id = 'stamps' and name like ((select auth.uid())::text || '/stamps/%'));

drop policy if exists "merovane stamps owner update" on storage.objects;
create policy "merovane stamps owner update" on storage.objects for update to authenticated
  using (bucket_id = 'stamps' and name like ((select auth.uid())::text || '/stamps/%'))
  with check (bucket_id = 'stamps' and name like ((select auth.uid())::text || '/stamps/%'));

drop policy if exists "merovane stamps owner delete" on storage.objects;
create policy "merovane stamps owner delete" on storage.objects for delete to authenticated
  using (bucket_id = 'stamps' and name like ((select auth.uid())::text || '/stamps/%'));

drop policy if exists "merovane public buckets read" on storage.objects;
create policy "merovane public buckets read" on storage.objects for select to anon, authenticated
  using (bucket_id in (select id from storage.buckets where public));

drop policy if exists "merovane releases service write" on storage.objects;
create policy "merovane releases service write" on storage.objects for all to service_role
  using (bucket_id = 'releases') with check (bucket_id = 'releases');
