-- One-time codes are drawn by the server. The unique key on a code's hash spans every owner, so
-- any request in which an owner names a code of its own choosing could tell, by a clash, that the
-- code is somebody else's live one (an upsert ignoring duplicates answers only the rows it
-- inserted). Owners therefore never write a code or a hash: they ask issue_otp_code, which draws
-- a fresh code, publishes the row and answers the code once. Issuing stays limited per owner by
-- the count of code publications.

-- Owner accounts write every column of their credential rows but the texts' hashes and the code.
-- QR credential texts stay owner-drawn: they carry 128 random bits, far beyond guessing.
revoke insert, update on table public.qr_login_tokens from authenticated;
grant insert (token_id, owner_uid, token, role_id, expires_at, max_uses, use_count, used_by, email, name,
              retail_customer_id, credential_type, created_at, used_at, updated_at, revoked_at)
  on table public.qr_login_tokens to authenticated;
grant update (token_id, owner_uid, token, role_id, expires_at, max_uses, use_count, used_by, email, name,
              retail_customer_id, credential_type, created_at, used_at, updated_at, revoked_at)
  on table public.qr_login_tokens to authenticated;

-- A code of 8 symbols of the 32-symbol alphabet (no I, L, O, U), from secure random bytes: each
-- byte modulo 32 is uniform since 256 is a multiple of 32.
create or replace function app_private.draw_otp_code() returns text
language sql volatile set search_path = '' as $$
  select string_agg(substr('0123456789ABCDEFGHJKMNPQRSTVWXYZ', get_byte(b, i) % 32 + 1, 1), '' order by i)
    from (select extensions.gen_random_bytes(8) as b) r, generate_series(0, 7) i
$$;

-- Issues a one-time code for the signed-in owner: draws it, publishes the credential row
-- (single use, expiry capped at 60 minutes) and answers {"ok":true,"code":"XXXX-XXXX",
-- "token_id","expires_at"}. Refusals: not_authenticated, owner_mismatch, invalid_payload (a blank
-- or taken token id, an unreadable expiry), rate_limited (the owner's issue limit).
create or replace function public.issue_otp_code(p_owner_uid text, p_token_id text, p_role_id text,
                                                 p_expires_at text, p_email text default null,
                                                 p_name text default null, p_retail_customer_id text default null)
returns jsonb language plpgsql security definer set search_path = '' as $$
declare
  v_auth jsonb := app_private.authorize_owner(p_owner_uid);
  v_expires timestamptz;
  v_code text;
  v_row public.qr_login_tokens%rowtype;
begin
  if not (v_auth ->> 'ok')::boolean then
    return v_auth;
  end if;
  begin
    v_expires := coalesce(app_private.parse_instant(p_expires_at), 'infinity');
  exception when others then
    return app_private.refusal('invalid_payload');
  end;
  if coalesce(btrim(p_token_id), '') = ''
     or exists (select 1 from public.qr_login_tokens where token_id = p_token_id) then
    return app_private.refusal('invalid_payload');
  end if;
  -- A drawn code that any row already holds (a chance of about one in a billion) is drawn again.
  loop
    v_code := app_private.draw_otp_code();
    exit when not exists (select 1 from public.qr_login_tokens
                           where otp_hash = app_private.sha256_hex(v_code));
  end loop;
  begin
    insert into public.qr_login_tokens (token_id, owner_uid, otp, role_id, expires_at, max_uses, use_count, email,
                                        name, retail_customer_id, credential_type, created_at, updated_at)
    values (p_token_id, p_owner_uid, v_code, p_role_id, v_expires, 1, 0, p_email, p_name, p_retail_customer_id,
            'otp', now(), now())
    returning * into v_row;
  exception when sqlstate 'MV002' then
    return app_private.refusal('rate_limited');
  end;
  return jsonb_build_object('ok', true, 'code', left(v_code, 4) || '-' || right(v_code, 4),
                            'token_id', v_row.token_id, 'expires_at', app_private.iso(v_row.expires_at));
end
$$;

revoke execute on function public.issue_otp_code(text, text, text, text, text, text, text) from public, anon;
grant execute on function public.issue_otp_code(text, text, text, text, text, text, text) to authenticated, service_role;
revoke execute on function app_private.draw_otp_code() from public, anon, authenticated;
