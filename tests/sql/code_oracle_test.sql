-- What an owner may learn about other owners' one-time codes by publishing codes of its own:
-- a bulk of guesses answers nothing, and publications are limited per owner.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000c1', 'QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1', 'C1C1-C1C1');
select tests.seed_owner('00000000-0000-0000-0000-0000000000c2', 'QZ-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2', 'C2C2-C2C2');

-- Owner C2 publishes guessed codes the way the oracle did: one upsert of many rows, ignoring
-- duplicates on the code's key, which answers only the rows it inserted.
create function pg_temp.guesses(p_label text, p_codes text[]) returns jsonb language sql as $$
  select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c2',
           format($f$insert into public.qr_login_tokens (token_id, owner_uid, otp, credential_type)
                     select %L || n, '00000000-0000-0000-0000-0000000000c2', c, 'otp'
                       from unnest(%L::text[]) with ordinality as g(c, n)
                     on conflict (otp_hash) do nothing$f$, p_label, p_codes))
$$;
-- 40 guesses, one of them C1's live code; and 40 guesses that nobody holds.
create temp table bulk on commit drop as
  select pg_temp.guesses('with-live-', array['C1C1C1C1'] || array(select 'Z9Z9' || lpad(i::text, 4, '0') from generate_series(1, 39) i)) as live,
         pg_temp.guesses('unheld-', array(select 'Z8Z8' || lpad(i::text, 4, '0') from generate_series(1, 40) i)) as unheld;
create function pg_temp.answer(p jsonb) returns jsonb language sql as $$
  select case when jsonb_typeof(p) = 'object' then p - 'message' else p end
$$;
select is(pg_temp.answer(live), pg_temp.answer(unheld),
          'a bulk of guesses answers alike with and without a live code: ' || live::text)
  from bulk;
select ok(live ? 'error', 'a bulk of guesses beyond the limit is refused whole') from bulk;
select is((select count(*)::int from public.qr_login_tokens where owner_uid = '00000000-0000-0000-0000-0000000000c2'
             and token_id like '%-%' and token_id not like 'otp-%' and token_id not like 'qr-%'), 0,
          'no guess of the refused bulks was published');

-- An owner never writes a code's hash, which would skip the count.
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c2',
            tests.insert_sql('qr_login_tokens', jsonb_build_object('token_id', 'by-hash', 'credential_type', 'otp',
                                                                   'owner_uid', '00000000-0000-0000-0000-0000000000c2',
                                                                   'otp_hash', app_private.sha256_hex('C1C1C1C1')),
                             'on conflict (otp_hash) do nothing')) ->> 'error',
          '42501', 'an owner cannot publish a code''s hash');

-- Rows without a code (the credential sync's pushes) are still written by owners.
select is(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c2',
            tests.insert_sql('qr_login_tokens', '{"token_id":"no-code","owner_uid":"00000000-0000-0000-0000-0000000000c2",
                                                  "credential_type":"otp","expires_at":"2030-01-01T00:00:00Z"}')),
          '1', 'a row without a code is stored');
select is(tests.staff($$select public.claim_otp_code('C1C1C1C1', 'qr_c1000000-0000-4000-8000-000000000001')$$) ->> 'ok',
          'true', 'the live code of the owner guessed at still works');

select * from finish();
rollback;
