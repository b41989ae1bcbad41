-- Values the desktop client may send that a column's rules would otherwise refuse, making every
-- later push of the whole table fail. A required amount that arrives as null (the client encodes
-- a NaN amount as null) is stored as 0, the value the client itself reads back for a missing
-- amount. (Receipt numbers are 64-bit, as on the client; the settings row has its own rules.)
-- Any other value outside a column's domain is still refused.

create or replace function app_private.zero_null_amounts() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_fix jsonb := '{}';
  v_row jsonb := to_jsonb(new);
  c text;
begin
  foreach c in array tg_argv loop
    if v_row -> c = 'null'::jsonb then
      v_fix := v_fix || jsonb_build_object(c, 0);
    end if;
  end loop;
  if v_fix <> '{}' then
    new := jsonb_populate_record(new, v_fix);
  end if;
  return new;
end
$$;

do $$
declare
  t record;
begin
  for t in select * from (values
      ('items', array['quantity', 'price']),
      ('purchases', array['paid_amount']),
      ('sales', array['pending_balance']),
      ('payments', array['amount']),
      ('customer_payment_entries', array['amount']),
      ('employee_salary_months', array['monthly_salary'])) v(tbl, cols) loop
    execute format('drop trigger if exists zero_null_amounts on public.%I', t.tbl);
    execute format('create trigger zero_null_amounts before insert or update on public.%I
                      for each row execute function app_private.zero_null_amounts(%s)',
                   t.tbl, (select string_agg(quote_literal(c), ', ') from unnest(t.cols) c));
  end loop;
end
$$;
