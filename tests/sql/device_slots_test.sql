-- Device slots: one device per user account holds the slot; claims, takeover, heartbeat,
-- release and force release, for an owner account and for a staff session.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000c1', 'QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1', 'C1C1-C1C1');
do $$ begin perform tests.staff_session('QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1', 'qr_5afe0000-0000-4000-8000-0000000000c0'); end $$;

create function pg_temp.owner_call(p_sql text) returns jsonb language sql as $$
  select tests.owner('00000000-0000-0000-0000-0000000000c1', p_sql)
$$;
create function pg_temp.claim(p_device text) returns jsonb language sql as $$
  select pg_temp.owner_call(format('select public.claim_device_slot(%L, %L, %L, %L, %L, null)',
                                   '00000000-0000-0000-0000-0000000000c1', '00000000-0000-0000-0000-0000000000c1',
                                   p_device, 'PC ' || p_device, 'windows'))
$$;
create function pg_temp.touch(p_device text) returns jsonb language sql as $$
  select pg_temp.owner_call(format('select public.touch_device_last_seen(%L, %L, null)',
                                   '00000000-0000-0000-0000-0000000000c1', p_device))
$$;
create function pg_temp.primary_devices() returns text language sql as $$
  select coalesce(string_agg(device_id, ',' order by device_id), '') from public.user_devices
   where user_id = '00000000-0000-0000-0000-0000000000c1' and is_primary
$$;

-- First claim, and the holder's row.
select is(pg_temp.claim('d1'), '{"ok": true}', 'the first device claims the free slot');
select is((select row(owner_uid, device_name, platform, is_admin, is_primary, released_at is null)::text
             from public.user_devices where device_id = 'd1'),
          row('00000000-0000-0000-0000-0000000000c1', 'PC d1', 'windows', true, true, true)::text,
          'the holder''s row records the device and marks the owner''s device as admin');

-- A second device is refused while the first holds the slot.
select is(pg_temp.claim('d2') - 'claimed_at',
          '{"ok": false, "reason": "slot_taken", "current_device_id": "d1", "current_device_name": "PC d1"}',
          'a second device is told which device holds the slot');
select ok((pg_temp.claim('d2') ->> 'claimed_at')::timestamptz <= now(), 'slot_taken carries the holder''s claim time');
select is(pg_temp.claim('d1'), '{"ok": true}', 'the holder claims again');
select is(pg_temp.primary_devices(), 'd1', 'one device holds the slot');

-- Heartbeat.
select is(pg_temp.touch('d1'), '{"ok": true}', 'the holder''s heartbeat is accepted');
select is(pg_temp.touch('d2') ->> 'reason', 'slot_revoked', 'a device without the slot is told slot_revoked');

-- Release at sign-out frees the slot for the other device, which then holds it.
select is(pg_temp.owner_call($$select public.release_device_slot('00000000-0000-0000-0000-0000000000c1', 'd1',
                                                                 '00000000-0000-0000-0000-0000000000c1', null)$$),
          '{"ok": true}', 'the holder releases the slot');
select ok((select released_at is not null and not is_primary from public.user_devices where device_id = 'd1'),
          'the released row is no longer primary and records the release');
select is(pg_temp.touch('d1') ->> 'reason', 'slot_revoked', 'a released device''s heartbeat is refused');
select is(pg_temp.claim('d2'), '{"ok": true}', 'the other device takes the freed slot');
select is(pg_temp.claim('d1') ->> 'reason', 'slot_taken', 'the released device is refused now');

-- A holder that has gone silent is taken over; it loses the slot, and the change reaches the
-- feed with the old row, so that realtime can tell it.
update public.user_devices set last_seen_at = now() - interval '13 hours' where device_id = 'd2';
select is(pg_temp.claim('d1'), '{"ok": true}', 'a silent holder''s slot is taken over');
select is(pg_temp.primary_devices(), 'd1', 'after the takeover only the new device holds the slot');
select is(pg_temp.touch('d2') ->> 'reason', 'slot_revoked', 'the displaced device''s heartbeat is refused');
select ok(exists (select 1 from realtime_feed.changes
                   where table_name = 'user_devices' and op = 'UPDATE' and user_id = '00000000-0000-0000-0000-0000000000c1'
                     and old_record ->> 'device_id' = 'd2' and (old_record ->> 'is_primary')::boolean
                     and not (record ->> 'is_primary')::boolean),
          'the feed carries the displaced row with its old is_primary');

-- The owner force-releases a device; its heartbeat then fails and another device may claim.
select is(pg_temp.owner_call($$select public.force_release_device('00000000-0000-0000-0000-0000000000c1', 'd1')$$),
          '{"ok": true}', 'the owner force-releases the holding device');
select is(pg_temp.touch('d1') ->> 'reason', 'slot_revoked', 'the force-released device''s heartbeat is refused');
select is(pg_temp.claim('d2'), '{"ok": true}', 'another device claims after the force release');
select is(pg_temp.owner_call($$select public.force_release_device('nobody', 'd1')$$) ->> 'reason', 'not_found',
          'force-releasing an unknown device is refused');

-- Refusals.
select is(pg_temp.owner_call($$select public.claim_device_slot('qr_5afe0000-0000-4000-8000-0000000000c0', '00000000-0000-0000-0000-0000000000c1', 'd9', 'PC', 'windows', null)$$) ->> 'reason',
          'owner_mismatch', 'an owner account cannot claim a slot for a staff user');
select is(pg_temp.owner_call($$select public.claim_device_slot('00000000-0000-0000-0000-0000000000c1', '00000000-0000-0000-0000-0000000000c1', ' ', 'PC', 'windows', null)$$) ->> 'reason',
          'invalid_payload', 'a claim without a device id is refused');
select is(tests.staff($$select public.claim_device_slot('00000000-0000-0000-0000-0000000000c1', '00000000-0000-0000-0000-0000000000c1', 'd9', 'PC', 'windows', null)$$) ->> 'reason',
          'invalid_token', 'a device without account or token cannot claim');

-- A staff session claims, beats and releases its own slot with its token.
select is(tests.staff($$select public.claim_device_slot('qr_5afe0000-0000-4000-8000-0000000000c0', '00000000-0000-0000-0000-0000000000c1', 's1', 'Till', 'windows',
                                                         '@session:QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1@')$$),
          '{"ok": true}', 'a staff session claims its slot');
select is((select is_admin from public.user_devices where device_id = 's1'), false, 'a staff device is not admin');
select is(tests.staff($$select public.touch_device_last_seen('qr_5afe0000-0000-4000-8000-0000000000c0', 's1', '@session:QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1@')$$),
          '{"ok": true}', 'the staff heartbeat is accepted');
select is(tests.staff($$select public.touch_device_last_seen('qr_5afe0000-0000-4000-8000-0000000000c0', 's1', 'QZ-0000-0000-0000-0000-0000-0000-0000-0000')$$) ->> 'reason',
          'invalid_token', 'a heartbeat with a wrong token is refused');
select is(tests.staff($$select public.claim_device_slot('qr_5afe0000-0000-4000-8000-0000000000c0', '00000000-0000-0000-0000-0000000000c1', 's2', 'Till 2', 'windows',
                                                         '@session:QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1@')$$) ->> 'reason',
          'slot_taken', 'a second staff device of the same user is refused');
select is(tests.staff($$select public.release_device_slot('qr_5afe0000-0000-4000-8000-0000000000c0', 's1', '00000000-0000-0000-0000-0000000000c1',
                                                           '@session:QZ-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1-C1C1@')$$),
          '{"ok": true}', 'the staff session releases its slot');

select * from finish();
rollback;
