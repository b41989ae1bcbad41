/*
 * Creates supplier records and declares how they are stored. A new party has no owner yet:
 * create() leaves `ownerUid` empty although the schema marks it required, so it has to be filled
 * in separately.
 */
#include "records/party.h"

#include "base/ids.h"

Party Party::create(const QString& name, const QString& phone, const std::optional<QString>& partyIdValue) {
  Party p;
  // Tests whether a key was given, not whether it has text, so a caller holding a possibly empty
  // key must pass nullopt to get a new one.
  p.partyId = partyIdValue ? *partyIdValue : newId();
  p.name = name;
  p.phone = phone;
  // The clock is read twice, so the two times of a new party may differ slightly.
  p.createdAt = DateTime::now();
  p.updatedAt = DateTime::now();
  return p;
}

const RecordSchema<Party>& Party::schema() {
  static const auto s = RecordSchema<Party>("Party", CollectionKind::business)
                            .backend({.table = "parties", .conflictTarget = "party_id"})
                            .id(&Party::id)
                            .key("partyId", &Party::partyId, {.required = true})
                            .owner("ownerUid", &Party::ownerUid, {.required = true})
                            .field("name", &Party::name, {.required = true})
                            .field("phone", &Party::phone)
                            // Unlike the other business rows, a party row must carry both dates.
                            .createdAt("createdAt", &Party::createdAt, {.required = true})
                            .updatedAt("updatedAt", &Party::updatedAt, {.required = true})
                            .deletedFlag("deleted", &Party::deleted)
                            .field("deletedAt", &Party::deletedAt)
                            .auditFields()
                            .reviewFields();
  return s;
}
