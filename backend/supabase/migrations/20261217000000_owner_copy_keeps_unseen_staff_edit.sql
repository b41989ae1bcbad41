-- The owner's device never puts its applied copy of a staff sale over a later edit of that sale.
--
-- The owner's device takes the stock of a staff user's sale and sends the sale back applied,
-- through the table push and again when it marks the backend's stock taken; both are plain
-- upserts, sent some time after the device last pulled. A staff edit that reaches the backend
-- in between is the newer version, yet the applied copy of the version before it replaced it:
-- the edit was gone from the backend, from the owner's review and, with their next pull, from the
-- staff device that made it. The devices already merge by this rule (a pulled, unapplied staff
-- version that sells something else than the copy applied here wins over it); the backend now
-- keeps to it too. The applied copy is passed over; the owner's device pulls the edit, takes its
-- stock (the earlier version's goes back) and sends it applied.
--
-- Only a staff user's version is kept so. The owner's own edits name the owner as the sale's last
-- writer and go through as before; so do the owner's stock taking and decisions on the very
-- version stored (the same things sold), which keep the staff user's name.

-- What a sale sells, as the devices compare two versions of it: the customer, the date, each
-- line's product, quantity, price, marks and tax, each payment's id and amount. Where the stock
-- came from (allocations, the applied marks) does not count. Missing keys read as the devices'
-- defaults.
create or replace function app_private.sale_substance(p_customer_id text, p_date timestamptz, p_lines jsonb,
                                                      p_payments jsonb)
returns jsonb language sql stable set search_path = '' as $$
  select jsonb_build_object(
    'customer_id', p_customer_id,
    'date', p_date,
    'lines', coalesce((
      select jsonb_agg(jsonb_build_object(
               'item_name', coalesce(l -> 'item_name', '""'),
               'quantity', coalesce(l -> 'quantity', '0'),
               'rate', coalesce(l -> 'rate', '0'),
               'is_saved', coalesce(l -> 'is_saved', 'false'),
               'is_loan', coalesce(l -> 'is_loan', 'false'),
               'deleted', coalesce(l -> 'deleted', 'false'),
               'non_inventory', coalesce(l -> 'non_inventory', 'false'),
               'tax_percentage', coalesce(l -> 'tax_percentage', '0')) order by n)
        from jsonb_array_elements(case when jsonb_typeof(p_lines) = 'array' then p_lines else '[]' end)
             with ordinality e(l, n)), '[]'),
    'payments', coalesce((
      select jsonb_agg(jsonb_build_object(
               'payment_id', p -> 'payment_id',
               'amount', coalesce(p -> 'amount', '0'),
               'deleted', coalesce(p -> 'deleted', 'false')) order by n)
        from jsonb_array_elements(case when jsonb_typeof(p_payments) = 'array' then p_payments else '[]' end)
             with ordinality e(p, n)), '[]'))
$$;

-- A definer's function: the owner's account, whose upsert fires it, may not read app_private.
create or replace function app_private.keep_unseen_staff_edit() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if not old.deleted and not old.stock_applied and not old.cloud_stock_applied
     and not new.deleted and (new.stock_applied or new.cloud_stock_applied)
     and old.updated_by_user_id is not null and old.updated_by_user_id <> old.owner_uid
     and new.updated_by_user_id = old.updated_by_user_id
     and app_private.sale_substance(old.customer_id, old.date, old.lines, old.payments)
         is distinct from app_private.sale_substance(new.customer_id, new.date, new.lines, new.payments) then
    return null;
  end if;
  return new;
end
$$;

drop trigger if exists keep_unseen_staff_edit on public.sales;
create trigger keep_unseen_staff_edit before update on public.sales
  for each row execute function app_private.keep_unseen_staff_edit();

revoke execute on function app_private.sale_substance(text, timestamptz, jsonb, jsonb) from public, anon, authenticated;
revoke execute on function app_private.keep_unseen_staff_edit() from public, anon, authenticated;
