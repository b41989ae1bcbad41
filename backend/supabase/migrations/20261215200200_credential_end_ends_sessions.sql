-- A credential that has ended, by revocation or by its expiry, ends every staff session made from
-- it at once.
--
-- The session check looked only at the credential's revocation mark, which only the revoke
-- function sets. An owner device whose revoke call failed keeps the credential ended on its own
-- copy (its expiry moved to the moment of the revoke) and pushes that copy with its next sync;
-- and a credential simply runs out. Both now end the sessions: the check refuses a session whose
-- credential's expiry has passed, and an update that moves a credential's expiry to a time
-- already past marks it revoked, so that a later push of an older copy cannot bring it back.

create or replace function app_private.staff_session(p_owner_uid text, p_user_id text, p_token text,
                                                     p_touch boolean default true)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  s record;
begin
  if coalesce(btrim(p_token), '') = '' or coalesce(btrim(p_user_id), '') = '' then
    return app_private.refusal('invalid_token');
  end if;
  select ss.id, ss.owner_uid, ss.user_id, ss.revoked_at, ss.expires_at, ss.last_used_at,
         t.token_id as credential, t.revoked_at as credential_revoked, t.expires_at as credential_expires
    into s
    from app_private.staff_sessions ss
    left join public.qr_login_tokens t on t.token_id = ss.token_id and t.owner_uid = ss.owner_uid
   where ss.token_hash = app_private.token_digest(p_token);
  if not found or s.user_id <> p_user_id then
    return app_private.refusal('invalid_token');
  end if;
  if not exists (select 1 from public.app_users u
                  where u.user_id = p_user_id and u.owner_uid = s.owner_uid
                    and u.is_active and not u.deleted) then
    return app_private.refusal('user_inactive');
  end if;
  if s.revoked_at is not null or s.credential is null or s.credential_revoked is not null then
    return app_private.refusal('token_revoked');
  end if;
  if (s.expires_at is not null and s.expires_at <= now())
     or (s.credential_expires is not null and s.credential_expires <= now())
     or s.last_used_at <= now() - app_private.session_idle_limit() then
    return app_private.refusal('token_expired');
  end if;
  if p_owner_uid is not null and s.owner_uid <> p_owner_uid then
    return app_private.refusal('owner_mismatch');
  end if;
  if p_touch and s.last_used_at < now() - interval '1 hour' then
    update app_private.staff_sessions set last_used_at = now() where id = s.id;
  end if;
  return jsonb_build_object('ok', true, 'owner_uid', s.owner_uid, 'user_id', p_user_id, 'staff', true);
end
$$;

-- An update that ends a credential (its expiry moved from the future to a time already past) is
-- its revocation: the mark stays whatever later pushes carry, and its sessions end.
create or replace function app_private.revoke_ended_credential() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if new.revoked_at is null and new.expires_at is not null and new.expires_at <= now()
     and (old.expires_at is null or old.expires_at > now()) then
    new.revoked_at := now();
  end if;
  if new.revoked_at is not null and old.revoked_at is null then
    update app_private.staff_sessions set revoked_at = now()
     where token_id = new.token_id and owner_uid = new.owner_uid and revoked_at is null;
  end if;
  return new;
end
$$;

-- Named to run after guard_qr_login_token (triggers of one event run in name order), which keeps
-- a stored revocation mark.
drop trigger if exists revoke_ended_credential on public.qr_login_tokens;
create trigger revoke_ended_credential before update on public.qr_login_tokens
  for each row execute function app_private.revoke_ended_credential();

revoke execute on function app_private.revoke_ended_credential() from public, anon, authenticated;
