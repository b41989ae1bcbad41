-- A staff device's delta never puts a stale copy over a row. The delta carries every row the
-- device holds with an update time after its push cursor, which is on the device's own clock: a
-- device whose clock runs behind sends again the rows it pulled from devices whose clocks run
-- ahead, and by the time it sends them the stored row may have moved on (the owner's device took
-- stock from a batch, changed a party, deleted a purchase). Stored as they came, such copies set
-- the backend back and every device after it. Rows merge on the devices by the newer update time,
-- and a deleted row stays deleted whatever the times; so they do here: a delta row stamped before
-- the stored one, or a live copy of a deleted row, is passed over like an unchanged one, and the
-- device takes the stored row with its next pull.

create or replace function app_private.is_stale_copy(p_table text, p_key_column text, p_row jsonb)
returns boolean language plpgsql stable security definer set search_path = '' as $$
declare
  v_stored record;
begin
  execute format('select t.updated_at, to_jsonb(t) -> ''deleted'' as deleted from public.%I t where t.%I = $1',
                 p_table, p_key_column)
    into v_stored using p_row ->> p_key_column;
  if v_stored.updated_at is null then
    return false;
  end if;
  return coalesce((v_stored.deleted)::boolean, false) and not coalesce((p_row ->> 'deleted')::boolean, false)
      or (p_row ->> 'updated_at')::timestamptz < v_stored.updated_at;
end
$$;

create or replace function public.push_owner_delta(p_owner_uid text, p_actor_user_id text, p_token text,
                                                   p_changes jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_actor_user_id, p_token);
  v_refused jsonb := '[]';
  v_change text;
  d record;
  r jsonb;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  if p_changes is null or jsonb_typeof(p_changes) <> 'object'
     or exists (select 1 from jsonb_object_keys(p_changes) k
                 where k not in (select member from app_private.delta_tables()))
     or exists (select 1 from jsonb_each(p_changes) m
                 where jsonb_typeof(m.value) <> 'array'
                    or exists (select 1 from jsonb_array_elements(m.value) e where jsonb_typeof(e) <> 'object')) then
    return app_private.refusal('invalid_payload');
  end if;
  begin
    for d in select * from app_private.delta_tables() loop
      for r in select e from jsonb_array_elements(coalesce(p_changes -> d.member, '[]'::jsonb)) e loop
        v_change := app_private.row_change(d.member, d.key_column, p_owner_uid, r);
        if v_change = 'unchanged' or app_private.is_stale_copy(d.member, d.key_column, r) then
          continue;
        end if;
        if not app_private.may_write(v_auth, app_private.write_keys(d.member, v_change)) then
          v_refused := v_refused || jsonb_build_object('table', d.member, 'key', r ->> d.key_column,
                                                       'reason', 'permission_denied');
          continue;
        end if;
        if not app_private.upsert_owned_row(d.member, d.key_column, p_owner_uid, r) then
          perform app_private.raise_owner_mismatch(d.member, r ->> d.key_column);
        end if;
      end loop;
    end loop;
  exception
    when sqlstate 'MV001' then
      return app_private.refusal('owner_mismatch');
    when others then
      return app_private.refusal('invalid_payload') || jsonb_build_object('detail', sqlerrm);
  end;
  if jsonb_array_length(v_refused) > 0 then
    return jsonb_build_object('ok', true, 'refused', v_refused);
  end if;
  return jsonb_build_object('ok', true);
end
$$;

revoke execute on function app_private.is_stale_copy(text, text, jsonb) from public, anon, authenticated;
