-- Rules of the settings row.
--
-- Ledger view: a blank inventory_ledger_view_mode is stored as 'detail', the client's default
-- view, instead of failing the column's check (and with it every later settings push).
--
-- App lock verifier: the owner's PIN verifier reaches staff devices, whose lock screen it drives,
-- so an offline guess must be expensive. A verifier (lock or recovery) written anew must use
-- PBKDF2-HMAC-SHA256 with at least 600,000 iterations; the row records the KDF and the count, so
-- verifiers stored before keep working as long as they are not replaced.

create or replace function app_private.min_app_lock_iterations() returns integer
language sql immutable as $$ select 600000 $$;

create or replace function app_private.guard_user_settings() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_stored public.user_settings%rowtype;
  v_new_lock boolean;
  v_new_recovery boolean;
begin
  -- An upsert fires the insert trigger even when it ends as an update of the stored row.
  if tg_op = 'INSERT' then
    select * into v_stored from public.user_settings where owner_uid = new.owner_uid;
  else
    v_stored := old;
  end if;
  v_new_lock := coalesce(new.app_lock_hash, '') <> '' and new.app_lock_hash is distinct from v_stored.app_lock_hash;
  v_new_recovery := coalesce(new.app_lock_recovery_hash, '') <> ''
                    and new.app_lock_recovery_hash is distinct from v_stored.app_lock_recovery_hash;
  if btrim(new.inventory_ledger_view_mode) = '' then
    new.inventory_ledger_view_mode := 'detail';
  end if;
  if (v_new_lock or v_new_recovery)
     and (new.app_lock_kdf is distinct from 'pbkdf2-hmac-sha256'
          or coalesce(new.app_lock_iterations, 0) < app_private.min_app_lock_iterations()) then
    raise exception 'a new app lock verifier must use pbkdf2-hmac-sha256 with at least % iterations',
                    app_private.min_app_lock_iterations()
      using errcode = '23514';
  end if;
  return new;
end
$$;

drop trigger if exists guard_user_settings on public.user_settings;
create trigger guard_user_settings before insert or update on public.user_settings
  for each row execute function app_private.guard_user_settings();

-- The settings row as a staff device receives it: a staff lock screen has no recovery link, so
-- the recovery verifier stays with the owner ("" is the client's form of "no recovery code").
create or replace function app_private.settings_for_staff(p_row jsonb) returns jsonb
language sql immutable as $$
  select case when p_row is null or jsonb_typeof(p_row) <> 'object' then p_row
              else p_row || '{"app_lock_recovery_hash": "", "app_lock_recovery_salt": ""}'::jsonb end
$$;
