// The review actions on a staff user's sale, receipt numbers and the derived tax fields.

#include "domain/tax_utils.h"
#include "records/review_status.h"
#include "state/app_state.h"
#include "state/review_rights.h"
#include "state/sale_operations.h"
#include "store/local_storage_service.h"

#include <cmath>

QString saleReviewActionName(SaleReviewAction action) {
  switch (action) {
    case SaleReviewAction::pendingDelete:
      return QStringLiteral("pendingDelete");
    case SaleReviewAction::confirmDelete:
      return QStringLiteral("confirmDelete");
    case SaleReviewAction::restore:
      return QStringLiteral("restore");
    case SaleReviewAction::confirmEdit:
      return QStringLiteral("confirmEdit");
    case SaleReviewAction::revert:
      break;
  }
  return QStringLiteral("revert");
}

EngineWrite SaleOperations::reviewCommand(const QString& saleId, SaleReviewAction action) {
  OrderedJsonObject payload;
  payload.insert(QStringLiteral("saleId"), saleId);
  payload.insert(QStringLiteral("action"), saleReviewActionName(action));
  LocalStep step = [this, saleId, action](WriteContext write) {
    return applyReviewLocal(std::move(write), saleId, action);
  };
  // A delete (asked for or confirmed) and a rejection of a staff change may use the store's
  // reserve; a confirmed edit keeps what is stored.
  return EngineWrite{.commandType = QStringLiteral("sale.review"),
                     .payload = std::move(payload),
                     .touchedEntities = {QStringLiteral("sale:") + saleId},
                     .localStep = std::move(step),
                     .room = action == SaleReviewAction::confirmEdit ? WriteRoom::ordinary : WriteRoom::reserve};
}

Task<> SaleOperations::submitSaleReview(QString saleId, SaleReviewAction action) {
  // Only the request itself is a staff user's to make; the decisions are refused before any
  // command is written.
  if (action != SaleReviewAction::pendingDelete) requireReviewDecisionRights(session_, state_);
  EngineWrite command = reviewCommand(saleId.trimmed(), action);
  co_await state_.writes().submit(std::nullopt, std::move(command));
}

Task<> SaleOperations::applyReviewLocal(WriteContext write, QString saleId, SaleReviewAction action) {
  const qsizetype position = findHeld(saleId);
  if (position < 0) co_return;
  if (action != SaleReviewAction::pendingDelete) requireReviewDecisionRights(session_, state_);
  if (action == SaleReviewAction::confirmDelete) {
    // A confirmed delete is a delete: stock this device consumed goes back, the journal is reversed.
    softDelete(write, position, true);
    co_return;
  }
  Sale sale = heldAt(position);
  const DateTime now = DateTime::now();
  if (action == SaleReviewAction::pendingDelete) {
    if (sale.deleted || isPendingDelete(sale.reviewStatus)) co_return;
    sale.reviewStatus = code(ReviewStatus::pendingDelete);
    sale.pendingByUserId = actingUserId();
    sale.pendingByDeviceName = sale.createdByDeviceName;
    sale.pendingAt = now;
  } else {
    sale.reviewStatus = 0;
    sale.pendingByUserId.reset();
    sale.pendingByDeviceName.reset();
    sale.pendingAt.reset();
    sale.preEditSnapshotJson.reset();
  }
  sale.updatedAt = now;
  write.commit([&] { state_.storage().upsertSale(sale); });
  putHeld(position, std::move(sale));
  notifySaved(true);
}

void SaleOperations::deriveSaleTaxFields(Sale& sale, const QString& fallbackTaxRegistrationNumber) {
  sale.taxAmount = TaxUtils::taxAmount(sale.lines);
  sale.taxPercentage = TaxUtils::summaryTaxPercentage(sale.lines);
  if (sale.taxAmount > 0 || std::isnan(sale.taxAmount)) {
    const QString own = sale.taxRegistrationNumber.trimmed();
    sale.taxRegistrationNumber = own.isEmpty() ? fallbackTaxRegistrationNumber.trimmed() : own;
  } else {
    sale.taxRegistrationNumber = QString();
  }
}

std::int64_t SaleOperations::nextSaleNumber() {
  const auto taken = [this](std::int64_t number) {
    return !state_.heldIndexes.sales
                .positions(std::as_const(state_).sales, HeldIndexes::saleByReceiptNo, QString::number(number))
                .isEmpty();
  };
  while (taken(state_.saleNumberCounter)) ++state_.saleNumberCounter;
  return state_.saleNumberCounter++;
}
