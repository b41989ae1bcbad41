-- One live item per name for each owner.
--
-- Items are found by name: a purchase row stocks the live item whose name has the row's product
-- key, and makes one when the device holds none. A device that buys before it has pulled the
-- owner's item of that name, or buys into an item another device has meanwhile emptied and deleted,
-- sends a second live item of the name under an id of its own. Both counted the same batches, and
-- stock taken by name (apply_stock_deltas) came off both. The backend now keeps the item it holds:
-- a live item written while another live item of the owner has the same key is stored deleted,
-- folded into the one held; its price entries join that item, and the stock movements and sale
-- lines that name it name that item. The devices do the same with what they hold when they pull,
-- so their rows and the backend's stay alike.

-- The key two names share when the devices take them for one item: lower case, ASCII characters
-- other than letters and digits left out. Other characters are kept, so two names the devices
-- tell apart are never taken for one here.
create or replace function app_private.item_name_key(p_name text) returns text
language sql immutable parallel safe set search_path = '' as $$
  select pg_catalog.regexp_replace(pg_catalog.lower(coalesce(p_name, '')), '[\x01-\x2f\x3a-\x60\x7b-\x7f]+', '', 'g')
$$;

create index if not exists items_owner_live_name_key on public.items (owner_uid, app_private.item_name_key(name))
  where not deleted;

-- Which item a folded item went into.
create table if not exists app_private.folded_items (
  item_id text primary key,
  owner_uid text not null,
  into_item_id text not null
);

-- Before a live item is stored: when another live item of the owner has its key, it is stored
-- deleted and noted as folded into that one (the one written first, when there are several).
-- Concurrent item writes of one owner wait for each other, so two of one key never both stay
-- live. The lock is the owner's, not the key's: a first push of a large shop stores thousands of
-- items in one transaction, and a lock per key would fill the server's lock table.
create or replace function app_private.fold_same_name_item() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_key text;
  v_into text;
begin
  if new.deleted then
    return new;
  end if;
  v_key := app_private.item_name_key(new.name);
  if v_key = '' then
    return new;
  end if;
  perform pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtextextended(new.owner_uid || '/items', 0));
  select i.item_id into v_into
    from public.items i
   where i.owner_uid = new.owner_uid and not i.deleted and app_private.item_name_key(i.name) = v_key
     and i.item_id <> new.item_id
   order by i.created_at, i.item_id
   limit 1;
  if v_into is null then
    return new;
  end if;
  insert into app_private.folded_items (item_id, owner_uid, into_item_id)
  values (new.item_id, new.owner_uid, v_into)
  on conflict (item_id) do update set into_item_id = excluded.into_item_id;
  new.deleted := true;
  new.deleted_at := coalesce(new.deleted_at, pg_catalog.now());
  return new;
end
$$;

-- After a folded item is stored: its price entries that the item it went into lacks join that
-- item, whose update time moves past both so every device takes it; the stock movements and sale
-- lines that name the folded item name the other, keeping their update times (the device that
-- sent them points its own copies the same way when it pulls).
create or replace function app_private.follow_folded_item() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_into text;
  v_added jsonb;
begin
  select f.into_item_id into v_into from app_private.folded_items f where f.item_id = new.item_id;
  if v_into is null then
    return null;
  end if;
  select coalesce(jsonb_agg(e order by n), '[]'::jsonb) into v_added
    from jsonb_array_elements(new.price_history) with ordinality as h(e, n)
   where not exists (
           select 1 from public.items i, jsonb_array_elements(i.price_history) held
            where i.item_id = v_into
              and coalesce(held ->> 'purchase_id', '') = coalesce(e ->> 'purchase_id', '')
              and coalesce(held ->> 'purchase_line_id', '') = coalesce(e ->> 'purchase_line_id', ''));
  if jsonb_array_length(v_added) > 0 then
    update public.items i
       set price_history = i.price_history || v_added,
           updated_at = greatest(i.updated_at + interval '1 microsecond', new.updated_at + interval '1 microsecond',
                                 pg_catalog.now())
     where i.item_id = v_into and i.owner_uid = new.owner_uid and not i.deleted;
  end if;
  update public.stock_movements m set item_id = v_into
   where m.owner_uid = new.owner_uid and m.item_id = new.item_id;
  update public.sales s
     set lines = (select jsonb_agg(case when l ->> 'item_id' = new.item_id
                                        then jsonb_set(l, '{item_id}', to_jsonb(v_into)) else l end order by n)
                    from jsonb_array_elements(s.lines) with ordinality as x(l, n))
   where s.owner_uid = new.owner_uid and s.lines @> jsonb_build_array(jsonb_build_object('item_id', new.item_id));
  return null;
end
$$;

-- A stock movement or a sale line written later with a folded item's id (sent by a device that has
-- not pulled the fold yet) names the item it went into.
create or replace function app_private.movement_names_live_item() returns trigger
language plpgsql security definer set search_path = '' as $$
declare
  v_into text;
begin
  select f.into_item_id into v_into from app_private.folded_items f
   where f.item_id = new.item_id and f.owner_uid = new.owner_uid;
  new.item_id := coalesce(v_into, new.item_id);
  return new;
end
$$;

create or replace function app_private.sale_names_live_items() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  if exists (select 1 from jsonb_array_elements(new.lines) l, app_private.folded_items f
              where f.item_id = l ->> 'item_id' and f.owner_uid = new.owner_uid) then
    new.lines := (select jsonb_agg(case when f.into_item_id is null then x.l
                                        else jsonb_set(x.l, '{item_id}', to_jsonb(f.into_item_id)) end order by x.n)
                    from jsonb_array_elements(new.lines) with ordinality as x(l, n)
                    left join app_private.folded_items f
                           on f.item_id = x.l ->> 'item_id' and f.owner_uid = new.owner_uid);
  end if;
  return new;
end
$$;

drop trigger if exists one_live_item_per_name on public.stock_movements;
create trigger one_live_item_per_name before insert or update on public.stock_movements
  for each row when (new.item_id is not null)
  execute function app_private.movement_names_live_item();
drop trigger if exists one_live_item_per_name on public.sales;
create trigger one_live_item_per_name before insert or update on public.sales
  for each row execute function app_private.sale_names_live_items();

-- Named to run after the trigger that guards staff writes (triggers of one event run in name
-- order): a staff device's item folded here is no deletion it decided.
drop trigger if exists one_live_item_per_name on public.items;
create trigger one_live_item_per_name before insert or update on public.items
  for each row execute function app_private.fold_same_name_item();
drop trigger if exists one_live_item_per_name_follows on public.items;
create trigger one_live_item_per_name_follows after insert or update on public.items
  for each row when (new.deleted) execute function app_private.follow_folded_item();

revoke execute on function app_private.fold_same_name_item() from public, anon, authenticated;
revoke execute on function app_private.follow_folded_item() from public, anon, authenticated;
revoke execute on function app_private.movement_names_live_item() from public, anon, authenticated;
revoke execute on function app_private.sale_names_live_items() from public, anon, authenticated;
revoke all on table app_private.folded_items from public, anon, authenticated;

-- Items of one name already live side by side go into the one written first, as a later write
-- of either would fold it: every live item but the first of its owner's key is written again.
update public.items i set name = i.name
 where not i.deleted and app_private.item_name_key(i.name) <> ''
   and exists (select 1 from public.items e
                where e.owner_uid = i.owner_uid and not e.deleted
                  and app_private.item_name_key(e.name) = app_private.item_name_key(i.name)
                  and (e.created_at, e.item_id) < (i.created_at, i.item_id));
