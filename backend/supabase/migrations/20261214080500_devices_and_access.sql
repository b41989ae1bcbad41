-- Device slots (one active device per user account) and the owner's access administration.

-- A slot holder that has not been seen for this long may be taken over by another device.
create or replace function app_private.slot_stale_after() returns interval
language sql immutable as $$ select interval '12 hours' $$;

-- Claims the user's slot for this device. The device that holds the slot keeps it until it
-- releases it, the owner force-releases it, or it has gone silent; otherwise "slot_taken".
create or replace function public.claim_device_slot(p_user_id text, p_owner_uid text, p_device_id text,
                                                    p_device_name text, p_platform text,
                                                    p_qr_token text default null)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_user_id, p_qr_token);
  v_holder public.user_devices%rowtype;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if coalesce(btrim(p_device_id), '') = '' then
    return app_private.refusal('invalid_payload');
  end if;
  if not (v_auth ->> 'staff')::boolean and p_user_id <> p_owner_uid then
    return app_private.refusal('owner_mismatch');
  end if;
  -- Serialise claims of one user.
  perform pg_advisory_xact_lock(hashtext('user_devices:' || p_user_id));

  select * into v_holder from public.user_devices
   where user_id = p_user_id and is_primary and device_id <> p_device_id
   order by claimed_at desc nulls last limit 1;
  if found and coalesce(v_holder.last_seen_at, v_holder.claimed_at, '-infinity') > now() - app_private.slot_stale_after() then
    return jsonb_build_object('ok', false, 'reason', 'slot_taken',
                              'current_device_id', v_holder.device_id,
                              'current_device_name', v_holder.device_name,
                              'claimed_at', app_private.iso(v_holder.claimed_at));
  end if;

  update public.user_devices set is_primary = false
   where user_id = p_user_id and is_primary and device_id <> p_device_id;

  insert into public.user_devices (user_id, owner_uid, device_id, device_name, platform, is_admin,
                                   is_primary, claimed_at, last_seen_at, released_at)
  values (p_user_id, p_owner_uid, p_device_id, p_device_name, p_platform, p_user_id = p_owner_uid,
          true, now(), now(), null)
  on conflict (user_id, device_id) do update
     set owner_uid = excluded.owner_uid, device_name = excluded.device_name, platform = excluded.platform,
         is_admin = excluded.is_admin, is_primary = true,
         claimed_at = case when public.user_devices.is_primary then public.user_devices.claimed_at else now() end,
         last_seen_at = now(), released_at = null;
  return jsonb_build_object('ok', true);
end
$$;

-- The heartbeat: refreshes last_seen_at while this device holds the slot.
create or replace function public.touch_device_last_seen(p_user_id text, p_device_id text,
                                                         p_qr_token text default null)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb;
begin
  if coalesce(btrim(p_qr_token), '') <> '' then
    v_auth := app_private.staff_session(null, p_user_id, p_qr_token);
  else
    -- An owner account beats for its own slot only.
    v_auth := app_private.authorize_owner(p_user_id);
  end if;
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  update public.user_devices set last_seen_at = now()
   where user_id = p_user_id and device_id = p_device_id and is_primary;
  if not found then
    return app_private.refusal('slot_revoked');
  end if;
  return jsonb_build_object('ok', true);
end
$$;

-- Sign-out frees the slot of this device.
create or replace function public.release_device_slot(p_user_id text, p_device_id text, p_owner_uid text,
                                                      p_qr_token text default null)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_user_id, p_qr_token);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if not (v_auth ->> 'staff')::boolean and p_user_id <> p_owner_uid then
    return app_private.refusal('owner_mismatch');
  end if;
  update public.user_devices set is_primary = false, released_at = now()
   where user_id = p_user_id and device_id = p_device_id and owner_uid = p_owner_uid;
  return jsonb_build_object('ok', true);
end
$$;

-- The owner frees a slot held by one of its accounts' devices.
create or replace function public.force_release_device(p_target_user_id text, p_target_device_id text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_uid text := (select auth.uid())::text;
begin
  if v_uid is null then
    return app_private.refusal('not_authenticated');
  end if;
  update public.user_devices set is_primary = false, released_at = now()
   where user_id = p_target_user_id and device_id = p_target_device_id and owner_uid = v_uid;
  if not found then
    return app_private.refusal('not_found');
  end if;
  return jsonb_build_object('ok', true);
end
$$;

-- ---------------------------------------------------------------------------------------------
-- Access administration (owner account only).
-- ---------------------------------------------------------------------------------------------

create or replace function public.soft_delete_role(p_owner_uid text, p_role_id text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  update public.roles
     set deleted = true, deleted_at = coalesce(deleted_at, now()), updated_at = now(),
         permission_version = permission_version + 1
   where id = p_role_id and owner_uid = p_owner_uid;
  if not found then
    return app_private.refusal('role_not_found');
  end if;
  return jsonb_build_object('ok', true);
end
$$;

create or replace function public.soft_delete_role_permissions_for_role(p_owner_uid text, p_role_id text)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  update public.role_permissions set deleted = true, deleted_at = now(), updated_at = now()
   where owner_uid = p_owner_uid and role_id = p_role_id and not deleted;
  update public.roles set permission_version = permission_version + 1, updated_at = now()
   where id = p_role_id and owner_uid = p_owner_uid;
  return jsonb_build_object('ok', true);
end
$$;

-- Changes a user's role and/or active flag (null leaves a field alone) and raises its version.
create or replace function public.update_app_user_access(p_owner_uid text, p_target_user_id text,
                                                         p_role_id text default null,
                                                         p_is_active boolean default null)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if p_role_id is not null and not exists (select 1 from public.roles
                                            where id = p_role_id and owner_uid = p_owner_uid and not deleted) then
    return app_private.refusal('role_not_found');
  end if;
  update public.app_users
     set role_id = coalesce(p_role_id, role_id),
         is_active = coalesce(p_is_active, is_active),
         permission_version = permission_version + 1,
         updated_at = now()
   where user_id = p_target_user_id and owner_uid = p_owner_uid;
  if not found then
    return app_private.refusal('user_not_found');
  end if;
  return jsonb_build_object('ok', true);
end
$$;

-- A permission key's definition id, looked up in the owner's catalogue; "" when unknown.
create or replace function app_private.permission_id_for(p_owner_uid text, p_name text) returns text
language sql stable security definer set search_path = '' as $$
  select coalesce((select p.id from public.permissions p
                    where p.owner_uid = p_owner_uid and p.name = p_name and not p.deleted
                    order by p.updated_at desc limit 1), '')
$$;

-- The links a role should have: one per definition id; a missing id is looked up by key.
create or replace function app_private.wanted_role_permissions(p_owner_uid text, p_permissions jsonb)
returns table (permission_id text, permission_name text)
language sql stable security definer set search_path = '' as $$
  select distinct on (pid) pid, name
    from (select btrim(e ->> 'permission_name') as name,
                 coalesce(nullif(btrim(e ->> 'permission_id'), ''),
                          nullif(app_private.permission_id_for(p_owner_uid, btrim(e ->> 'permission_name')), ''),
                          btrim(e ->> 'permission_name')) as pid
            from jsonb_array_elements(p_permissions) e) w
$$;

-- Makes the role's live permission links exactly the given list and raises the role's version,
-- so that every device notices the change.
create or replace function public.replace_role_permissions(p_owner_uid text, p_role_id text, p_permissions jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if p_permissions is null or jsonb_typeof(p_permissions) <> 'array'
     or exists (select 1 from jsonb_array_elements(p_permissions) e
                 where jsonb_typeof(e) <> 'object' or coalesce(btrim(e ->> 'permission_name'), '') = '') then
    return app_private.refusal('invalid_payload');
  end if;
  if not exists (select 1 from public.roles where id = p_role_id and owner_uid = p_owner_uid and not deleted) then
    return app_private.refusal('role_not_found');
  end if;

  update public.role_permissions rp
     set deleted = true, deleted_at = now(), updated_at = now()
   where rp.owner_uid = p_owner_uid and rp.role_id = p_role_id and not rp.deleted
     and rp.permission_id not in (select w.permission_id from app_private.wanted_role_permissions(p_owner_uid, p_permissions) w);

  insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name,
                                       created_at, updated_at, deleted, deleted_at)
  select gen_random_uuid()::text, p_owner_uid, p_role_id, w.permission_id, w.permission_name,
         now(), now(), false, null
    from app_private.wanted_role_permissions(p_owner_uid, p_permissions) w
  on conflict (owner_uid, role_id, permission_id) do update
     set permission_name = excluded.permission_name, deleted = false, deleted_at = null, updated_at = now()
   where public.role_permissions.deleted
      or public.role_permissions.permission_name is distinct from excluded.permission_name;

  update public.roles set permission_version = permission_version + 1, updated_at = now()
   where id = p_role_id and owner_uid = p_owner_uid;
  return jsonb_build_object('ok', true);
end
$$;

-- Replaces a user's live overrides by the given list ({permission_name, allowed, reason}) and
-- raises the user's permission version. Rows of the same key are revived rather than
-- duplicated, so every device keeps one row per key.
create or replace function public.replace_user_permission_overrides(p_owner_uid text, p_target_user_id text,
                                                                    p_overrides jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
  w record;
  v_row_id text;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if p_overrides is null or jsonb_typeof(p_overrides) <> 'array'
     or exists (select 1 from jsonb_array_elements(p_overrides) e
                 where jsonb_typeof(e) <> 'object' or coalesce(btrim(e ->> 'permission_name'), '') = ''
                    or jsonb_typeof(e -> 'allowed') is distinct from 'boolean'
                    or jsonb_typeof(coalesce(e -> 'reason', 'null'::jsonb)) not in ('string', 'null')) then
    return app_private.refusal('invalid_payload');
  end if;
  if not exists (select 1 from public.app_users
                  where user_id = p_target_user_id and owner_uid = p_owner_uid and not deleted) then
    return app_private.refusal('user_not_found');
  end if;

  update public.user_permission_overrides
     set deleted = true, deleted_at = now(), updated_at = now()
   where owner_uid = p_owner_uid and user_id = p_target_user_id and not deleted;

  for w in select distinct on (btrim(e ->> 'permission_name'))
                  btrim(e ->> 'permission_name') as name, (e ->> 'allowed')::boolean as allowed, e ->> 'reason' as reason
             from jsonb_array_elements(p_overrides) e loop
    select id into v_row_id from public.user_permission_overrides
     where owner_uid = p_owner_uid and user_id = p_target_user_id and permission_name = w.name
     order by updated_at desc limit 1;
    if v_row_id is null then
      insert into public.user_permission_overrides (id, owner_uid, user_id, permission_id, permission_name,
                                                    allowed, version, reason, created_at, updated_at, deleted)
      values (gen_random_uuid()::text, p_owner_uid, p_target_user_id,
              app_private.permission_id_for(p_owner_uid, w.name), w.name, w.allowed, 1, w.reason, now(), now(), false);
    else
      update public.user_permission_overrides
         set allowed = w.allowed, reason = w.reason, version = 1, deleted = false, deleted_at = null,
             updated_at = now(),
             permission_id = coalesce(nullif(permission_id, ''), app_private.permission_id_for(p_owner_uid, w.name))
       where id = v_row_id;
    end if;
  end loop;

  update public.app_users set permission_version = permission_version + 1, updated_at = now()
   where user_id = p_target_user_id and owner_uid = p_owner_uid;
  return jsonb_build_object('ok', true);
end
$$;
