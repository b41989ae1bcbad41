-- A credential keeps the kind it was published with: a row published as a QR credential with a
-- far expiry must not turn into a one-time code that escapes the code's 60-minute cap. On every
-- insert and update a one-time code's use limit is 1 and its expiry lies within 60 minutes of its
-- publication and never moves later.
create or replace function app_private.guard_qr_login_token() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_token_hash text := case when app_private.is_real_token(new.token)
                            then app_private.token_digest(new.token) end;
  v_otp_hash text := case when coalesce(btrim(new.otp), '') <> ''
                          then app_private.sha256_hex(app_private.normalize_otp(new.otp)) end;
begin
  new.token := null;
  new.otp := null;
  if tg_op = 'INSERT' then
    new.token_hash := coalesce(v_token_hash, new.token_hash);
    new.otp_hash := coalesce(v_otp_hash, new.otp_hash);
    new.use_count := coalesce(new.use_count, 0);
    if new.credential_type = 'otp' then
      new.max_uses := 1;
      new.expires_at := least(coalesce(new.expires_at, 'infinity'), now() + app_private.otp_lifetime());
    end if;
    return new;
  end if;
  new.credential_type := old.credential_type;
  new.token_hash := coalesce(old.token_hash, v_token_hash);
  new.otp_hash := coalesce(old.otp_hash, v_otp_hash);
  new.use_count := greatest(old.use_count, coalesce(new.use_count, 0));
  if old.used_by is not null then
    new.used_by := old.used_by;
  end if;
  new.used_at := coalesce(old.used_at, new.used_at);
  new.revoked_at := coalesce(old.revoked_at, new.revoked_at);
  if old.credential_type = 'otp' then
    new.max_uses := 1;
    new.expires_at := least(coalesce(new.expires_at, old.expires_at), old.expires_at);
  end if;
  return new;
end
$$;

-- Codes that escaped the cap before it held on updates: no code issued within the cap can expire
-- later than an hour from now, so such a row is ended.
update public.qr_login_tokens set expires_at = now(), updated_at = now()
 where credential_type = 'otp' and (expires_at is null or expires_at > now() + app_private.otp_lifetime());
