-- Only write keys allow writes. A module access key is derived from any key of its module, a view
-- key included, so it says that a user may open the module, not that the user may change
-- anything in it: a read-only role must never pass for a writer of items and stock. An access
-- key granted explicitly still allows writes, since it grants its whole module, write keys
-- included.
create or replace function app_private.write_keys(p_table text, p_action text) returns text[]
language sql immutable as $$
  select case
    when p_table in ('parties', 'customers', 'purchases', 'sales') then
      array[(case p_table when 'parties' then 'parties' when 'customers' then 'customers'
                          when 'purchases' then 'purchases' else 'sales' end) || '.' || p_action]
    when p_table = 'payments' then
      case p_action when 'delete' then array['payments.delete'] else array['payments.create'] end
    when p_table = 'factory_expenses' then
      case p_action when 'delete' then array['expenses.delete'] else array['expenses.create'] end
    when p_table = 'customer_payment_entries' then array['customer_payments.create']
    when p_table = 'employees' then array['employees.' || p_action, 'employees.manage']
    when p_table = 'attendance_records' then array['attendance.mark']
    when p_table = 'employee_salary_months' then array['salary.process']
    -- Items and stock change with purchases and with inventory updates and adjustments.
    when p_table in ('items', 'stock_batches', 'stock_movements', 'item_edit_history') then
      array['purchases.create', 'purchases.update', 'purchases.delete', 'inventory.update', 'inventory.adjust']
    -- The cached party balances follow purchases and payments.
    when p_table = 'party_balance_entries' then
      array['parties.create', 'parties.update', 'parties.delete', 'purchases.create', 'purchases.update',
            'purchases.delete', 'payments.create', 'payments.delete']
    when p_table = 'user_settings' then array['settings.edit']
    else '{}'::text[]
  end
$$;
