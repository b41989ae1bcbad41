#pragma once

#include <QString>
#include <QStringList>

class StoreCore;

// Which business collections hold a row of an owner uid (tombstones count).
struct OwnedDataPresence {
  // Collection names, in the order of AllCollections.
  QStringList collections;

  // The value of an owner without local data.
  static OwnedDataPresence none() { return {}; }
  bool any() const;
  template <class R>
  bool has() const {
    return collections.contains(R::schema().collection());
  }
  friend bool operator==(const OwnedDataPresence&, const OwnedDataPresence&) = default;
};

// Whole-database operations across owners, without the owner scope: the inspection of one
// owner's business data, the move of a guest's data to a signed-in account, and the wipe.
class OwnerDataStore {
public:
  explicit OwnerDataStore(StoreCore& core);

  // Which collections hold a row of `ownerUid` (trimmed; blank: none). Party balances,
  // settings, the outbox and the access records are not looked at.
  OwnedDataPresence inspectOwnedData(const QString& ownerUid);

  // Moves every business row of `fromUid` (tombstones included) to `toUid`, re-deriving each
  // customer item price's id for the new owner, and copies the per-user settings of `fromUid`
  // to `toUid` (the old ones stay). Keys, local ids, times, audit and review fields stay; the
  // outbox and the access records are left alone. All or nothing, in one transaction.
  void reStampOwnerUid(const QString& fromUid, const QString& toUid);

  // Empties every collection of AllCollections, of every owner, settings and outbox included, in one
  // transaction. The database stays open and the owner scope stays bound.
  void clearAll();

  // Wipes one owner's data from this computer, in one transaction: every row of `ownerUid` in
  // every collection that has an owner (business rows, balances, access records, the outbox),
  // the owner's per-user settings ("settings_" + uid + "_" …) and the app settings named in
  // `appSettingKeys`. Other owners' and the guest's rows, their settings and every other app
  // setting (this device's identity, a stored session) stay. A blank uid wipes the rows stored
  // without an owner and the settings stored under the empty id.
  void clearOwnerData(const QString& ownerUid, const QStringList& appSettingKeys);

protected:
  StoreCore& core_;

private:
  template <class R>
  bool owns(const QString& ownerUid);
  template <class R>
  void removeOwnerRows(const QString& ownerUid);
  template <class R>
  void moveOwner(const QString& fromUid, const QString& toUid);
  void moveCustomerItemPrices(const QString& fromUid, const QString& toUid);
  void copyPerUserSettings(const QString& fromUid, const QString& toUid);
};
