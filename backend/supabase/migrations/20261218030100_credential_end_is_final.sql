-- A credential's end is permanent, by deletion as by revocation.
--
-- Deleting a credential row ended its staff sessions only because the session check found no
-- credential for them: a row inserted again under the same token id (a stale owner device's push
-- of its old copy, or any insert) made those sessions valid again, and an unclaimed credential
-- claimable again. Now the deletion revokes the credential's sessions as revocation does, and its
-- token id is kept as ended: publishing a credential under it again is refused as a taken key
-- (SQLSTATE 23505, its message naming qr_login_tokens_ended_token_id), so that the owner's device
-- can tell this refusal from others; and a credential's token id never changes.

create table if not exists app_private.ended_credentials (
  token_id text primary key,
  owner_uid text not null,
  ended_at timestamptz not null default now()
);
revoke all on app_private.ended_credentials from public, anon, authenticated;

create or replace function app_private.end_deleted_credential() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  insert into app_private.ended_credentials (token_id, owner_uid) values (old.token_id, old.owner_uid)
  on conflict (token_id) do nothing;
  update app_private.staff_sessions set revoked_at = now()
   where token_id = old.token_id and owner_uid = old.owner_uid and revoked_at is null;
  return null;
end
$$;

drop trigger if exists end_deleted_credential on public.qr_login_tokens;
create trigger end_deleted_credential after delete on public.qr_login_tokens
  for each row execute function app_private.end_deleted_credential();

-- Runs before the other insert and update triggers of the table (name order), so a refused row
-- is not counted as a code publication.
create or replace function app_private.check_credential_not_ended() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  -- Sessions follow their credential by its token id: a renamed credential would leave its own
  -- sessions without one, and a later row under the old id would revive them.
  if tg_op = 'UPDATE' and new.token_id is distinct from old.token_id then
    raise exception 'a credential keeps its token id' using errcode = 'check_violation';
  end if;
  if tg_op = 'INSERT' and exists (select 1 from app_private.ended_credentials e where e.token_id = new.token_id) then
    raise exception 'credential % has ended; its token id cannot be used again (qr_login_tokens_ended_token_id)',
                    new.token_id
      using errcode = 'unique_violation', constraint = 'qr_login_tokens_ended_token_id';
  end if;
  return new;
end
$$;

drop trigger if exists check_credential_not_ended on public.qr_login_tokens;
create trigger check_credential_not_ended before insert or update of token_id on public.qr_login_tokens
  for each row execute function app_private.check_credential_not_ended();

revoke execute on function app_private.end_deleted_credential() from public, anon, authenticated;
revoke execute on function app_private.check_credential_not_ended() from public, anon, authenticated;
