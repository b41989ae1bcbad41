-- A staff device's delta row is the device's own change: it goes through whatever the clock that
-- stamped it said. The delta carries only the rows changed on the device since their last push
-- (its change order), never the copies it merely pulled; a row stamped before the stored one is a
-- change made by a device whose clock runs behind, or made before the device heard of the stored
-- version, and the backend keeps the last write it accepts, as it does for the owner's pushes, so
-- every device ends with the same version. Passing such a row over lost the change: a batch the
-- staff user's purchase changed kept the owner's older copy, a party renamed on a slow till kept
-- its old name. A deleted row still stays deleted: a live copy of it is passed over.

create or replace function app_private.is_stale_copy(p_table text, p_key_column text, p_row jsonb)
returns boolean language plpgsql stable security definer set search_path = '' as $$
declare
  v_deleted boolean;
begin
  execute format('select coalesce((to_jsonb(t) ->> ''deleted'')::boolean, false) from public.%I t where t.%I = $1',
                 p_table, p_key_column)
    into v_deleted using p_row ->> p_key_column;
  return coalesce(v_deleted, false) and not coalesce((p_row ->> 'deleted')::boolean, false);
end
$$;

revoke execute on function app_private.is_stale_copy(text, text, jsonb) from public, anon, authenticated;
