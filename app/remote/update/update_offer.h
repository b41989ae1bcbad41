#pragma once

// Which manifests may offer an update at all. The package named by the manifest is run with the
// user's rights by the platform's installer, so an offer needs an address the application trusts
// and a checksum and length the download is verified against; anything less offers nothing (and a
// mandatory update can never hold the user on a package that could not be verified).

#include "remote/update/update_info.h"

#include <QByteArray>
#include <QUrl>
#include <optional>

// An https address, or one on the backend's own origin (the local backend speaks plain http).
bool isTrustedDownloadUrl(const QUrl& url, const QUrl& backendUrl);

// The update a manifest answer offers for `platform`: nothing when the body is not a JSON object,
// a key has the wrong type, the address is blank or untrusted, or the checksum or length is
// missing or malformed.
std::optional<UpdateInfo> offeredUpdate(const QByteArray& manifestBody, const QUrl& backendUrl,
                                        UpdatePlatform platform);
