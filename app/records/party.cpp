#include "records/party.h"

#include "base/ids.h"

Party Party::create(const QString& name, const QString& phone, const std::optional<QString>& partyIdValue) {
  Party p;
  p.partyId = partyIdValue ? *partyIdValue : newId();
  p.name = name;
  p.phone = phone;
  p.createdAt = DateTime::now();
  p.updatedAt = DateTime::now();
  return p;
}

const RecordSchema<Party>& Party::schema() {
  static const auto s = RecordSchema<Party>("Party", CollectionKind::business)
                            .id(&Party::id)
                            .key("partyId", &Party::partyId)
                            .owner("ownerUid", &Party::ownerUid)
                            .field("name", &Party::name)
                            .field("phone", &Party::phone)
                            .createdAt("createdAt", &Party::createdAt)
                            .updatedAt("updatedAt", &Party::updatedAt)
                            .deletedFlag("deleted", &Party::deleted)
                            .field("deletedAt", &Party::deletedAt)
                            .auditFields()
                            .reviewFields();
  return s;
}
