-- A staff delete request stamps the row after the version it marks, not merely at the server's
-- time. Rows merge on every device by the newer update time, and a row's update time is the
-- clock of the device that last wrote it, which may run hours ahead of the server's: a request
-- stamped now() could then be older than every device's copy, so no device would ever take the
-- pending delete while the backend holds it. The server's time still wins when it is later.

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
                         pending_at = now(),
                         updated_at = greatest(now(), updated_at + interval ''1 microsecond'')
                   where %I = $1 and owner_uid = $2 and not deleted and review_status = 0', p_table, p_key_column)
    using p_key, p_owner_uid, p_actor, p_device_name;
  return null;
end
$$;

