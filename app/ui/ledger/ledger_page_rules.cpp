/*
 * Computes what the ledger page asks for and shows from its filters, the records and the totals,
 * without touching a widget. The functions that depend on the date are handed `today`, and where
 * needed the stock report's first day, so they read no clock and two calls made with the same
 * arguments agree. The filter changers edit the caller's `LedgerFilters` in place, while the
 * `is...Selected` and `isTypeChosen` checks derive a chip's state from those same filters instead
 * of keeping a flag for it. The stock report's mode lives in that struct too, so entering or
 * leaving it also changes the type.
 */
#include "ui/ledger/ledger_page_rules.h"

#include "base/number_text.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_contrast.h"
#include "ui/ledger/ledger_texts.h"

#include <algorithm>
#include <cmath>

namespace LedgerPageRules {

namespace {

std::optional<QString> queryOf(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// A To day therefore reaches the filter as the start of that day, not its end.
std::optional<DateTime> midnightOf(const std::optional<QDate>& day) {
  if (!day) return std::nullopt;
  return DateTime::local(day->year(), day->month(), day->day());
}

QDate dayOf(const DateTime& value) { return QDate(value.year(), value.month(), value.day()); }

// An empty `earliest` takes whatever day comes first, so the caller needs no starting value.
void takeEarlier(std::optional<QDate>& earliest, const DateTime& at) {
  const QDate day = dayOf(at);
  if (!earliest || day < *earliest) earliest = day;
}

// A quantity that is not a number still marks a stock day, as the ledger counts it.
bool movesStock(double quantity) { return std::isnan(quantity) || quantity > 0; }

constexpr double kShownMagnitude = 0.0005;

}  // namespace

// The stock report flag is not carried over: the result describes the movement list alone.
LedgerFilter ledgerFilterOf(const LedgerFilters& filters) {
  return {.from = midnightOf(filters.from),
          .to = midnightOf(filters.to),
          .itemQuery = queryOf(filters.itemText),
          .partyQuery = queryOf(filters.partyText),
          .typeFilter = filters.type};
}

bool applyDateRange(LedgerFilters& filters, std::optional<QDate> from, std::optional<QDate> to) {
  // Checked before either field is written, so a refused range leaves the old pair whole. Equal
  // days pass as a range of one day, and a range with one end missing has nothing to compare.
  if (from && to && *to < *from) return false;
  filters.from = from;
  filters.to = to;
  return true;
}

void chooseType(LedgerFilters& filters, std::optional<MovementType> type) {
  // While the stock report is shown no type counts as chosen, so even an empty type gets past this
  // line and leaves the report. The item and party texts stay.
  if (isTypeChosen(filters, type)) return;
  filters.showStockReport = false;
  filters.type = type;
}

bool isTypeChosen(const LedgerFilters& filters, std::optional<MovementType> type) {
  // Two empty optionals compare equal, so an empty `type` asks whether the ledger is shown
  // unfiltered by type.
  return !filters.showStockReport && filters.type == type;
}

void enterStockReport(LedgerFilters& filters, const QDate& defaultFrom, const QDate& today) {
  // Entering again must not overwrite a range picked since the report was opened. The item text is
  // kept on entry, because the report can be filtered by item.
  if (filters.showStockReport) return;
  filters.showStockReport = true;
  filters.type.reset();
  filters.partyText.clear();
  // The default range is stored as computed: a first stock day after today is kept as it is.
  filters.from = defaultFrom;
  filters.to = today;
}

void clearFilters(LedgerFilters& filters, const QDate& defaultFrom, const QDate& today) {
  filters.itemText.clear();
  filters.partyText.clear();
  filters.type.reset();
  // The mode decides what "no dates" means: the report needs a range and gets its default back,
  // the ledger does without one.
  if (filters.showStockReport) {
    filters.from = defaultFrom;
    filters.to = today;
  } else {
    filters.from.reset();
    filters.to.reset();
  }
}

// True throughout the stock report, even at its default range, because the mode itself counts as a
// filter.
bool showsClearFilters(const LedgerFilters& filters) {
  return !filters.itemText.isEmpty() || !filters.partyText.isEmpty() || filters.from || filters.to ||
         filters.type || filters.showStockReport;
}

bool isTodaySelected(const LedgerFilters& filters, const QDate& today) {
  // A missing date equals no day, so an open range never lights the chip.
  return filters.from == today && filters.to == today;
}

bool isThisMonthSelected(const LedgerFilters& filters, const QDate& today) {
  // On the first of a month this and `isTodaySelected` are both true: on 1 May both ranges are 1
  // May to 1 May.
  return filters.from == firstOfMonth(today) && filters.to == today;
}

bool isStartToTodaySelected(const LedgerFilters& filters, const QDate& defaultFrom, const QDate& today) {
  return filters.showStockReport && filters.from == defaultFrom && filters.to == today;
}

QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }

QDate stockReportDefaultFrom(const QList<Purchase>& purchases, const QList<Sale>& sales, const QDate& today) {
  // Each line's calendar day asks the time zone, too slow for half a million sale lines; their
  // instants are compared instead. Offsets span at most 26 hours, so no instant three days
  // after the earliest can fall on an earlier calendar day: only the lines before that are turned
  // into days.
  const auto forEachCountedMoment = [&purchases, &sales](const auto& visit) {
    for (const Purchase& purchase : purchases) {
      if (purchase.deleted) continue;
      for (const PurchaseLine& line : purchase.lines)
        if (line.isSaved && !line.deleted && line.syncedToInventory && movesStock(line.quantity)) visit(line.dateTime);
    }
    for (const Sale& sale : sales) {
      if (sale.deleted) continue;
      for (const SaleLine& line : sale.lines)
        if (line.isSaved && !line.deleted && movesStock(line.quantity)) visit(line.dateTime);
    }
  };
  // The first pass finds the earliest instant, which need not have the earliest day: 10:00 UTC on
  // 10 March reads as 11 March at +14, while 15:00 UTC reads as 10 March at -12.
  std::optional<DateTime> first;
  forEachCountedMoment([&first](const DateTime& at) {
    if (!first || at < *first) first = at;
  });
  if (!first) return today;
  const DateTime lastThatCanBeEarlier = first->addSeconds(3 * 24 * 60 * 60);
  std::optional<QDate> earliest;
  forEachCountedMoment([&earliest, &lastThatCanBeEarlier](const DateTime& at) {
    if (at < lastThatCanBeEarlier) takeEarlier(earliest, at);
  });
  // Never empty here: the earliest instant lies before its own limit, so the second pass takes at
  // least that one.
  return *earliest;
}

DatePickerRange pickerRange(const std::optional<QDate>& current, const QDate& today) {
  DatePickerRange range{.first = QDate(today.year() - 5, 1, 1),
                        .last = QDate(today.year() + 1, 1, 1),
                        .initial = current.value_or(today)};
  // Widens the range to hold the opening day. With today 15 June 2024 the first day is 1 January
  // 2019; a current date of 2 March 2017 moves it back to 2 March 2017, and the last day stays 1
  // January 2025.
  range.first = std::min(range.first, range.initial);
  range.last = std::max(range.last, range.initial);
  return range;
}

QList<LedgerFigureBox> summaryBoxes(const LedgerDisplaySummary& s) {
  QList<LedgerFigureBox> boxes;
  const auto count = [](int n, const QString& label) { return QString::number(n) + QLatin1Char(' ') + label; };
  // Compared by magnitude, so an amount of -5 still gets its box while 0.0004 does not. Without
  // this box the bar has three.
  if (std::fabs(s.purchaseOnlyAmount) >= kShownMagnitude)
    boxes.append({.label = LedgerTexts::kPurchase,
                  .figure = numberTextFixed(s.purchaseOnlyAmount, 2),
                  .second = QLatin1Char('+') + numberTextFixed(s.purchaseOnlyQuantity, 1),
                  .caption = count(s.purchaseOnlyCount, LedgerTexts::kPurchase),
                  .accent = theme_colors::kLedgerPurchase,
                  .icon = QStringLiteral("receipt")});
  boxes.append({.label = LedgerTexts::kItems,
                .figure = numberTextFixed(s.inventoryInAmount, 2),
                .second = QLatin1Char('+') + numberTextFixed(s.inventoryInQuantity, 1),
                .caption = count(s.inventoryInCount, LedgerTexts::kItems),
                .accent = theme_colors::kLedgerBrand,
                .icon = QStringLiteral("storefront")});
  // The purchase-only amount is left out of the difference. Sales of 80 against 100 of stock
  // bought in give -20, written as "-" and the absolute value so that the sign appears once; a
  // difference of 0 counts as rising and gets a "+".
  const double difference = s.outAmount - s.inventoryInAmount;
  const bool rising = difference >= 0;
  boxes.append({.label = LedgerTexts::kProfit,
                .figure = QLatin1Char(rising ? '+' : '-') + numberTextFixed(std::fabs(difference), 2),
                .accent = rising ? theme_colors::kLedgerProfit : theme_colors::kLedgerLoss,
                .icon = rising ? QStringLiteral("trending_up") : QStringLiteral("trending_down")});
  boxes.append({.label = LedgerTexts::kSale,
                .figure = numberTextFixed(s.outAmount, 2),
                .second = QLatin1Char('-') + numberTextFixed(s.outQuantity, 1),
                .caption = count(s.outCount, LedgerTexts::kSale),
                .accent = theme_colors::kLedgerIn,
                .icon = QStringLiteral("arrow_upward")});
  return boxes;
}

int summaryBoxesPerRow(int availableWidth) { return availableWidth >= 760 ? 4 : 2; }

LedgerFigureLook figureLookOf(const LedgerFigureBox& box) {
  const auto withAlpha = [&box](int alpha) { return qRgba(qRed(box.accent), qGreen(box.accent), qBlue(box.accent), alpha); };
  // The tint is blended with the page first, because the figure's readability has to be judged
  // against the colour really seen behind it. The border keeps its transparency.
  const QRgb fill = laidOver(withAlpha(0x14), theme_colors::kPageBackground);
  const QRgb figure =
      box.figureInAccent ? box.accent : readableText(QColor::fromRgba(box.accent), QColor::fromRgba(fill)).rgba();
  return {.fill = fill,
          .border = withAlpha(0x99),
          .figure = figure,
          .second = theme_colors::kBodyText,
          .caption = theme_colors::kMutedText};
}

}  // namespace LedgerPageRules
