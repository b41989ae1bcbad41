-- Row-level security. An owner session (role authenticated, JWT sub = owner uid) reaches only
-- rows whose owner_uid is its own uid. Staff devices hold no account: anon gets no table
-- rights at all and reaches data only through the security definer functions.

do $$
declare
  t text;
  full_access constant text[] := array[
    'parties', 'customers', 'items', 'purchases', 'sales', 'payments', 'factory_expenses',
    'customer_payment_entries', 'customer_item_prices', 'item_edit_history', 'stock_batches',
    'stock_movements', 'employees', 'attendance_records', 'employee_salary_months',
    'user_settings', 'roles', 'app_users', 'role_permissions', 'user_permission_overrides',
    'permissions', 'qr_login_tokens'];
  -- Written only by database functions; the owner reads them and empties them in a wipe.
  read_delete constant text[] := array['party_balance_entries', 'processed_commands', 'business_mutations'];
  -- Written only by database functions; the owner reads them.
  read_only constant text[] := array['user_meta', 'user_devices'];
begin
  foreach t in array full_access || read_delete || read_only loop
    execute format('alter table public.%I enable row level security', t);
    execute format('revoke all on table public.%I from anon, authenticated, public', t);
    execute format('grant all on table public.%I to service_role', t);
    execute format('drop policy if exists owner_select on public.%I', t);
    execute format('create policy owner_select on public.%I for select to authenticated
                      using (owner_uid = (select auth.uid())::text)', t);
  end loop;

  foreach t in array full_access loop
    execute format('grant select, insert, update, delete on table public.%I to authenticated', t);
    execute format('drop policy if exists owner_insert on public.%I', t);
    execute format('create policy owner_insert on public.%I for insert to authenticated
                      with check (owner_uid = (select auth.uid())::text)', t);
    execute format('drop policy if exists owner_update on public.%I', t);
    execute format('create policy owner_update on public.%I for update to authenticated
                      using (owner_uid = (select auth.uid())::text)
                      with check (owner_uid = (select auth.uid())::text)', t);
    execute format('drop policy if exists owner_delete on public.%I', t);
    execute format('create policy owner_delete on public.%I for delete to authenticated
                      using (owner_uid = (select auth.uid())::text)', t);
  end loop;

  foreach t in array read_delete loop
    execute format('grant select, delete on table public.%I to authenticated', t);
    execute format('drop policy if exists owner_delete on public.%I', t);
    execute format('create policy owner_delete on public.%I for delete to authenticated
                      using (owner_uid = (select auth.uid())::text)', t);
  end loop;

  foreach t in array read_only loop
    execute format('grant select on table public.%I to authenticated', t);
  end loop;
end
$$;

-- The private schema is reached only through security definer functions.
revoke all on all tables in schema app_private from public, anon, authenticated;
