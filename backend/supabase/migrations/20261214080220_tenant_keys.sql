-- Keys that belong to another tenant. Some ids are derived, not random, so a hostile tenant could
-- compute them and take them first, making the rightful owner's own push fail:
--   * a role id may be the name-based UUID (version 5, URL namespace) of
--     "quorel:role:" || owner uid || ":" || lower-case role name; such an id is accepted only
--     from the owner it derives from (for the row's own name or a default role name);
--   * an app user id that is a UUID is an account's id: only that account's own row may use it.
--     Staff user ids are "qr_" followed by a UUID and are checked by the claim.

create or replace function app_private.uuid_v5(p_namespace uuid, p_name text) returns uuid
language sql immutable set search_path = '' as $$
  select encode(set_byte(set_byte(h, 6, (get_byte(h, 6) & 15) | 80), 8, (get_byte(h, 8) & 63) | 128), 'hex')::uuid
    from (select substring(extensions.digest(decode(replace(p_namespace::text, '-', ''), 'hex')
                                             || convert_to(p_name, 'UTF8'), 'sha1') from 1 for 16) as h) d
$$;

create or replace function app_private.role_id_for(p_owner_uid text, p_name text) returns text
language sql immutable set search_path = '' as $$
  select app_private.uuid_v5('6ba7b811-9dad-11d1-80b4-00c04fd430c8', 'quorel:role:' || p_owner_uid || ':' || lower(p_name))::text
$$;

create or replace function app_private.is_uuid_text(p_text text) returns boolean
language sql immutable as $$
  select coalesce(p_text ~* '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$', false)
$$;

create or replace function app_private.guard_role_key() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if app_private.is_uuid_text(new.id) and substr(new.id, 15, 1) = '5'
     and lower(new.id) not in (select app_private.role_id_for(new.owner_uid, n)
                                 from unnest(array[coalesce(new.name, ''), 'admin', 'viewer', 'manager']) n) then
    raise exception 'role id % is derived for another owner', new.id using errcode = '42501';
  end if;
  return new;
end
$$;

drop trigger if exists guard_role_key on public.roles;
create trigger guard_role_key before insert or update of id, owner_uid on public.roles
  for each row execute function app_private.guard_role_key();

create or replace function app_private.guard_app_user_key() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if app_private.is_uuid_text(new.user_id) and new.user_id is distinct from new.owner_uid then
    raise exception 'user id % is another account''s', new.user_id using errcode = '42501';
  end if;
  return new;
end
$$;

drop trigger if exists guard_app_user_key on public.app_users;
create trigger guard_app_user_key before insert or update of user_id, owner_uid on public.app_users
  for each row execute function app_private.guard_app_user_key();
