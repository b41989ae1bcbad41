-- Publishing one-time codes is limited per owner. The unique key on a code's hash spans every
-- owner, so an owner's publication of a code that another owner holds fails, and an upsert that
-- ignores duplicates answers only the rows it inserted: without a limit one request tried
-- thousands of guessed codes. Each row that carries a code now counts against its owner, at most
-- 30 an hour; a request going beyond fails whole and answers nothing about its rows. Owners
-- never write a hash directly.

revoke insert, update on table public.qr_login_tokens from authenticated;
grant insert (token_id, owner_uid, token, otp, role_id, expires_at, max_uses, use_count, used_by, email, name,
              retail_customer_id, credential_type, created_at, used_at, updated_at, revoked_at)
  on table public.qr_login_tokens to authenticated;
grant update (token_id, owner_uid, token, otp, role_id, expires_at, max_uses, use_count, used_by, email, name,
              retail_customer_id, credential_type, created_at, used_at, updated_at, revoked_at)
  on table public.qr_login_tokens to authenticated;

-- Publications of codes, per owner (kept apart from the rows, which the owner may delete).
create table if not exists app_private.code_publications (
  id bigserial primary key,
  owner_uid text not null,
  published_at timestamptz not null default now()
);
create index if not exists code_publications_owner_time on app_private.code_publications (owner_uid, published_at);
revoke all on app_private.code_publications from public, anon, authenticated;

create or replace function app_private.code_publications_per_window() returns integer
language sql immutable as $$ select 30 $$;

create or replace function app_private.code_publication_window() returns interval
language sql immutable as $$ select interval '1 hour' $$;

-- Counts a row that carries a code against its owner, and refuses it beyond the limit. Runs
-- before the trigger that replaces the code by its hash (triggers fire in name order).
create or replace function app_private.count_code_publication() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if coalesce(btrim(new.otp), '') = '' then
    return new;
  end if;
  -- One count at a time per owner, so that concurrent requests cannot overrun the limit.
  perform pg_advisory_xact_lock(hashtext('code_publications:' || new.owner_uid));
  if (select count(*) from app_private.code_publications
       where owner_uid = new.owner_uid and published_at > now() - app_private.code_publication_window())
     >= app_private.code_publications_per_window() then
    raise exception 'too many one-time codes published; try again later' using errcode = 'MV002';
  end if;
  delete from app_private.code_publications where published_at < now() - interval '1 day';
  insert into app_private.code_publications (owner_uid) values (new.owner_uid);
  return new;
end
$$;

drop trigger if exists count_code_publication on public.qr_login_tokens;
create trigger count_code_publication before insert or update on public.qr_login_tokens
  for each row execute function app_private.count_code_publication();

revoke execute on function app_private.count_code_publication() from public, anon, authenticated;
