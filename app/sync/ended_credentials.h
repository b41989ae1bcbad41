#pragma once

// Credentials the backend holds as ended for good.
//
// A credential whose row was deleted on the backend (by a reset of the cloud data, or from
// another device) stays ended there: its token id can never be published again, and the push of
// this device's copy is refused as a taken key naming "qr_login_tokens_ended_token_id". The
// refusal is final, not a row to send again: held back, the copy would be refused on every sync
// and keep the push cursor, and every change after it, from moving on. So this device's copy is
// ended as a revocation ends it, without a new change time (it is not sent again), and the
// refusal is reported once without holding the cursor.

#include "sync/pinned_writer.h"
#include "sync/push_refusal.h"

#include <QList>

// Whether a refused row is a credential that the backend holds as ended.
bool isEndedCredentialRefusal(const SyncRowIssue& issue);

// Ends this device's copies of the refused credentials the backend holds as ended, and lets the
// push cursor pass them; other issues are left as they are.
void settleEndedCredentials(const PinnedWriter& writer, QList<SyncRowIssue>& refused);
