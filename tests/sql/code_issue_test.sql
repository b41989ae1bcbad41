-- One-time codes are drawn by the server: an owner cannot name a code, whatever it sends, and
-- issues codes at a limited rate.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000c1', 'QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1', 'C1C1-C1C1');
select tests.seed_owner('00000000-0000-0000-0000-0000000000c2', 'QZ-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2-C2C2', 'C2C2-C2C2');

-- ---------------------------------------------------------------------------------------------
-- No code oracle. Owner C1 holds the live code C1C1-C1C1; owner C2 guesses it among others.
-- Whatever C2 sends, the answer for the live code is the same as for a code nobody holds.
-- ---------------------------------------------------------------------------------------------
create function pg_temp.c2_publishes(p_row jsonb, p_tail text default '') returns jsonb language sql as $$
  select tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c2',
                         tests.insert_sql('qr_login_tokens',
                                          p_row || '{"owner_uid":"00000000-0000-0000-0000-0000000000c2","credential_type":"otp"}',
                                          p_tail))
$$;
create temp table guesses (label text, live jsonb, unheld jsonb) on commit drop;
insert into guesses
select label,
       pg_temp.c2_publishes(jsonb_build_object('token_id', 'guess-live-' || n) || field || jsonb_build_object(col, live), tail),
       pg_temp.c2_publishes(jsonb_build_object('token_id', 'guess-none-' || n) || field || jsonb_build_object(col, unheld), tail)
  from (values
    (1, 'an upsert of the code ignoring duplicates on the code''s key', 'otp', to_jsonb('C1C1C1C1'::text),
     to_jsonb('Z9Z9Z9Z9'::text), 'on conflict (otp_hash) do nothing', '{}'::jsonb),
    (2, 'a plain insert of the code', 'otp', to_jsonb('C1C1-C1C1'::text), to_jsonb('Z9Z9-Z9Z8'::text), '', '{}'::jsonb),
    (3, 'an insert naming the code''s hash', 'otp_hash', to_jsonb(app_private.sha256_hex('C1C1C1C1')),
     to_jsonb(app_private.sha256_hex('Z9Z9Z9Z7')), 'on conflict (otp_hash) do nothing', '{}'::jsonb)
  ) as c(n, label, col, live, unheld, tail, field);
select is(live, unheld, 'no oracle: ' || label || ' answers alike for a live code and an unheld one (' || live::text || ')')
  from guesses;
select ok(live ? 'error', 'no oracle: ' || label || ' is refused') from guesses;
select is((select count(*)::int from public.qr_login_tokens where owner_uid = '00000000-0000-0000-0000-0000000000c2'
             and otp_hash is not null and token_id like 'guess-%'), 0, 'no guessed code was published');
-- Changing a row of one's own to carry a code is refused as well.
select ok(tests.change_as('authenticated', '00000000-0000-0000-0000-0000000000c2',
            $$update public.qr_login_tokens set otp = 'C1C1C1C1' where token_id = 'otp-00000000-0000-0000-0000-0000000000c2'$$) ? 'error',
          'no oracle: an owner cannot put a code on its own row');

-- Codes are drawn by the server, answered once and claimable; the row keeps only the hash.
create temp table issued on commit drop as
  select tests.owner('00000000-0000-0000-0000-0000000000c2',
                     format($$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', 'issued-1',
                              'role-00000000-0000-0000-0000-0000000000c2', %L, null, 'Till')$$,
                            app_private.iso(now() + interval '3 hours'))) as a;
select ok(a ->> 'code' ~ '^[0-9A-HJKMNP-TV-Z]{4}-[0-9A-HJKMNP-TV-Z]{4}$', 'issue_otp_code answers a drawn code: ' || a::text)
  from issued;
select is((select row(owner_uid, credential_type, max_uses, use_count, name, otp)::text from public.qr_login_tokens
            where token_id = 'issued-1'),
          row('00000000-0000-0000-0000-0000000000c2', 'otp', 1, 0, 'Till', null::text)::text,
          'the issued code''s row is the owner''s single-use code without its text');
select ok((select expires_at <= now() + interval '60 minutes' and otp_hash = app_private.sha256_hex(replace(a ->> 'code', '-', ''))
             from public.qr_login_tokens, issued where token_id = 'issued-1'),
          'the issued code keeps the 60-minute cap and only its hash');
select is(tests.staff(format('select public.claim_otp_code(%L, %L)', (select a ->> 'code' from issued),
                             'qr_c2000000-0000-4000-8000-000000000001')) ->> 'owner_uid',
          '00000000-0000-0000-0000-0000000000c2', 'the issued code is claimed for its owner');

-- Issuing is the owner's alone and limited per owner.
create temp table issue_refusals (label text, who text, sql text, expected text) on commit drop;
insert into issue_refusals values
  ('another owner''s uid', 'c1', $$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', 'x-1', null, null)$$, 'owner_mismatch'),
  ('a token id already used', 'c2', $$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', 'issued-1', null, null)$$, 'invalid_payload'),
  ('a blank token id', 'c2', $$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', ' ', null, null)$$, 'invalid_payload'),
  ('an unreadable expiry', 'c2', $$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', 'x-2', null, 'soon')$$, 'invalid_payload');
select is(tests.owner(case who when 'c1' then '00000000-0000-0000-0000-0000000000c1'::uuid
                               else '00000000-0000-0000-0000-0000000000c2'::uuid end, sql) ->> 'reason',
          expected, 'issue_otp_code refuses ' || label)
  from issue_refusals;
select is(tests.staff($$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', 'x-3', null, null)$$) ->> 'error',
          '42501', 'a caller without an account cannot issue codes');
select is((select array_agg(tests.owner('00000000-0000-0000-0000-0000000000c2',
                                        format($$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', 'burst-%s', null, null)$$, i))
                            ->> 'ok' order by i)
             from generate_series(1, 30) i)[28:29],
          array['true', 'false'], 'the 31st code within the hour (the seeded and the first issued one included) is refused');
select is(tests.owner('00000000-0000-0000-0000-0000000000c2',
                      $$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c2', 'burst-x', null, null)$$) ->> 'reason',
          'rate_limited', 'issues past the limit answer rate_limited');
select is(tests.owner('00000000-0000-0000-0000-0000000000c1',
                      $$select public.issue_otp_code('00000000-0000-0000-0000-0000000000c1', 'c1-issue', null, null)$$) ->> 'ok',
          'true', 'another owner still issues codes');

select * from finish();
rollback;
