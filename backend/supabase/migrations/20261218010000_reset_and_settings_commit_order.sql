-- A reset of all data and the owner's settings row are recognised by the backend's own order of
-- commits, as every other pulled row is, never by comparing a time a device's clock wrote with
-- another device's clock.
--
-- user_meta.change_xid is the id of the transaction that last recorded the owner's reset: the
-- reset's marker. A device keeps the marker it last read, and follows a reset only when the
-- marker it reads differs from that one. user_settings.change_xid is the id of the transaction
-- that last wrote the settings row: a device applies the row when that transaction is at or
-- after the commit horizon its previous pull started from, as it takes every other pulled row.

do $$
declare
  t text;
begin
  foreach t in array array['user_meta', 'user_settings'] loop
    execute format('alter table public.%I add column if not exists change_xid bigint not null
                      default (pg_current_xact_id()::text::bigint)', t);
    execute format('drop trigger if exists stamp_change_xid on public.%I', t);
    execute format('create trigger stamp_change_xid before insert or update on public.%I
                      for each row execute function app_private.stamp_change_xid()', t);
  end loop;
end
$$;

-- The owner's reset marker, for the owner's account or a staff session of the owner:
-- {"ok":true,"last_reset_at":…,"reset_order":"…"}, both null when the owner never reset.
create or replace function public.owner_reset_marker(p_owner_uid text, p_token text default null,
                                                     p_token_user_id text default null)
returns jsonb language plpgsql stable security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize(p_owner_uid, p_token_user_id, p_token);
  v_meta public.user_meta%rowtype;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  select * into v_meta from public.user_meta m where m.owner_uid = p_owner_uid and m.last_reset_at is not null;
  return jsonb_build_object('ok', true, 'last_reset_at', app_private.iso(v_meta.last_reset_at),
                            'reset_order', v_meta.change_xid::text);
end
$$;

revoke execute on function public.owner_reset_marker(text, text, text) from public;
grant execute on function public.owner_reset_marker(text, text, text) to anon, authenticated, service_role;
