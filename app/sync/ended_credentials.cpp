/*
 * Finds the refused pushes of credentials the backend holds as ended, releases the cursor for them
 * and ends their local copies.
 */
#include "sync/ended_credentials.h"

#include "records/qr_login_token.h"

#include <algorithm>

bool isEndedCredentialRefusal(const SyncRowIssue& issue) {
  return issue.table == QLatin1String("qr_login_tokens") && !issue.key.isEmpty() &&
         issue.reason.contains(QLatin1String("qr_login_tokens_ended_token_id"));
}

void settleEndedCredentials(const PinnedWriter& writer, QList<SyncRowIssue>& refused) {
  if (std::none_of(refused.cbegin(), refused.cend(), isEndedCredentialRefusal)) return;
  const DateTime now = DateTime::now();
  writer.withOwner([&](LocalStorageService& store) {
    for (SyncRowIssue& issue : refused) {
      if (!isEndedCredentialRefusal(issue)) continue;
      // Done before the copy is looked up, so a refusal without a local copy lets the cursor pass
      // too.
      issue.holdsCursor = false;
      std::optional<QRLoginToken> copy = store.getQRLoginTokenById(issue.key);
      if (!copy) continue;
      if (!copy->expiresAt || *copy->expiresAt > now) copy->expiresAt = now;
      // The effective limit is stored so that the count can meet it: limit 1 with count 0 becomes
      // 1 of 1, and a higher count stays.
      copy->maxUses = copy->effectiveMaxUses();
      copy->useCount = std::max(copy->useCount, *copy->maxUses);
      store.upsertQRLoginToken(*copy);
    }
  });
}
