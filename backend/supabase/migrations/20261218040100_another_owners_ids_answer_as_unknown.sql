-- An id that another owner holds is answered as an id nobody holds, where the caller's own answer
-- does not depend on it:
--   * command uuids are each owner's own: a command whose uuid another owner has used is carried
--     out for this owner like any new command (it was refused as "owner_mismatch", which told that
--     the uuid had been used elsewhere);
--   * a staff delete request for a key another owner holds changes nothing and is answered as a
--     request for an unknown key (it was refused as "owner_mismatch").
-- A row the caller writes under a key another owner holds is still refused: the row is not stored,
-- and the device must hold it back and name it rather than take the refusal for success.

alter table public.processed_commands drop constraint if exists processed_commands_pkey;
alter table public.processed_commands add constraint processed_commands_pkey primary key (owner_uid, command_uuid);
alter table public.business_mutations drop constraint if exists business_mutations_pkey;
alter table public.business_mutations add constraint business_mutations_pkey primary key (owner_uid, command_uuid);

create or replace function public.apply_mutation(p_uuid text, p_owner text, p_actor_user_id text, p_kind text,
                                                 p_payload jsonb, p_base_revision jsonb default '{}'::jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb;
  v_reason text;
begin
  if p_payload is null or jsonb_typeof(p_payload) <> 'object' then
    return app_private.refusal('invalid_payload') || jsonb_build_object('status', 'rejected');
  end if;
  v_auth := app_private.authorize(p_owner, p_actor_user_id, p_payload ->> 'qr_token');
  if not (v_auth ->> 'ok')::boolean then
    return v_auth || jsonb_build_object('status', 'rejected');
  end if;
  if coalesce(btrim(p_uuid), '') = '' then
    return app_private.refusal('invalid_payload') || jsonb_build_object('status', 'rejected');
  end if;
  if p_kind is null or not (p_kind = any (app_private.mutation_kinds())) then
    return app_private.refusal('unknown_kind') || jsonb_build_object('status', 'rejected');
  end if;

  perform pg_advisory_xact_lock(hashtext('apply_mutation:' || p_owner || ':' || p_uuid));
  if exists (select 1 from public.processed_commands where owner_uid = p_owner and command_uuid = p_uuid) then
    -- The same uuid with another payload is another command: it was never carried out.
    if not exists (select 1 from public.business_mutations m
                    where m.owner_uid = p_owner and m.command_uuid = p_uuid and m.payload = p_payload - 'qr_token') then
      return app_private.refusal('payload_mismatch') || jsonb_build_object('status', 'rejected');
    end if;
    return jsonb_build_object('ok', true, 'status', 'duplicate');
  end if;

  begin
    v_reason := app_private.carry_out_mutation(v_auth, p_kind, p_payload);
  exception
    when sqlstate 'MV001' then
      v_reason := 'owner_mismatch';
    when others then
      return app_private.refusal('invalid_payload')
             || jsonb_build_object('status', 'rejected', 'detail', sqlerrm);
  end;
  if v_reason is not null then
    return app_private.refusal(v_reason) || jsonb_build_object('status', 'rejected');
  end if;

  insert into public.processed_commands (command_uuid, owner_uid, kind) values (p_uuid, p_owner, p_kind);
  insert into public.business_mutations (command_uuid, owner_uid, actor_user_id, kind, payload, base_revision,
                                         device_id, device_name)
  values (p_uuid, p_owner, v_auth ->> 'user_id', p_kind, p_payload - 'qr_token',
          coalesce(p_base_revision, '{}'::jsonb),
          coalesce(p_payload #>> '{device,id}', p_payload #>> '{actor,device_id}'),
          coalesce(p_payload #>> '{device,name}', p_payload #>> '{actor,device_name}'));
  return jsonb_build_object('ok', true, 'status', 'applied');
end
$$;

-- A staff delete request: the row becomes a pending delete for the owner to review. Only the
-- owner's own row is looked at; any other key, whoever holds it, is left alone.
create or replace function app_private.request_delete(p_table text, p_key_column text, p_owner_uid text,
                                                      p_actor text, p_key text, p_device_name text) returns text
language plpgsql security definer set search_path = '' as $$
begin
  if coalesce(p_key, '') = '' then
    return 'invalid_payload';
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
