-- The tables as the client's strict decoders and its upserts need them: column types, one
-- unique index on exactly each conflict target, row security everywhere, old rows for realtime,
-- and functions that cannot be misled by the caller's search_path.
begin;
select no_plan();

create temp table api_tables (tbl text, conflict_target text) on commit drop;
insert into api_tables values
  ('parties', 'party_id'), ('customers', 'customer_id'), ('items', 'item_id'), ('purchases', 'purchase_id'),
  ('sales', 'sale_id'), ('payments', 'payment_id'), ('factory_expenses', 'factory_expense_id'),
  ('customer_payment_entries', 'payment_id'), ('customer_item_prices', 'customer_key,item_id,owner_uid'),
  ('item_edit_history', 'edit_id'), ('stock_batches', 'batch_id'), ('stock_movements', 'movement_id'),
  ('party_balance_entries', 'owner_uid,party_id'), ('employees', 'employee_id'), ('attendance_records', 'attendance_id'),
  ('employee_salary_months', 'salary_month_id'), ('user_settings', 'owner_uid'), ('user_meta', 'owner_uid'),
  ('processed_commands', 'command_uuid,owner_uid'), ('business_mutations', 'command_uuid,owner_uid'), ('roles', 'id'), ('app_users', 'user_id'),
  ('role_permissions', 'owner_uid,permission_id,role_id'), ('user_permission_overrides', 'id'), ('permissions', 'id'),
  ('qr_login_tokens', 'token_id'), ('user_devices', 'device_id,user_id');

select ok(exists (select 1 from pg_index i
                   where i.indrelid = format('public.%I', tbl)::regclass and i.indisunique and i.indpred is null
                     and (select string_agg(a.attname, ',' order by a.attname) from pg_attribute a
                           where a.attrelid = i.indrelid and a.attnum = any (i.indkey)) = conflict_target),
          tbl || ': a unique index on exactly (' || conflict_target || ')')
  from api_tables;
select ok(exists (select 1 from pg_index i
                   where i.indrelid = 'public.role_permissions'::regclass and i.indisunique
                     and i.indkey::text = (select attnum::text from pg_attribute
                                            where attrelid = 'public.role_permissions'::regclass and attname = 'id')),
          'role_permissions: "id" is unique as well');

-- The type each column must have for the client's decoders, by column name.
create function pg_temp.expected_type(p_column text) returns text language sql immutable as $$
  select case
    when p_column in ('lines', 'payments', 'price_history', 'attendance_record_ids', 'payload', 'base_revision') then 'jsonb'
    when p_column in ('quantity', 'price', 'amount', 'paid_amount', 'pending_balance', 'tax_percentage', 'tax_amount',
                      'total_quantity', 'remaining_quantity', 'cost_price', 'unit_cost', 'unit_sale_price',
                      'previous_quantity', 'new_quantity', 'previous_price', 'new_price', 'monthly_salary',
                      'calculated_salary', 'balance') then 'double precision'
    -- Receipt numbers are 64-bit on the client; a larger one must not fail the whole push.
    when p_column = 'receipt_no' then 'bigint'
    -- The id of the transaction that last wrote the row: pulls follow the commit order by it.
    when p_column = 'change_xid' then 'bigint'
    when p_column in ('review_status', 'permission_version', 'version', 'max_uses', 'use_count',
                      'default_sale_tab', 'app_lock_iterations', 'year', 'month', 'total_present_days',
                      'total_absent_days', 'total_half_days', 'total_leave_days') then 'integer'
    when p_column in ('deleted', 'stock_applied', 'cloud_stock_applied', 'tax_enabled', 'purchase_add_to_inventory',
                      'independent_sales', 'sales_agents', 'sale_retail_multi_row', 'sale_retail_quick_sell',
                      'app_lock_enabled', 'allowed') or p_column like 'is\_%' then 'boolean'
    when p_column = 'date' or p_column ~ '(_at|_date|_time)$' then 'timestamp with time zone'
    else 'text'
  end
$$;
select is(format_type(a.atttypid, a.atttypmod), pg_temp.expected_type(a.attname), t.tbl || '.' || a.attname)
  from api_tables t
  join pg_attribute a on a.attrelid = format('public.%I', t.tbl)::regclass and a.attnum > 0 and not a.attisdropped;

select is((select count(*)::int from pg_attribute where attname = 'pre_edit_snapshot' and atttypid = 'text'::regtype
             and attrelid in (select format('public.%I', tbl)::regclass from api_tables)), 11,
          'pre_edit_snapshot is text in the eleven reviewable tables');
select hasnt_column('public', 'user_settings', 'ledger_view_mode', 'user_settings has no ledger_view_mode column');

select ok((select relrowsecurity from pg_class where oid = format('public.%I', tbl)::regclass), tbl || ': row security is on')
  from api_tables;

select is((select relreplident from pg_class where oid = format('public.%I', t)::regclass), 'f', t || ': realtime sees old rows')
  from unnest(array['roles', 'app_users', 'role_permissions', 'user_permission_overrides', 'user_settings', 'user_devices']) t;

select ok(p.prosecdef and exists (select 1 from unnest(p.proconfig) c where c like 'search_path=%'),
          p.proname || ': security definer with a fixed search_path')
  from pg_proc p
 where p.pronamespace = 'public'::regnamespace
   and p.proname in ('apply_mutation', 'pull_owner_snapshot', 'push_owner_delta', 'replace_party_balance_entries',
                     'replace_party_balance_entries_for_qr', 'apply_stock_deltas', 'upsert_owner_settings',
                     'pull_owner_settings', 'get_owner_reset_marker', 'mark_owner_reset', 'claim_qr_token',
                     'claim_otp_code', 'get_qr_tokens_for_sync', 'revoke_qr_token', 'claim_device_slot',
                     'touch_device_last_seen', 'release_device_slot', 'force_release_device', 'soft_delete_role',
                     'soft_delete_role_permissions_for_role', 'update_app_user_access', 'replace_role_permissions',
                     'replace_user_permission_overrides', 'realtime_principal', 'pull_owner_changes',
                     'sync_horizon', 'get_qr_tokens_changed');
select is((select count(distinct proname)::int from pg_proc where pronamespace = 'public'::regnamespace
             and proname in ('apply_mutation', 'pull_owner_snapshot', 'push_owner_delta', 'replace_party_balance_entries',
                             'replace_party_balance_entries_for_qr', 'apply_stock_deltas', 'upsert_owner_settings',
                             'pull_owner_settings', 'get_owner_reset_marker', 'mark_owner_reset', 'claim_qr_token',
                             'claim_otp_code', 'get_qr_tokens_for_sync', 'revoke_qr_token', 'claim_device_slot',
                             'touch_device_last_seen', 'release_device_slot', 'force_release_device', 'soft_delete_role',
                             'soft_delete_role_permissions_for_role', 'update_app_user_access',
                             'replace_role_permissions', 'replace_user_permission_overrides')), 23,
          'every database function the client calls exists');

select * from finish();
rollback;
