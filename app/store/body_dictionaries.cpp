#include "store/body_dictionaries.h"

#include <QCborStreamWriter>
#include <zlib.h>

#include <vector>

namespace {

struct DictionaryNames {
  QString collection;
  std::vector<const char*> names;
};

// Fixed: stored bodies name these bytes (see the header). The names are those each collection
// declared when its dictionary was made; a field added later is simply not in it.
const std::vector<DictionaryNames>& dictionaryNames() {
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

BodyDictionary dictionaryFrom(const DictionaryNames& source) {
  BodyDictionary dictionary{source.collection, {}, 0};
  {
    QCborStreamWriter out(&dictionary.bytes);
    for (const char* name : source.names) out.append(QLatin1StringView(name));
  }
  dictionary.id = std::uint32_t(adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(dictionary.bytes.constData()),
                                        uInt(dictionary.bytes.size())));
  return dictionary;
}

const std::vector<BodyDictionary>& bodyDictionaries() {
  static const std::vector<BodyDictionary> dictionaries = [] {
    std::vector<BodyDictionary> made;
    for (const DictionaryNames& source : dictionaryNames()) made.push_back(dictionaryFrom(source));
    return made;
  }();
  return dictionaries;
}

}  // namespace

const BodyDictionary* bodyDictionaryOf(QStringView collection) {
  for (const BodyDictionary& dictionary : bodyDictionaries())
    if (dictionary.collection == collection) return &dictionary;
  return nullptr;
}

const BodyDictionary* bodyDictionaryWithId(std::uint32_t id) {
  for (const BodyDictionary& dictionary : bodyDictionaries())
    if (dictionary.id == id) return &dictionary;
  return nullptr;
}
