-- Business tables. Column names and types follow the rows the desktop client writes and its
-- strict decoders read: amounts double precision, counters integer, flags boolean, instants
-- timestamptz, embedded lists jsonb arrays, pre_edit_snapshot plain text. Every table's
-- primary key (or unique index) is exactly the conflict target the client upserts on.
-- Rows keep the updated_at the device wrote: no trigger here touches it.

create table if not exists public.parties (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  party_id text primary key,
  owner_uid text not null,
  name text not null,
  phone text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.customers (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  customer_id text primary key,
  owner_uid text not null,
  name text not null,
  phone text,
  is_retail boolean not null default false,
  agent_id text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.items (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  item_id text primary key,
  owner_uid text not null,
  name text not null,
  category text,
  quantity double precision not null,
  price double precision not null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  source_purchase_id text,
  price_history jsonb not null default '[]'::jsonb check (jsonb_typeof(price_history) = 'array'),
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.purchases (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  purchase_id text primary key,
  owner_uid text not null,
  party_id text,
  receipt_no bigint,
  date timestamptz,
  party_name text,
  lines jsonb not null default '[]'::jsonb check (jsonb_typeof(lines) = 'array'),
  paid_amount double precision not null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.sales (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  sale_id text primary key,
  owner_uid text not null,
  customer_id text,
  receipt_no bigint,
  date timestamptz,
  customer_name text,
  phone text,
  lines jsonb not null default '[]'::jsonb check (jsonb_typeof(lines) = 'array'),
  payments jsonb not null default '[]'::jsonb check (jsonb_typeof(payments) = 'array'),
  stock_applied boolean not null default false,
  cloud_stock_applied boolean not null default false,
  pending_balance double precision not null,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  tax_percentage double precision,
  tax_amount double precision,
  tax_registration_number text,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.payments (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  payment_id text primary key,
  owner_uid text not null,
  party_id text,
  receipt_no bigint,
  date timestamptz,
  party_name text,
  phone text,
  amount double precision not null,
  type text,
  bank_name text,
  cheque_date timestamptz,
  cheque_number text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.factory_expenses (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  factory_expense_id text primary key,
  owner_uid text not null,
  date timestamptz,
  lines jsonb not null default '[]'::jsonb check (jsonb_typeof(lines) = 'array'),
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.customer_payment_entries (
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text,
  payment_id text primary key,
  owner_uid text not null,
  customer_id text,
  customer_name text,
  date timestamptz,
  amount double precision not null,
  method text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.customer_item_prices (
  price_id text,
  owner_uid text not null,
  customer_key text not null default '',
  item_id text not null default '',
  item_key text,
  item_name text,
  price double precision,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text,
  constraint customer_item_prices_owner_customer_item_key unique (owner_uid, customer_key, item_id)
);

create table if not exists public.item_edit_history (
  edit_id text primary key,
  owner_uid text not null,
  item_id text not null,
  item_name text,
  previous_quantity double precision,
  new_quantity double precision,
  previous_price double precision,
  new_price double precision,
  edited_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.stock_batches (
  batch_id text primary key,
  owner_uid text not null,
  product_name text,
  category text,
  total_quantity double precision,
  remaining_quantity double precision,
  source_type text check (source_type in ('purchase', 'manualAdd', 'adjustment')),
  source_id text,
  cost_price double precision,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.stock_movements (
  movement_id text primary key,
  owner_uid text not null,
  item_id text,
  product_name text,
  category text,
  movement_type text check (movement_type in ('stockIn', 'stockOut', 'adjustmentIn', 'adjustmentOut', 'reversal')),
  source_type text check (source_type in ('purchase', 'sale', 'manualItem', 'adjustment', 'system')),
  source_id text,
  source_line_id text,
  reverses_movement_id text,
  related_batch_id text,
  command_uuid text,
  quantity double precision check (quantity >= 0),
  unit_cost double precision,
  unit_sale_price double precision,
  note text,
  occurred_at timestamptz,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text
);

create table if not exists public.party_balance_entries (
  owner_uid text not null,
  party_id text not null,
  party_name text,
  balance double precision not null default 0,
  updated_at timestamptz not null default now(),
  constraint party_balance_entries_owner_party_key unique (owner_uid, party_id)
);

create table if not exists public.employees (
  employee_id text primary key,
  owner_uid text not null,
  name text not null,
  phone text,
  monthly_salary double precision,
  join_date timestamptz,
  photo_url text,
  is_active boolean not null default true,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text,
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text
);

-- "date" is the instant of the writer's local midnight, so it must not be a date column.
create table if not exists public.attendance_records (
  attendance_id text primary key,
  employee_id text,
  owner_uid text not null,
  date timestamptz,
  check_in_time timestamptz,
  check_out_time timestamptz,
  status text,
  marked_by text,
  notes text,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  override_reason text,
  overridden_by text,
  overridden_at timestamptz,
  is_locked boolean not null default false,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text,
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text
);

create table if not exists public.employee_salary_months (
  salary_month_id text primary key,
  employee_id text,
  owner_uid text not null,
  year integer not null,
  month integer not null check (month between 1 and 12),
  total_present_days integer not null default 0,
  total_absent_days integer not null default 0,
  total_half_days integer not null default 0,
  total_leave_days integer not null default 0,
  monthly_salary double precision not null,
  calculated_salary double precision,
  paid_amount double precision,
  status text,
  paid_at timestamptz,
  payment_note text,
  attendance_record_ids jsonb not null default '[]'::jsonb check (jsonb_typeof(attendance_record_ids) = 'array'),
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now(),
  deleted boolean not null default false,
  deleted_at timestamptz,
  created_by_user_id text,
  created_by_device_id text,
  created_by_device_name text,
  updated_by_user_id text,
  updated_by_device_id text,
  review_status integer not null default 0 check (review_status in (0, 1, 2)),
  pending_by_user_id text,
  pending_by_device_name text,
  pending_at timestamptz,
  pre_edit_snapshot text
);

-- Pulls filter on owner and update time.
create index if not exists parties_owner_updated on public.parties (owner_uid, updated_at);
create index if not exists customers_owner_updated on public.customers (owner_uid, updated_at);
create index if not exists items_owner_updated on public.items (owner_uid, updated_at);
create index if not exists purchases_owner_updated on public.purchases (owner_uid, updated_at);
create index if not exists sales_owner_updated on public.sales (owner_uid, updated_at);
create index if not exists payments_owner_updated on public.payments (owner_uid, updated_at);
create index if not exists factory_expenses_owner_updated on public.factory_expenses (owner_uid, updated_at);
create index if not exists customer_payment_entries_owner_updated on public.customer_payment_entries (owner_uid, updated_at);
create index if not exists customer_item_prices_owner_updated on public.customer_item_prices (owner_uid, updated_at);
create index if not exists item_edit_history_owner_updated on public.item_edit_history (owner_uid, updated_at);
create index if not exists stock_batches_owner_updated on public.stock_batches (owner_uid, updated_at);
create index if not exists stock_movements_owner_updated on public.stock_movements (owner_uid, updated_at);
create index if not exists employees_owner_updated on public.employees (owner_uid, updated_at);
create index if not exists attendance_records_owner_updated on public.attendance_records (owner_uid, updated_at);
create index if not exists employee_salary_months_owner_updated on public.employee_salary_months (owner_uid, updated_at);
