/*
 * Builds the preset dictionaries that stored bodies are compacted with, and finds them by
 * collection or by id. Each collection has a first dictionary made of its field names in CBOR
 * form; a few have a second one, which is the first followed by the body of a blank record. The
 * whole set is built once, on the first lookup, and is never changed afterwards, so the lookups
 * can hand out plain pointers into it. Writers need the latest dictionary of a collection, while a
 * stored body is matched by the id it carries, so both generations have to stay in the set.
 */
#include "store/body_dictionaries.h"

#include <QCborStreamWriter>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

// Source of one first dictionary. The collection name is also the table name that
// compactStoredBodies looks up, so the two spellings have to agree exactly.
struct DictionaryNames {
  QString collection;
  // Order and repeats count, since the names are written out one after another as they stand here.
  // Sorting the list or removing a double gives other bytes and therefore another id.
  std::vector<const char*> names;
};

// Fixed: stored bodies name these bytes (see the header). The names are those each collection
// declared when its dictionary was made; a field added later is simply not in it.
const std::vector<DictionaryNames>& dictionaryNames() {
  // A nested record's names stand just before the field that holds the list. In Purchase, the run
  // from `lineId` to the first `total` belongs to a line and is followed by `lines`; the
  // purchase's own fields continue after it. This is why names such as `deleted` and
  // `createdByUserId` occur twice there. In Sale the nesting goes one level deeper: the names of
  // an allocation come before `stockBatchAllocations`, which itself lies within the names of a
  // line.
  static const std::vector<DictionaryNames> names{
    {QStringLiteral("AppSetting"),
     {
      "key", "value"
     }},
    {QStringLiteral("Item"),
     {
      "category", "createdAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId",
      "updatedByDeviceId", "deleted", "deletedAt", "itemId", "name", "ownerUid", "reviewStatus", "pendingByUserId",
      "pendingByDeviceName", "pendingAt", "preEditSnapshotJson", "previousPrice", "price", "price", "purchaseId",
      "purchaseLineId", "purchaseLineProduct", "quantity", "timestamp", "priceHistory", "quantity",
      "sourcePurchaseId", "updatedAt"
     }},
    {QStringLiteral("ItemEditHistory"),
     {
      "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "editId",
      "editedAt", "isQuantityDecrease", "isQuantityIncrease", "itemId", "itemName", "newPrice", "newQuantity",
      "ownerUid", "previousPrice", "previousQuantity", "priceDelta", "quantityDelta"
     }},
    {QStringLiteral("Party"),
     {
      "partyId", "ownerUid", "name", "phone", "createdAt", "updatedAt", "deleted", "deletedAt", "createdByUserId",
      "createdByDeviceId", "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "reviewStatus",
      "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson"
     }},
    {QStringLiteral("Customer"),
     {
      "agentId", "createdAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId",
      "updatedByDeviceId", "customerId", "deleted", "deletedAt", "isRetail", "name", "ownerUid", "phone",
      "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson", "updatedAt"
     }},
    {QStringLiteral("Purchase"),
     {
      "purchaseId", "ownerUid", "receiptNo", "date", "partyName", "partyId", "lineId", "product", "category",
      "quantity", "price", "salePrice", "paidAmount", "addToInventory", "isSaved", "deleted", "syncedToInventory",
      "dateTime", "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId",
      "updatedByDeviceId", "total", "lines", "paidAmount", "createdAt", "updatedAt", "deleted", "deletedAt",
      "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId", "updatedByDeviceId",
      "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson", "total"
     }},
    {QStringLiteral("Payment"),
     {
      "paymentId", "ownerUid", "receiptNo", "date", "partyName", "partyId", "phone", "amount", "type", "bankName",
      "chequeDate", "chequeNumber", "createdAt", "updatedAt", "deleted", "deletedAt", "createdByUserId",
      "createdByDeviceId", "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "reviewStatus",
      "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson"
     }},
    {QStringLiteral("Sale"),
     {
      "batchSummary", "cloudStockApplied", "createdAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName",
      "updatedByUserId", "updatedByDeviceId", "customerId", "customerName", "date", "deleted", "deletedAt",
      "grossProfit", "hasCompleteBatchData", "category", "createdByUserId", "createdByDeviceId",
      "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "dateTime", "deleted", "hasBatchAllocations",
      "isLoan", "isSaved", "itemId", "itemName", "nonInventory", "quantity", "rate", "batchId", "costPrice",
      "hasBatchReference", "movementId", "quantity", "totalCost", "stockBatchAllocations", "taxPercentage", "total",
      "totalCogs", "totalWithTax", "lines", "ownerUid", "amount", "createdAt", "createdByUserId", "createdByDeviceId",
      "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "customerId", "customerName", "date", "deleted",
      "deletedAt", "method", "paymentId", "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt",
      "preEditSnapshotJson", "updatedAt", "payments", "pendingBalance", "phone", "profitMarginPercent", "receiptNo",
      "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson", "saleId",
      "stockApplied", "taxAmount", "taxPercentage", "taxRegistrationNumber", "total", "totalCogs", "totalWithTax",
      "updatedAt"
     }},
    {QStringLiteral("FactoryExpense"),
     {
      "factoryExpenseId", "ownerUid", "date", "name", "expenseValue", "isSaved", "deleted", "dateTime",
      "linkedPurchaseId", "linkedPurchaseProduct", "linkedPurchaseLineId", "createdByUserId", "createdByDeviceId",
      "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "amount", "lines", "createdAt", "updatedAt",
      "deleted", "deletedAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId",
      "updatedByDeviceId", "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt",
      "preEditSnapshotJson", "total"
     }},
    {QStringLiteral("CustomerPaymentEntry"),
     {
      "amount", "createdAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId",
      "updatedByDeviceId", "customerId", "customerName", "date", "deleted", "deletedAt", "method", "ownerUid",
      "paymentId", "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson",
      "updatedAt"
     }},
    {QStringLiteral("PartyBalanceEntry"),
     {
      "ownerUid", "partyId", "balance", "updatedAt"
     }},
    {QStringLiteral("Employee"),
     {
      "employeeId", "ownerUid", "name", "phone", "monthlySalary", "joinDate", "photoUrl", "isActive", "createdAt",
      "updatedAt", "deleted", "deletedAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName",
      "updatedByUserId", "updatedByDeviceId", "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt",
      "preEditSnapshotJson", "initials", "formattedMonthlySalary", "employmentDuration"
     }},
    {QStringLiteral("AttendanceRecord"),
     {
      "attendanceId", "employeeId", "ownerUid", "date", "checkInTime", "checkOutTime", "status", "markedBy", "notes",
      "createdAt", "updatedAt", "deleted", "deletedAt", "overrideReason", "overriddenBy", "overriddenAt", "isLocked",
      "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId", "updatedByDeviceId",
      "reviewStatus", "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson", "statusWithIcon",
      "dayFraction", "countsAsWorkDay", "normalizedDate", "isToday", "isMarkedBySelf", "isMarkedByAdmin",
      "isEditable", "formattedWorkDuration", "formattedDate", "formattedCheckInTime", "fullDisplay", "dayOfWeek"
     }},
    {QStringLiteral("EmployeeSalaryMonth"),
     {
      "salaryMonthId", "employeeId", "ownerUid", "year", "month", "totalPresentDays", "totalAbsentDays",
      "totalHalfDays", "totalLeaveDays", "monthlySalary", "calculatedSalary", "paidAmount", "status", "paidAt",
      "paymentNote", "attendanceRecordIds", "createdAt", "updatedAt", "deleted", "deletedAt", "createdByUserId",
      "createdByDeviceId", "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "reviewStatus",
      "pendingByUserId", "pendingByDeviceName", "pendingAt", "preEditSnapshotJson", "totalWorkingDays",
      "totalDaysInMonth", "remainingAmount", "attendancePercentage", "formattedAttendancePercentage", "isPending",
      "isPartiallyPaid", "isFullyPaid", "monthName", "monthNameShort", "periodDisplay", "periodDisplayShort",
      "monthStart", "monthEnd"
     }},
    {QStringLiteral("StockBatch"),
     {
      "batchId", "category", "consumedQuantity", "consumptionPercent", "costPrice", "createdAt", "createdByUserId",
      "createdByDeviceId", "createdByDeviceName", "updatedByUserId", "updatedByDeviceId", "deleted", "deletedAt",
      "isAvailable", "isFullyConsumed", "ownerUid", "productName", "remainingQuantity", "sourceId", "sourceType",
      "totalQuantity", "updatedAt"
     }},
    {QStringLiteral("StockMovement"),
     {
      "category", "commandUuid", "createdAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName",
      "updatedByUserId", "updatedByDeviceId", "isOutbound", "itemId", "movementId", "note", "occurredAt", "ownerUid",
      "productName", "quantity", "relatedBatchId", "reversesMovementId", "sourceId", "sourceLineId", "sourceType",
      "type", "unitCost", "unitSalePrice", "updatedAt"
     }},
    {QStringLiteral("CustomerItemPrice"),
     {
      "createdAt", "createdByUserId", "createdByDeviceId", "createdByDeviceName", "updatedByUserId",
      "updatedByDeviceId", "customerKey", "deleted", "deletedAt", "itemId", "itemKey", "itemName", "ownerUid",
      "price", "priceId", "updatedAt"
     }},
    {QStringLiteral("BusinessMutationOutbox"),
     {
      "commandUuid", "ownerUid", "actorUid", "deviceId", "commandType", "payloadJson", "touchedEntitiesJson",
      "baseRevisionsJson", "status", "errorMessage", "createdAt", "updatedAt", "lastAttemptAt", "syncedAt", "isOpen"
     }},
    {QStringLiteral("Permission"),
     {
      "permissionId", "ownerUid", "name", "description", "resource", "action", "createdAt", "updatedAt", "deleted",
      "deletedAt"
     }},
    {QStringLiteral("Role"),
     {
      "roleId", "ownerUid", "name", "description", "isSystemRole", "permissionVersion", "createdAt", "updatedAt",
      "deleted", "deletedAt"
     }},
    {QStringLiteral("RolePermission"),
     {
      "rolePermissionId", "ownerUid", "roleId", "permissionId", "permissionName", "createdAt", "updatedAt", "deleted",
      "deletedAt"
     }},
    {QStringLiteral("UserPermissionOverride"),
     {
      "overrideId", "ownerUid", "userId", "permissionId", "permissionName", "allowed", "reason", "version",
      "createdAt", "updatedAt", "deleted", "deletedAt"
     }},
    {QStringLiteral("AppUser"),
     {
      "userId", "ownerUid", "email", "name", "roleId", "permissionVersion", "isActive", "retailCustomerId",
      "createdAt", "updatedAt", "deleted", "deletedAt"
     }},
    {QStringLiteral("CachedPermissions"),
     {
      "userId", "ownerUid", "permissions", "roleId", "permissionVersion", "cachedAt", "isStale"
     }},
    {QStringLiteral("QRLoginToken"),
     {
      "tokenId", "token", "ownerUid", "roleId", "expiresAt", "maxUses", "useCount", "email", "name",
      "retailCustomerId", "credentialType", "createdAt", "usedAt", "usedBy", "updatedAt", "hasRedactedToken",
      "isValid"
     }},
  };
  return names;
}

// The second dictionaries of the collections kept by the thousand: the first one's names, then the
// plain body of a blank record as this version writes it (every text empty, every number zero,
// each list holding one blank element, the flags and the absent values as most rows have them).
// A run of fields with short or absent values (the review fields, a line's flags and totals) is
// then found as one match where the names alone give one per field. Fixed as the first ones are.
struct BlankBody {
  // Has to match a collection in dictionaryNames(), because the second dictionary is built on top
  // of that collection's first one.
  QString collection;
  // Hexadecimal digits, two for each byte, split over several literals that the compiler joins
  // without a gap. The line breaks therefore mean nothing, but each digit does:
  // QByteArray::fromHex skips a character that is not a hex digit instead of reporting it, so a
  // slip here would quietly give another dictionary with another id.
  const char* hex;
};

const std::vector<BlankBody>& blankBodies() {
  // Six collections have an entry; for the others the names dictionary stays the latest. Adding an
  // entry for one of those changes what bodyDictionaryOf returns for it, and compactStoredBodies
  // then treats its compact bodies as being in an old form and rewrites them. An entry already
  // listed must keep its bytes, or bodies that carry its id would no longer find their dictionary.
  static const std::vector<BlankBody> bodies{
    {QStringLiteral("Purchase"),
     "b169726563656970744e6f006464617465006970617274794e616d6560656c696e657381b2666c696e654964606770726f647563"
     "74606863617465676f727960687175616e74697479f90000657072696365f900006973616c655072696365f900006a7061696441"
     "6d6f756e74f900006e616464546f496e76656e746f7279f46769735361766564f56764656c65746564f47173796e636564546f49"
     "6e76656e746f7279f4686461746554696d65006f6372656174656442795573657249646071637265617465644279446576696365"
     "496460736372656174656442794465766963654e616d65606f757064617465644279557365724964607175706461746564427944"
     "657669636549646065746f74616cf900006a70616964416d6f756e74f900006964656c657465644174f66f637265617465644279"
     "5573657249646071637265617465644279446576696365496460736372656174656442794465766963654e616d65606f75706461"
     "746564427955736572496460717570646174656442794465766963654964606c726576696577537461747573006f70656e64696e"
     "674279557365724964f67370656e64696e6742794465766963654e616d65f66970656e64696e674174f67370726545646974536e"
     "617073686f744a736f6ef665746f74616cf90000"},
    {QStringLiteral("Sale"),
     "b81e6c626174636853756d6d6172796071636c6f756453746f636b4170706c696564f46f63726561746564427955736572496460"
     "71637265617465644279446576696365496460736372656174656442794465766963654e616d65606f7570646174656442795573"
     "6572496460717570646174656442794465766963654964606c637573746f6d65724e616d65606464617465006964656c65746564"
     "4174f66b67726f737350726f666974f9000074686173436f6d706c657465426174636844617461f5656c696e657381b568636174"
     "65676f7279606f637265617465644279557365724964607163726561746564427944657669636549646073637265617465644279"
     "4465766963654e616d65606f75706461746564427955736572496460717570646174656442794465766963654964606864617465"
     "54696d65006764656c65746564f4736861734261746368416c6c6f636174696f6e73f56669734c6f616ef46769735361766564f5"
     "666974656d496460686974656d4e616d65606c6e6f6e496e76656e746f7279f4687175616e74697479f900006472617465f90000"
     "7573746f636b4261746368416c6c6f636174696f6e7381a667626174636849646069636f73745072696365f90000716861734261"
     "7463685265666572656e6365f56a6d6f76656d656e74496460687175616e74697479f9000069746f74616c436f7374f900006d74"
     "617850657263656e74616765f9000065746f74616cf9000069746f74616c436f6773f900006c746f74616c57697468546178f900"
     "00687061796d656e747381b466616d6f756e74f9000069637265617465644174006f637265617465644279557365724964607163"
     "7265617465644279446576696365496460736372656174656442794465766963654e616d65606f75706461746564427955736572"
     "496460717570646174656442794465766963654964606a637573746f6d65724964606c637573746f6d65724e616d656064646174"
     "65006764656c65746564f46964656c657465644174f6666d6574686f6460697061796d656e744964606c72657669657753746174"
     "7573006f70656e64696e674279557365724964f67370656e64696e6742794465766963654e616d65f66970656e64696e674174f6"
     "7370726545646974536e617073686f744a736f6ef669757064617465644174006e70656e64696e6742616c616e6365f900006570"
     "686f6e65607370726f6669744d617267696e50657263656e74f9000069726563656970744e6f006c726576696577537461747573"
     "006f70656e64696e674279557365724964f67370656e64696e6742794465766963654e616d65f66970656e64696e674174f67370"
     "726545646974536e617073686f744a736f6ef66c73746f636b4170706c696564f569746178416d6f756e74f900006d7461785065"
     "7263656e74616765f9000075746178526567697374726174696f6e4e756d6265726065746f74616cf9000069746f74616c436f67"
     "73f900006c746f74616c57697468546178f90000"},
    {QStringLiteral("CustomerPaymentEntry"),
     "af66616d6f756e74f900006f63726561746564427955736572496460716372656174656442794465766963654964607363726561"
     "74656442794465766963654e616d65606f7570646174656442795573657249646071757064617465644279446576696365496460"
     "6c637573746f6d65724e616d65606464617465006964656c657465644174f6666d6574686f64606c726576696577537461747573"
     "006f70656e64696e674279557365724964f67370656e64696e6742794465766963654e616d65f66970656e64696e674174f67370"
     "726545646974536e617073686f744a736f6ef6"},
    {QStringLiteral("AttendanceRecord"),
     "b8216b636865636b496e54696d65006c636865636b4f757454696d65f66673746174757360686d61726b6564427960656e6f7465"
     "73f66964656c657465644174f66e6f76657272696465526561736f6ef66c6f76657272696464656e4279f66c6f76657272696464"
     "656e4174f66869734c6f636b6564f56f637265617465644279557365724964607163726561746564427944657669636549646073"
     "6372656174656442794465766963654e616d65606f75706461746564427955736572496460717570646174656442794465766963"
     "654964606c726576696577537461747573006f70656e64696e674279557365724964f67370656e64696e6742794465766963654e"
     "616d65f66970656e64696e674174f67370726545646974536e617073686f744a736f6ef66e7374617475735769746849636f6e60"
     "6b6461794672616374696f6ef900006f636f756e74734173576f726b446179f46e6e6f726d616c697a6564446174650067697354"
     "6f646179f46e69734d61726b6564427953656c66f46f69734d61726b6564427941646d696ef56a69734564697461626c65f47566"
     "6f726d6174746564576f726b4475726174696f6ef66d666f726d6174746564446174656074666f726d6174746564436865636b49"
     "6e54696d65606b66756c6c446973706c617960696461794f665765656b60"},
    {QStringLiteral("StockBatch"),
     "ae6863617465676f72796070636f6e73756d65645175616e74697479f9000072636f6e73756d7074696f6e50657263656e74f900"
     "0069636f73745072696365f900006f63726561746564427955736572496460716372656174656442794465766963654964607363"
     "72656174656442794465766963654e616d65606f7570646174656442795573657249646071757064617465644279446576696365"
     "4964606964656c657465644174f66b6973417661696c61626c65f46f697346756c6c79436f6e73756d6564f57172656d61696e69"
     "6e675175616e74697479f900006d746f74616c5175616e74697479f90000"},
    {QStringLiteral("CustomerItemPrice"),
     "a96f6372656174656442795573657249646071637265617465644279446576696365496460736372656174656442794465766963"
     "654e616d65606f75706461746564427955736572496460717570646174656442794465766963654964606964656c657465644174"
     "f6676974656d4b657960686974656d4e616d6560657072696365f90000"},
  };
  return bodies;
}

// The id is the Adler-32 checksum of the bytes, the same value by which a zlib stream names its
// preset dictionary. It is derived and not assigned, so it cannot drift from the content. For
// AppSetting the bytes are 63 6b 65 79 for `key` and 65 76 61 6c 75 65 for `value`: the byte sum
// plus 1 is 1071, the sum of the running sums is 5861, and the id is 5861 * 65536 + 1071 =
// 384107567.
std::uint32_t dictionaryId(const QByteArray& bytes) {
  // The inner call with a null buffer returns the checksum's starting value, which is 1 and not 0;
  // starting from 0 would give ids that zlib does not recognise. The dictionaries are a few
  // kilobytes at most, so narrowing the size to uInt loses nothing.
  return std::uint32_t(
      adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// Makes a first dictionary from its list of names. The id starts as 0 merely to fill the field and
// is set once the bytes are complete.
BodyDictionary dictionaryFrom(const DictionaryNames& source) {
  BodyDictionary dictionary{source.collection, {}, 0};
  {
    // The writer appends straight to the dictionary's own bytes. Its block ends before the
    // checksum is taken, so nothing can be added once the id is known.
    QCborStreamWriter out(&dictionary.bytes);
    // Each name is written as a CBOR text string, with its length in front, because that is how a
    // key appears in a body: a match can then cover the length byte as well as the letters. A name
    // of up to 23 characters has a one-byte head, so `key` takes 4 bytes; the 29 characters of
    // `formattedAttendancePercentage` need a two-byte head. No array or map is opened around the
    // names, as its head would be part of the bytes too.
    for (const char* name : source.names) out.append(QLatin1StringView(name));
  }
  dictionary.id = dictionaryId(dictionary.bytes);
  return dictionary;
}

// Every dictionary, each collection's latest last.
const std::vector<BodyDictionary>& bodyDictionaries() {
  // Built by a lambda in a static's initializer, so the work is done once and threads that arrive
  // during the first call wait for it to finish. The vector is const from then on and does not
  // reallocate, which keeps the pointers returned by the lookups valid for as long as the program
  // runs.
  static const std::vector<BodyDictionary> dictionaries = [] {
    std::vector<BodyDictionary> made;
    for (const DictionaryNames& source : dictionaryNames()) made.push_back(dictionaryFrom(source));
    // Marks where the first dictionaries end. With 25 lists of names and 6 blank bodies, the first
    // ones take indexes 0 to 24 and the second ones 25 to 30.
    const std::size_t firsts = made.size();
    for (const BlankBody& blank : blankBodies()) {
      // The search covers the first dictionaries alone, so that a blank body is always joined to
      // bare names and never to another second dictionary. The bounds are taken anew on each pass
      // because the push_back below may move the vector's storage. The result is used without a
      // test for the end, which relies on every blank body having a list of names for its
      // collection.
      const auto first = std::find_if(made.begin(), made.begin() + std::ptrdiff_t(firsts),
                                      [&](const BodyDictionary& d) { return d.collection == blank.collection; });
      // The blank body goes last on purpose: deflate encodes a nearby match in fewer bits than a
      // distant one, and the end of a preset dictionary lies nearest to the data. The names stay
      // in front for the fields that the blank body does not contain. The sum is a new array, so
      // the first dictionary keeps its own bytes and id.
      QByteArray bytes = first->bytes + QByteArray::fromHex(blank.hex);
      // Taken before the bytes are moved into the vector; in the braces below, the move would come
      // first and leave nothing dependable to sum.
      const std::uint32_t id = dictionaryId(bytes);
      made.push_back({blank.collection, std::move(bytes), id});
    }
    // The order is part of the result. A further generation has to be added behind these, because
    // bodyDictionaryOf takes the last entry of a collection as the one to write with.
    return made;
  }();
  return dictionaries;
}

}  // namespace

// Gives the dictionary that new bodies of the collection are written with. The name is compared
// exactly, including case.
const BodyDictionary* bodyDictionaryOf(QStringView collection) {
  const auto& all = bodyDictionaries();
  // Searches from the back, so the second dictionary is met before the first. Purchase has entries
  // at indexes 5 and 25 and gets the one at 25; Role has a single entry, which is found further
  // on.
  const auto latest = std::find_if(all.rbegin(), all.rend(),
                                   [&](const BodyDictionary& dictionary) { return dictionary.collection == collection; });
  // Null means the collection has no dictionary. compactStoredBodies passes that on and then
  // expects a compact body of the table to name no dictionary either. Otherwise the address is
  // that of the element in the static vector, not of a copy, so the caller must not delete it.
  return latest == all.rend() ? nullptr : &*latest;
}

// Returns the collection's dictionaries in the order they were built, oldest first, so the last
// pointer is the one bodyDictionaryOf gives. Purchase yields two, Role one, and an unknown
// collection an empty vector. The pointers refer to the shared set and remain valid when the
// returned vector is gone.
std::vector<const BodyDictionary*> bodyDictionariesOf(QStringView collection) {
  std::vector<const BodyDictionary*> found;
  for (const BodyDictionary& dictionary : bodyDictionaries())
    if (dictionary.collection == collection) found.push_back(&dictionary);
  return found;
}

// Looks through all collections, since the id alone has to identify the dictionary. That requires
// distinct ids: if two entries shared one, the earlier would answer for both. A body written with
// the first Purchase dictionary still finds it here, although new ones are written with the
// second.
const BodyDictionary* bodyDictionaryWithId(std::uint32_t id) {
  for (const BodyDictionary& dictionary : bodyDictionaries())
    if (dictionary.id == id) return &dictionary;
  // No dictionary has this id. The caller has to handle null, because a body compacted with a
  // preset dictionary cannot be expanded without those same bytes.
  return nullptr;
}
