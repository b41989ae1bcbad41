-- Change feed for the realtime gateway. Each change of a watched table writes one row here and
-- announces its id with NOTIFY (the row itself may exceed the NOTIFY payload limit). The gateway
-- reads the row and delivers it to subscribers allowed to see it. Credential rows are never
-- watched, so credential texts and hashes never reach the feed, nor does the settings row's
-- app lock recovery verifier.

create schema if not exists realtime_feed;
revoke all on schema realtime_feed from public;

create table if not exists realtime_feed.changes (
  id bigserial primary key,
  schema_name text,
  table_name text,
  op text check (op in ('INSERT', 'UPDATE', 'DELETE')),
  record jsonb,
  old_record jsonb,
  owner_uid text,
  user_id text,
  created_at timestamptz default now()
);
create index if not exists changes_created_at on realtime_feed.changes (created_at);

create or replace function realtime_feed.capture_change() returns trigger
language plpgsql security definer set search_path = '' set "TimeZone" = 'UTC' as $$
declare
  v_new jsonb := case when tg_op <> 'DELETE' then to_jsonb(new) end;
  v_old jsonb := case when tg_op <> 'INSERT' then to_jsonb(old) end;
  v_any jsonb := coalesce(v_new, v_old);
  v_id bigint;
begin
  -- Staff sessions listen to the settings row too; the recovery verifier is the owner's alone.
  if tg_table_name = 'user_settings' then
    v_new := v_new - array['app_lock_recovery_hash', 'app_lock_recovery_salt'];
    v_old := v_old - array['app_lock_recovery_hash', 'app_lock_recovery_salt'];
  end if;
  insert into realtime_feed.changes (schema_name, table_name, op, record, old_record, owner_uid, user_id)
  values (tg_table_schema, tg_table_name, tg_op, v_new, v_old, v_any ->> 'owner_uid', v_any ->> 'user_id')
  returning id into v_id;
  perform pg_notify('realtime_feed', v_id::text);
  -- Old feed rows are of no use once delivered; trim them now and then.
  if v_id % 100 = 0 then
    delete from realtime_feed.changes where created_at < now() - interval '1 hour';
  end if;
  return null;
end
$$;

do $$
declare
  t text;
begin
  foreach t in array array['roles', 'role_permissions', 'user_permission_overrides', 'app_users',
                           'user_settings', 'user_devices'] loop
    execute format('drop trigger if exists realtime_feed_capture on public.%I', t);
    execute format('create trigger realtime_feed_capture after insert or update or delete on public.%I
                      for each row execute function realtime_feed.capture_change()', t);
  end loop;
end
$$;
