/*
 * Holds the party list's decisions as plain functions: each works from its arguments alone, so the
 * page looks up the state and passes in the result. The page uses them to match a search, to
 * choose the purchase a sheet opens on and to word its messages, and the cards use them for their
 * lines.
 */
#include "ui/purchases/party_page_rules.h"

#include "base/number_text.h"
#include "domain/validators.h"
#include "ui/kit/theme_colors.h"
#include "ui/purchases/purchase_texts.h"

namespace PartyPageRules {

namespace {

// Red for what is still owed to the party, green for nothing owed: dark enough for small text on
// white and on the review tints.
const QColor kPartyOwedRed(theme_colors::kRed800);
const QColor kPartySettledGreen(theme_colors::kGreen800);

QString inQuotes(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

}  // namespace

QString searchQuery(const QString& typed) { return typed.trimmed().toLower(); }

QStringList searchKeysOf(const Party& party) { return {party.name.toLower(), party.phone.toLower()}; }

QString phoneLine(const Party& party) {
  return party.phone.isEmpty() ? PurchaseTexts::kNoPhone : PurchaseTexts::kPhonePrefix + party.phone;
}

CardText balanceLine(double balance) {
  // Written as a negated comparison so that a balance that is not a number also counts as nothing
  // owed; -20 and 0 end here too.
  if (!(balance > 0)) return {.text = PurchaseTexts::kNoPendingBalance, .colour = kPartySettledGreen};
  return {.text = PurchaseTexts::kPendingBalancePrefix + numberTextFixed2(balance), .colour = kPartyOwedRed};
}

std::optional<Purchase> latestPurchaseOf(const QList<Purchase>& purchases, const QString& partyId) {
  const Purchase* latest = nullptr;
  // The strict comparison keeps the earlier of two equal numbers. Only a pointer is held during
  // the search, and the winner is copied once at the end.
  for (const Purchase& purchase : purchases)
    if (!purchase.deleted && purchase.partyId == partyId && (!latest || purchase.receiptNo > latest->receiptNo))
      latest = &purchase;
  if (!latest) return std::nullopt;
  return *latest;
}

Purchase newSheetFor(const Party& party, const DateTime& now) {
  return Purchase::create(1, now, party.name, party.partyId, {});
}

// A blank name is refused first, so "   " asks for a name whatever `sanitisedExists` says.
std::optional<QString> addPartyRefusal(const QString& typedName, bool sanitisedExists) {
  const QString name = typedName.trimmed();
  if (name.isEmpty()) return PurchaseTexts::kEnterPartyName;
  if (sanitisedExists) return alreadyExistsMessage(Validators::sanitizeString(name));
  return std::nullopt;
}

QString addPartyFailure(const QString& name, const QString& refusalText) {
  // Rests on the wording of the refusal, matched with its case: if that text changes, a duplicate
  // name falls through to the general error message below.
  if (refusalText.contains(QStringLiteral("already exists"))) return alreadyExistsMessage(name);
  return PurchaseTexts::kErrorAddingParty + refusalText;
}

QString alreadyExistsMessage(const QString& name) {
  return QStringLiteral("Party ") + inQuotes(name) + QStringLiteral(" already exists");
}

QString addedMessage(const QString& name) {
  return QStringLiteral("Party ") + inQuotes(name) + QStringLiteral(" added successfully");
}

QString deleteQuestion(const QString& name) {
  return QStringLiteral("Delete ") + inQuotes(name) + QStringLiteral(" and all its purchases/payments?");
}

QString deletedMessage(const QString& name) { return QStringLiteral("Party ") + inQuotes(name) + QStringLiteral(" deleted"); }

QString noPurchasesMessage(const QString& name) { return PurchaseTexts::kNoPurchasesYetFor + inQuotes(name); }

}  // namespace PartyPageRules
