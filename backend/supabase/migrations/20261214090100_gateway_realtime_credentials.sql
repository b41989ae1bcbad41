-- The local gateway ends a staff device's realtime channels as soon as its session ends. A
-- revocation changes the credential row and the session, not a watched table, so these
-- changes are announced on a channel of their own (payload: the owner uid), after which the
-- gateway checks that owner's staff channels again. On a hosted project nothing listens.
create schema if not exists realtime_feed;

create or replace function realtime_feed.announce_credential_change() returns trigger
language plpgsql as $$
begin
  perform pg_notify('realtime_credentials',
                    coalesce(case when tg_op = 'DELETE' then old.owner_uid else new.owner_uid end, ''));
  return null;
end
$$;

do $$
begin
  if to_regclass('public.qr_login_tokens') is not null then
    drop trigger if exists announce_credential_change on public.qr_login_tokens;
    create trigger announce_credential_change after update or delete on public.qr_login_tokens
      for each row execute function realtime_feed.announce_credential_change();
  end if;
  if to_regclass('app_private.staff_sessions') is not null then
    drop trigger if exists announce_credential_change on app_private.staff_sessions;
    create trigger announce_credential_change after update or delete on app_private.staff_sessions
      for each row execute function realtime_feed.announce_credential_change();
  end if;
end
$$;
