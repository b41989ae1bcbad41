#pragma once

#include "platform/data_protection.h"

#include <QString>
#include <optional>

// Short secrets of this user kept under a name: one file per name in the folder "secrets" of the
// data folder, sealed with DataProtection (bound to the user account on Windows), so a secret is
// never at rest in clear. File names are a digest of the name, so no name can reach outside the
// folder. An entry that cannot be opened reads as none.
class ProtectedSecrets {
public:
  explicit ProtectedSecrets(QString dataFolder);

  // Whether the secret is stored; when it cannot be sealed nothing is written and an older entry
  // of the name goes, so no stale secret stays behind.
  bool write(const QString& name, const QString& secret) const;
  std::optional<QString> read(const QString& name) const;
  void remove(const QString& name) const;

private:
  QString pathOf(const QString& name) const;

  QString folder_;
  DataProtection protection_;
};
