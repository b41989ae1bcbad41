-- A command is carried out once per uuid, and "duplicate" answers only the payload that was
-- carried out: a client that sends other content under a used uuid is refused
-- ("payload_mismatch"), so that an edit never passes for one the backend already holds.

create or replace function public.apply_mutation(p_uuid text, p_owner text, p_actor_user_id text, p_kind text,
                                                 p_payload jsonb, p_base_revision jsonb default '{}'::jsonb)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb;
  v_done_owner text;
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

  perform pg_advisory_xact_lock(hashtext('apply_mutation:' || p_uuid));
  select owner_uid into v_done_owner from public.processed_commands where command_uuid = p_uuid;
  if found then
    if v_done_owner <> p_owner then
      return app_private.refusal('owner_mismatch') || jsonb_build_object('status', 'rejected');
    end if;
    -- The same uuid with another payload is another command: it was never carried out.
    if not exists (select 1 from public.business_mutations m
                    where m.command_uuid = p_uuid and m.payload = p_payload - 'qr_token') then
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
