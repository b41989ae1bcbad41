-- Settings, service and access tables, and the staff session store.

create table if not exists public.user_settings (
  owner_uid text primary key,
  app_name text,
  tax_enabled boolean,
  tax_percentage double precision,
  tax_registration_number text,
  stamp_url text,
  purchase_add_to_inventory boolean,
  independent_sales boolean,
  sales_agents boolean,
  inventory_ledger_view_mode text check (inventory_ledger_view_mode in ('summary', 'detail')),
  default_sale_tab integer check (default_sale_tab in (0, 1)),
  sale_retail_multi_row boolean,
  sale_retail_quick_sell boolean,
  english_font text,
  urdu_font text,
  app_lock_enabled boolean,
  app_lock_timeout text,
  app_lock_hash text,
  app_lock_salt text,
  app_lock_kdf text,
  app_lock_iterations integer,
  app_lock_updated_at timestamptz,
  app_lock_recovery_hash text,
  app_lock_recovery_salt text,
  updated_at timestamptz not null default now()
);

create table if not exists public.user_meta (
  owner_uid text primary key,
  last_reset_at timestamptz
);

-- One row per command uuid ever carried out: the idempotency ledger of apply_mutation.
create table if not exists public.processed_commands (
  command_uuid text primary key,
  owner_uid text not null,
  kind text not null,
  processed_at timestamptz not null default now()
);

-- Journal of received commands. The staff session token is never kept here.
create table if not exists public.business_mutations (
  command_uuid text primary key,
  owner_uid text not null,
  actor_user_id text,
  kind text not null,
  payload jsonb not null,
  base_revision jsonb not null default '{}'::jsonb,
  device_id text,
  device_name text,
  received_at timestamptz not null default now()
);

create table if not exists public.roles (
  id text primary key,
  owner_uid text not null,
  name text,
  description text,
  is_system_role boolean not null default false,
  permission_version integer not null default 1,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz
);

create table if not exists public.app_users (
  user_id text primary key,
  owner_uid text not null,
  email text,
  name text,
  role_id text,
  permission_version integer not null default 1,
  is_active boolean not null default true,
  retail_customer_id text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz
);

-- Upserts arrive on the triple; "id" is the client's own key for the link and may change on
-- such a merge, so nothing refers to it.
create table if not exists public.role_permissions (
  id text not null,
  owner_uid text not null,
  role_id text not null,
  permission_id text not null,
  permission_name text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  constraint role_permissions_id_key unique (id),
  constraint role_permissions_owner_role_permission_key unique (owner_uid, role_id, permission_id)
);

create table if not exists public.user_permission_overrides (
  id text primary key,
  owner_uid text not null,
  user_id text,
  permission_id text,
  permission_name text,
  allowed boolean not null default false,
  version integer not null default 1,
  reason text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz
);

create table if not exists public.permissions (
  id text primary key,
  owner_uid text not null,
  name text,
  description text,
  resource text,
  action text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz
);

-- Staff credentials. The credential texts ("token" for a QR credential, "otp" for a one-time
-- code) are written by the owner's device but never stored: a trigger keeps only their SHA-256
-- hashes. The unique key on the code's hash carries the name the client recognises.
create table if not exists public.qr_login_tokens (
  token_id text primary key,
  owner_uid text not null,
  token text,
  otp text,
  token_hash text,
  otp_hash text,
  role_id text,
  expires_at timestamptz,
  max_uses integer,
  use_count integer not null default 0,
  used_by text,
  email text,
  name text,
  retail_customer_id text,
  credential_type text not null default 'qr' check (credential_type in ('qr', 'otp')),
  created_at timestamptz not null default now(),
  used_at timestamptz,
  updated_at timestamptz not null default now(),
  revoked_at timestamptz,
  constraint qr_login_tokens_token_hash_key unique (token_hash),
  constraint qr_login_tokens_otp_hash_key unique (otp_hash)
);

create table if not exists public.user_devices (
  user_id text not null,
  owner_uid text not null,
  device_id text not null,
  device_name text,
  platform text,
  is_admin boolean not null default false,
  is_primary boolean not null default false,
  claimed_at timestamptz,
  last_seen_at timestamptz,
  released_at timestamptz,
  primary key (user_id, device_id)
);

create index if not exists roles_owner_updated on public.roles (owner_uid, updated_at);
create index if not exists app_users_owner_updated on public.app_users (owner_uid, updated_at);
create index if not exists role_permissions_owner_updated on public.role_permissions (owner_uid, updated_at);
create index if not exists user_permission_overrides_owner_updated on public.user_permission_overrides (owner_uid, updated_at);
create index if not exists permissions_owner_name on public.permissions (owner_uid, name);
create index if not exists qr_login_tokens_owner_updated on public.qr_login_tokens (owner_uid, updated_at);
create index if not exists user_devices_owner on public.user_devices (owner_uid);
create index if not exists processed_commands_owner on public.processed_commands (owner_uid);
create index if not exists business_mutations_owner on public.business_mutations (owner_uid);

-- Realtime must deliver the old row of these tables (the client compares old and new values).
alter table public.roles replica identity full;
alter table public.app_users replica identity full;
alter table public.role_permissions replica identity full;
alter table public.user_permission_overrides replica identity full;
alter table public.user_settings replica identity full;
alter table public.user_devices replica identity full;

-- A hosted project's own realtime service follows the tables in this publication.
do $$
declare
  t text;
begin
  if exists (select 1 from pg_publication where pubname = 'supabase_realtime') then
    foreach t in array array['roles', 'app_users', 'role_permissions', 'user_permission_overrides',
                             'user_settings', 'user_devices'] loop
      if not exists (select 1 from pg_publication_tables
                     where pubname = 'supabase_realtime' and schemaname = 'public' and tablename = t) then
        execute format('alter publication supabase_realtime add table public.%I', t);
      end if;
    end loop;
  end if;
end
$$;

-- Staff sessions: a staff device holds no account; it proves itself with a session token, of
-- which only the hash is kept. Every claim (QR credential or one-time code) hands out a fresh
-- random session token; the credential's own text never opens a session. A session ends when its
-- credential is revoked, when its user is deactivated or deleted, and after a long idle period.
create table if not exists app_private.staff_sessions (
  id uuid primary key default gen_random_uuid(),
  token_hash text not null,
  user_id text not null,
  owner_uid text not null,
  token_id text not null,
  created_at timestamptz not null default now(),
  last_used_at timestamptz not null default now(),
  expires_at timestamptz,
  revoked_at timestamptz,
  constraint staff_sessions_token_hash_key unique (token_hash)
);
create index if not exists staff_sessions_token on app_private.staff_sessions (token_id);
create index if not exists staff_sessions_user on app_private.staff_sessions (user_id);

-- Claim attempts, for the guess limit of credential claims. "source" is the caller's IPv4
-- address or IPv6 /64 network, so that one host cannot multiply its allowance by rotating the
-- addresses of its own network.
create table if not exists app_private.claim_attempts (
  id bigserial primary key,
  source text not null,
  owner_uid text,
  succeeded boolean not null,
  attempted_at timestamptz not null default now()
);
create index if not exists claim_attempts_source_time on app_private.claim_attempts (source, attempted_at);
create index if not exists claim_attempts_time on app_private.claim_attempts (attempted_at);

-- Idempotency keys of apply_stock_deltas: a key seen once makes a repeated call change nothing.
create table if not exists app_private.stock_delta_keys (
  owner_uid text not null,
  idempotency_key text not null,
  applied_at timestamptz not null default now(),
  primary key (owner_uid, idempotency_key)
);
