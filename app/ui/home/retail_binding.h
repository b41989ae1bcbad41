#pragma once

// Which retail row a signed-in user is bound to: the `retailCustomerId` of the user's local record
// under the bound owner; none when the record is missing, the value is empty or the lookup fails
// (for example before an owner is bound).

#include <QString>
#include <optional>

class LocalStorageService;

std::optional<QString> readRetailBinding(LocalStorageService& store, const QString& userId);
