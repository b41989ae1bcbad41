-- The owner's access administration functions and the credential pull.
begin;
select no_plan();

select tests.seed_owner('00000000-0000-0000-0000-0000000000e1', 'QZ-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1', 'E1E1-E1E1');
do $$ begin perform tests.staff_session('QZ-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1-E1E1', 'qr_5afe0000-0000-4000-8000-0000000000e0'); end $$;

create function pg_temp.owner_call(p_sql text) returns jsonb language sql as $$
  select tests.owner('00000000-0000-0000-0000-0000000000e1', p_sql)
$$;

insert into public.roles (id, owner_uid, name, permission_version, updated_at) values
  ('role-m', '00000000-0000-0000-0000-0000000000e1', 'manager', 3, '2024-01-01T00:00:00Z');
insert into public.permissions (id, owner_uid, name) values
  ('perm-update', '00000000-0000-0000-0000-0000000000e1', 'sales.update');
insert into public.role_permissions (id, owner_uid, role_id, permission_id, permission_name) values
  ('link-view', '00000000-0000-0000-0000-0000000000e1', 'role-m', 'perm-view', 'sales.view'),
  ('link-create', '00000000-0000-0000-0000-0000000000e1', 'role-m', 'perm-create', 'sales.create');

-- replace_role_permissions
select is(pg_temp.owner_call($$select public.replace_role_permissions('00000000-0000-0000-0000-0000000000e1', 'role-m',
          '[{"permission_id":"perm-view","permission_name":"sales.view"},{"permission_id":"","permission_name":"sales.update"}]')$$),
          '{"ok": true}', 'replace_role_permissions answers ok');
select is((select string_agg(permission_id || ':' || permission_name, ',' order by permission_id) from public.role_permissions
            where role_id = 'role-m' and not deleted),
          'perm-update:sales.update,perm-view:sales.view',
          'the role''s live links are exactly the list; a missing id is found in the catalogue');
select is((select deleted from public.role_permissions where id = 'link-create'), true, 'a link not in the list is soft-deleted');
select is((select row(permission_version, updated_at > '2024-01-01T00:00:00Z')::text from public.roles where id = 'role-m'),
          row(4, true)::text, 'the role''s permission version and update time rise');

create temp table role_refusals (label text, call text, expected text) on commit drop;
insert into role_refusals values
  ('unknown role', $$select public.replace_role_permissions('00000000-0000-0000-0000-0000000000e1', 'nope', '[]')$$, 'role_not_found'),
  ('list that is not an array', $$select public.replace_role_permissions('00000000-0000-0000-0000-0000000000e1', 'role-m', '{}')$$, 'invalid_payload'),
  ('element without a key', $$select public.replace_role_permissions('00000000-0000-0000-0000-0000000000e1', 'role-m', '[{"permission_id":"x"}]')$$, 'invalid_payload'),
  ('overrides for an unknown user', $$select public.replace_user_permission_overrides('00000000-0000-0000-0000-0000000000e1', 'nobody', '[]')$$, 'user_not_found'),
  ('override without a flag', $$select public.replace_user_permission_overrides('00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', '[{"permission_name":"sales.view"}]')$$, 'invalid_payload'),
  ('override flag as text', $$select public.replace_user_permission_overrides('00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', '[{"permission_name":"sales.view","allowed":"true"}]')$$, 'invalid_payload'),
  ('access change to an unknown role', $$select public.update_app_user_access('00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', 'nope', null)$$, 'role_not_found'),
  ('access change of an unknown user', $$select public.update_app_user_access('00000000-0000-0000-0000-0000000000e1', 'nobody', null, true)$$, 'user_not_found'),
  ('deleting an unknown role', $$select public.soft_delete_role('00000000-0000-0000-0000-0000000000e1', 'nope')$$, 'role_not_found'),
  ('revoking an unknown credential', $$select public.revoke_qr_token('00000000-0000-0000-0000-0000000000e1', 'nope')$$, 'not_found');
select is(pg_temp.owner_call(call) ->> 'reason', expected, 'refused: ' || label) from role_refusals;

-- replace_user_permission_overrides
insert into public.user_permission_overrides (id, owner_uid, user_id, permission_id, permission_name, allowed, reason) values
  ('ovr-view', '00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', 'perm-view', 'sales.view', true, null),
  ('ovr-delete', '00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', '', 'sales.delete', false, null);
select is(pg_temp.owner_call($$select public.replace_user_permission_overrides('00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0',
          '[{"permission_name":"sales.view","allowed":false,"reason":"Managed from user overrides screen"},
            {"permission_name":"sales.update","allowed":true,"reason":null}]')$$),
          '{"ok": true}', 'replace_user_permission_overrides answers ok');
select is((select string_agg(permission_name || '=' || allowed || '/' || permission_id, ',' order by permission_name)
             from public.user_permission_overrides where user_id = 'qr_5afe0000-0000-4000-8000-0000000000e0' and not deleted),
          'sales.update=true/perm-update,sales.view=false/perm-view',
          'the user''s live overrides are exactly the list, with definition ids resolved');
select is((select id from public.user_permission_overrides where permission_name = 'sales.view' and not deleted), 'ovr-view',
          'an override of a key already stored is revived, not duplicated');
select is((select deleted from public.user_permission_overrides where id = 'ovr-delete'), true, 'an override not in the list is soft-deleted');
select is((select permission_version from public.app_users where user_id = 'qr_5afe0000-0000-4000-8000-0000000000e0'), 2, 'the user''s permission version rises');
select is(pg_temp.owner_call($$select public.replace_user_permission_overrides('00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', '[]')$$),
          '{"ok": true}', 'an empty list is accepted');
select is((select count(*)::int from public.user_permission_overrides where user_id = 'qr_5afe0000-0000-4000-8000-0000000000e0' and not deleted), 0,
          'an empty list leaves no live override');
select is((select permission_version from public.app_users where user_id = 'qr_5afe0000-0000-4000-8000-0000000000e0'), 3,
          'the version rises even when the list is empty');

-- update_app_user_access
select is(pg_temp.owner_call($$select public.update_app_user_access('00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', 'role-m', null)$$),
          '{"ok": true}', 'update_app_user_access changes the role');
select is((select row(role_id, is_active, permission_version)::text from public.app_users where user_id = 'qr_5afe0000-0000-4000-8000-0000000000e0'),
          row('role-m', true, 4)::text, 'the role changes, the active flag stays and the version rises');
select is(pg_temp.owner_call($$select public.update_app_user_access('00000000-0000-0000-0000-0000000000e1', 'qr_5afe0000-0000-4000-8000-0000000000e0', null, false)$$),
          '{"ok": true}', 'update_app_user_access deactivates');
select is((select row(role_id, is_active, permission_version)::text from public.app_users where user_id = 'qr_5afe0000-0000-4000-8000-0000000000e0'),
          row('role-m', false, 5)::text, 'the user is inactive, the role stays');

-- soft_delete_role_permissions_for_role and soft_delete_role
select is(pg_temp.owner_call($$select public.soft_delete_role_permissions_for_role('00000000-0000-0000-0000-0000000000e1', 'role-m')$$),
          '{"ok": true}', 'soft_delete_role_permissions_for_role answers ok');
select is((select count(*)::int from public.role_permissions where role_id = 'role-m' and not deleted), 0,
          'every link of the role is soft-deleted');
select is(pg_temp.owner_call($$select public.soft_delete_role('00000000-0000-0000-0000-0000000000e1', 'role-m')$$),
          '{"ok": true}', 'soft_delete_role answers ok');
select is((select row(deleted, deleted_at is not null)::text from public.roles where id = 'role-m'), row(true, true)::text,
          'the role is soft-deleted');

-- get_qr_tokens_for_sync: a bare array of the owner's rows changed after "since", without texts.
update public.qr_login_tokens set updated_at = '2024-01-01T00:00:00Z' where token_id = 'otp-00000000-0000-0000-0000-0000000000e1';
select is(jsonb_typeof(pg_temp.owner_call($$select public.get_qr_tokens_for_sync('2024-01-01T00:00:00.000Z')$$)), 'array',
          'get_qr_tokens_for_sync answers a bare array');
select is((select array_agg(e ->> 'token_id') from jsonb_array_elements(
             pg_temp.owner_call($$select public.get_qr_tokens_for_sync('2024-01-01T00:00:00.000Z')$$)) e),
          array['qr-00000000-0000-0000-0000-0000000000e1'], 'rows updated exactly at "since" are left out');
select is((select count(*)::int from jsonb_array_elements(pg_temp.owner_call($$select public.get_qr_tokens_for_sync(null)$$)) e
            where e ->> 'token' is not null or e ? 'token_hash' or e ? 'otp'), 0, 'credential texts and hashes are never returned');
select is((select array_agg(k order by k) from jsonb_object_keys(
             pg_temp.owner_call($$select public.get_qr_tokens_for_sync(null)$$) -> 0) k),
          array['created_at', 'credential_type', 'email', 'expires_at', 'max_uses', 'name', 'owner_uid', 'retail_customer_id',
                'role_id', 'token', 'token_id', 'updated_at', 'use_count', 'used_at', 'used_by'],
          'each row carries the members the client reads');
select is(tests.owner('00000000-0000-0000-0000-0000000000ff', $$select public.get_qr_tokens_for_sync(null)$$), '[]',
          'an owner without credentials gets an empty array');

select * from finish();
rollback;
