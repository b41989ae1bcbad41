#pragma once

#include "catalogue.h"
#include "http_message.h"
#include "request_identity.h"

// Calls public.<name> with the body's members as named arguments and answers the function's
// JSON. The overload is the one whose argument names cover the body; unknown names answer 404.
HttpReply callFunction(PgConnection& db, Catalogue& catalogue, const RequestIdentity& identity, const QString& name,
                       const QByteArray& body);
