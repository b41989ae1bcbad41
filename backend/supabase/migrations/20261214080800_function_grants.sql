-- Who may call which database function. Functions are closed to everybody by default; owner
-- accounts (authenticated) call all of them, staff devices (anon, no account) only those that
-- check a staff session or claim a credential. realtime_principal turns a staff session token
-- into its owner and user: only the realtime gateway (its own privileged connection, or the
-- service role) may ask.

revoke execute on all functions in schema public from public, anon, authenticated;
revoke execute on all functions in schema app_private from public, anon, authenticated;

grant execute on function
  public.claim_qr_token(text, text),
  public.claim_otp_code(text, text),
  public.claim_device_slot(text, text, text, text, text, text),
  public.touch_device_last_seen(text, text, text),
  public.release_device_slot(text, text, text, text),
  public.pull_owner_snapshot(text, text, text, text),
  public.push_owner_delta(text, text, text, jsonb),
  public.replace_party_balance_entries_for_qr(text, text, text, jsonb),
  public.upsert_owner_settings(text, text, text, jsonb),
  public.pull_owner_settings(text, text, text),
  public.get_owner_reset_marker(text, text, text),
  public.apply_mutation(text, text, text, text, jsonb, jsonb)
to anon, authenticated, service_role;

grant execute on function public.realtime_principal(text) to service_role;

grant execute on function
  public.revoke_qr_token(text, text),
  public.get_qr_tokens_for_sync(text),
  public.force_release_device(text, text),
  public.soft_delete_role(text, text),
  public.soft_delete_role_permissions_for_role(text, text),
  public.update_app_user_access(text, text, text, boolean),
  public.replace_role_permissions(text, text, jsonb),
  public.replace_user_permission_overrides(text, text, jsonb),
  public.replace_party_balance_entries(text, jsonb),
  public.apply_stock_deltas(text, jsonb, text),
  public.mark_owner_reset(text)
to authenticated, service_role;
