/*
 * Builds the list cards from the texts and tones that LedgerCardRules works out. cardOf chooses
 * between a summary card and a detail card. An expanded detail card is continued by separate rows:
 * detailRowCount says how many, and detailCardOf builds each one by its index. Both work from
 * detailLinesOf, so they agree only when given the same row and the same inventory setting.
 */
#include "ui/ledger/ledger_cards.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_contrast.h"
#include "ui/ledger/ledger_card_rules.h"

namespace {

using namespace LedgerCardRules;

// A colour that reads on the card's white.
QColor onCard(QRgb colour) { return readableText(QColor::fromRgba(colour), QColor::fromRgba(theme_colors::kSurface)); }

// One accent gives all three colours: the text is adjusted to read on the card's surface, the fill
// is the accent at 0x1F of 0xFF (about 12% opaque) and the border at 0x59 (about 35%).
CardBadge badgeOf(const QString& text, QRgb accent) {
  QColor tint = QColor::fromRgba(accent);
  tint.setAlpha(0x1F);
  QColor edge = QColor::fromRgba(accent);
  edge.setAlpha(0x59);
  return {.text = text, .foreground = onCard(accent), .background = tint, .border = edge};
}

QString lineOf(const LedgerAuditLine& line) { return line.label + QStringLiteral(": ") + line.value; }

const QString kNotInInventory = QStringLiteral("Not added to inventory");

// Stock in, stock out, a purchase kept out of stock, or stock set by hand.
QString kindIconOf(const InventoryMovement& m) {
  // These are the same ref strings that the card rules compare with, so a renamed ref has to
  // change in both places. Adjustments, expenses and unknown refs all get the last icon.
  if (m.ref == QStringLiteral("purchase"))
    return m.affectsInventory ? QStringLiteral("arrow_downward") : QStringLiteral("receipt");
  if (m.ref == QStringLiteral("sale")) return QStringLiteral("arrow_upward");
  return QStringLiteral("edit");
}

// Needs a row with a movement, as it is read unchecked. cardOf ensures this, because cardKindOf
// answers summary for a row without one.
RecordCard detailCard(const QString& id, const LedgerDisplayRow& row, bool expanded, bool addSetting) {
  const InventoryMovement& m = *row.movement;
  const LedgerRowTone tone = toneOf(m);
  const LedgerDetailTexts t = detailTextsOf(row, addSetting);
  const QString chevron = expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more");
  // Designated initialisers must follow the order in which RecordCard declares its fields. The
  // toggle is both the chevron's action and the card's primary action, so the two share one name.
  RecordCard card{.id = id,
                  .icon = Icons::icon(kindIconOf(m), onCard(tone.color), 20),
                  .iconBackground = QColor::fromRgba(tone.backgroundColor),
                  .title = m.item,
                  .lines = {{t.subtitle, QColor::fromRgba(theme_colors::kMutedText), false},
                            {t.firstCaption + QStringLiteral(": ") + t.firstValue, onCard(tone.color), true},
                            {t.secondCaption + QStringLiteral(": ") + t.secondValue, onCard(t.secondColor), true}},
                  .amount = {t.moneyTotal, QColor::fromRgba(theme_colors::kHeadingText), true},
                  .badges = {badgeOf(tone.label, tone.color)},
                  .actions = {{.name = LedgerCards::kToggle,
                               .icon = Icons::icon(chevron, QColor::fromRgba(theme_colors::kSecondaryText), 20),
                               .tip = expanded ? QStringLiteral("Hide details") : QStringLiteral("Show details")}},
                  .primaryAction = LedgerCards::kToggle};
  // Only a purchase kept out of stock tints its collapsed card; the others keep the tint
  // RecordCard starts with.
  if (!m.affectsInventory && m.ref == QStringLiteral("purchase")) card.tint = QColor::fromRgba(tone.backgroundColor);
  return card;
}

// Reads only the row and never row.movement, so it serves merged groups as well as single
// movements shown in Summary mode. It has no action, as there is nothing to expand.
RecordCard summaryCard(const QString& id, const LedgerDisplayRow& row, const LedgerCardIcons& icons) {
  const LedgerSummaryTexts t = summaryTextsOf(row);
  const bool inwards = row.type == MovementType::inwards;
  QColor circle = QColor::fromRgba(t.accent);
  // The same faint strength as a badge's fill.
  circle.setAlpha(0x1F);
  RecordCard card{.id = id,
                  .icon = inwards ? icons.summaryIn : icons.summaryOut,
                  .iconBackground = circle,
                  .title = row.itemLabel(),
                  .lines = {{row.party, QColor::fromRgba(theme_colors::kMutedText), false},
                            {t.entries + QStringLiteral(" • ") + t.dates, QColor::fromRgba(theme_colors::kBodyText), false},
                            {QStringLiteral("Party / Customer: ") + row.party + QStringLiteral("   Amount: ") + t.amount,
                             QColor::fromRgba(theme_colors::kBodyText), false}},
                  .amount = {row.formattedQuantity(), onCard(t.accent), true},
                  .badges = {badgeOf(t.kind, t.accent)}};
  if (row.isPurchaseOnly) card.badges.append(badgeOf(kNotInInventory, theme_colors::kLedgerPurchase));
  return card;
}

}  // namespace

// The two arrows depend on direction alone, so cardOf takes them ready made and need not ask for
// an icon for each summary row. Detail icons vary with the tone and are requested per card.
LedgerCardIcons LedgerCardIcons::make() {
  return {.summaryIn = Icons::icon(QStringLiteral("arrow_downward"), QColor::fromRgba(theme_colors::kLedgerBrand), 20),
          .summaryOut = Icons::icon(QStringLiteral("arrow_upward"), QColor::fromRgba(theme_colors::kLedgerIn), 20)};
}

namespace LedgerCards {

// `expanded` changes only the chevron and its tip on a detail card. The expanded lines are not
// part of this card, and a summary card ignores both `expanded` and the setting.
RecordCard cardOf(const QString& id, const LedgerDisplayRow& row, LedgerViewMode mode, bool expanded,
                  bool purchaseAddToInventory, const LedgerCardIcons& icons) {
  if (cardKindOf(row, mode) == CardKind::summary) return summaryCard(id, row, icons);
  return detailCard(id, row, expanded, purchaseAddToInventory);
}

// A sale has 3 + 3 lines and a direct entry 3 + 4. A purchase has 3 + 3, then the note, one line
// for each expense and the complete total where they apply. A row without a movement gives no
// lines.
QList<CardText> detailLinesOf(const LedgerDisplayRow& row, bool purchaseAddToInventory) {
  const LedgerDetailTexts t = detailTextsOf(row, purchaseAddToInventory);
  const QColor plain = QColor::fromRgba(theme_colors::kBodyText);
  QList<CardText> lines;
  for (const LedgerAuditLine& line : t.left) lines.append({lineOf(line), plain, false});
  for (const LedgerAuditLine& line : t.right) lines.append({lineOf(line), plain, false});
  const QColor expense = onCard(theme_colors::kLedgerLoss);
  if (t.showsNotInInventory) lines.append({kNotInInventory, onCard(theme_colors::kLedgerPurchase), true});
  for (const LedgerExpenseLine& line : t.expenses)
    lines.append({QStringLiteral("Expense: ") + line.name + QStringLiteral("   ") + line.amount, expense, false});
  if (!t.completeTotal.isEmpty())
    lines.append({QStringLiteral("Complete Total: ") + t.completeTotal, QColor::fromRgba(theme_colors::kHeadingText), true});
  return lines;
}

int detailRowCount(const LedgerDisplayRow& row, bool purchaseAddToInventory) {
  const auto lines = int(detailLinesOf(row, purchaseAddToInventory).size());
  // Rounds up so that a part-filled last row counts: 7 lines give (7 + 3) / 4 = 2 rows, 8 still
  // give 2, and 9 give 3. No lines give 3 / 4 = 0 rows.
  return (lines + kLinesPerDetailRow - 1) / kLinesPerDetailRow;
}

RecordCard detailCardOf(const QString& id, const LedgerDisplayRow& row, int detail, bool purchaseAddToInventory) {
  const QList<CardText> lines = detailLinesOf(row, purchaseAddToInventory);
  // The last row takes what is left: of 7 lines, detail 1 starts at index 4 and holds three. An
  // index past the end gives an empty chunk, and the card then has only its id and tint.
  const QList<CardText> chunk = lines.mid(qsizetype(detail) * kLinesPerDetailRow, kLinesPerDetailRow);
  RecordCard card{.id = id, .tint = QColor::fromRgba(row.movement ? toneOf(*row.movement).backgroundColor : theme_colors::kSurface)};
  if (chunk.isEmpty()) return card;
  // The chunk's first line becomes the title and passes on only its text, not its colour; the up
  // to three lines after it keep theirs.
  card.title = chunk.first().text;
  card.lines = chunk.mid(1);
  return card;
}

}  // namespace LedgerCards
