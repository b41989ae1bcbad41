/*
 * Builds the filter controls once and afterwards only updates them from the filters it is given.
 * Presses leave as asked() with the Ask of the button, and typing leaves through the two text
 * signals; the page changes its filters and calls show(), which sets the checked, visible and text
 * state of the controls. The buttons sit in one list indexed by Ask, so building, lookup and
 * show() rely on that numbering.
 */
#include "ui/ledger/ledger_filters_card.h"

#include "base/formatting.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/ledger/ledger_texts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using Ask = LedgerFiltersCard::Ask;
// Counts the Ask values by taking clear as the last one: a value added after clear would fall
// outside buttons_.
constexpr int kAskCount = int(Ask::clear) + 1;

// The hint doubles as the accessible name, since the field is given no label of its own.
QLineEdit* filterField(const QString& hint, const QString& icon, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setPlaceholderText(hint);
  field->setAccessibleName(hint);
  field->addAction(Icons::icon(icon, QColor::fromRgba(theme_colors::kMutedText), 18), QLineEdit::LeadingPosition);
  setFieldRole(field, FieldRole::form);
  clearOnEscape(field);
  return field;
}

// An unset day gives `none`, which is how the From and To buttons get their plain captions.
QString dayText(const std::optional<QDate>& day, const QString& none) {
  return day ? formatDate(DateTime::local(day->year(), day->month(), day->day())) : none;
}

}  // namespace

LedgerFiltersCard::LedgerFiltersCard(QWidget* parent) : QWidget(parent) {
  using namespace theme_metrics;
  setObjectName(QStringLiteral("ledgerFiltersCard"));
  setSurfaceRole(this, SurfaceRole::card);
  // Sized before any button is made: chip() and the code below assign by index, which QList allows
  // only for existing entries.
  buttons_.resize(kAskCount);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kSpaceLarge, kSpaceLarge, kSpaceLarge, kSpaceLarge);
  column->setSpacing(kSpaceMedium);
  auto* title = new QLabel(LedgerTexts::kFilters, this);
  setTextRole(title, TextRole::sectionHeading);
  column->addWidget(title);

  auto* types = new QHBoxLayout;
  types->setSpacing(kSpaceMedium);
  for (const auto& [ask, text] : {std::pair{Ask::all, LedgerTexts::kAll}, std::pair{Ask::purchase, LedgerTexts::kPurchase},
                                  std::pair{Ask::sale, LedgerTexts::kSale}, std::pair{Ask::items, LedgerTexts::kItems}})
    types->addWidget(chip(ask, text));
  types->addStretch(1);
  column->addLayout(types);

  item_ = filterField(LedgerTexts::kItemName, QStringLiteral("shopping_bag"), this);
  item_->setObjectName(QStringLiteral("ledgerItemFilter"));
  column->addWidget(item_);
  party_ = filterField(LedgerTexts::kPartyCustomer, QStringLiteral("person"), this);
  party_->setObjectName(QStringLiteral("ledgerPartyFilter"));
  column->addWidget(party_);
  connect(item_, &QLineEdit::textChanged, this, &LedgerFiltersCard::itemTextChanged);
  connect(party_, &QLineEdit::textChanged, this, &LedgerFiltersCard::partyTextChanged);

  auto* dates = new QHBoxLayout;
  dates->setSpacing(kSpaceMedium);
  for (const auto& [ask, text] : {std::pair{Ask::startToToday, LedgerTexts::kStartToToday},
                                  std::pair{Ask::today, LedgerTexts::kToday},
                                  std::pair{Ask::thisMonth, LedgerTexts::kThisMonth}})
    dates->addWidget(chip(ask, text));
  dates->addStretch(1);
  column->addLayout(dates);

  auto* range = new QHBoxLayout;
  range->setSpacing(kSpaceMedium);
  for (Ask ask : {Ask::from, Ask::to}) {
    auto* picker = new QPushButton(this);
    picker->setIcon(Icons::icon(QStringLiteral("calendar_today"), QColor::fromRgba(theme_colors::kAccentText), 18));
    setButtonRole(picker, ButtonRole::filterPicker);
    pressOnEnter(picker);
    // `ask` is captured by value: the loop variable is gone by the time of a click.
    connect(picker, &QPushButton::clicked, this, [this, ask] { emit asked(ask); });
    buttons_[int(ask)] = picker;
    range->addWidget(picker, 1);
  }
  column->addLayout(range);

  auto* clear = new QPushButton(Icons::icon(QStringLiteral("close"), QColor::fromRgba(theme_colors::kAccentText), 18),
                                LedgerTexts::kClearFilters, this);
  setButtonRole(clear, ButtonRole::dialogCancel);
  pressOnEnter(clear);
  connect(clear, &QPushButton::clicked, this, [this] { emit asked(Ask::clear); });
  buttons_[int(Ask::clear)] = clear;
  column->addWidget(clear);
}

// Makes a checkable button for `ask` and stores it for button(). A press flips a checkable button
// before clicked() is emitted, so the chip's look is provisional until the page calls show(),
// which checks it according to the filters.
QPushButton* LedgerFiltersCard::chip(Ask ask, const QString& text) {
  auto* button = new QPushButton(text, this);
  button->setCheckable(true);
  setButtonRole(button, ButtonRole::choiceChip);
  // A chosen chip's text is set heavier: the chip keeps room for it.
  QFont chosen = button->font();
  chosen.setWeight(QFont::DemiBold);
  button->setMinimumWidth(QFontMetrics(chosen).horizontalAdvance(text) + 2 * (14 + theme_metrics::kSpaceSmall));
  pressOnEnter(button);
  // The page decides what is chosen: a press only asks.
  connect(button, &QPushButton::clicked, this, [this, ask] { emit asked(ask); });
  buttons_[int(ask)] = button;
  return button;
}

// Brings the controls in line with `filters`. The stock report swaps some of them: the
// start-to-today chip appears and the party field goes. `defaultFrom` is used only in the test
// that checks the start-to-today chip.
void LedgerFiltersCard::show(const LedgerFilters& filters, const QDate& defaultFrom, const QDate& today) {
  using namespace LedgerPageRules;
  button(Ask::all)->setChecked(isTypeChosen(filters, std::nullopt));
  button(Ask::purchase)->setChecked(isTypeChosen(filters, MovementType::inwards));
  button(Ask::sale)->setChecked(isTypeChosen(filters, MovementType::outwards));
  button(Ask::items)->setChecked(filters.showStockReport);
  button(Ask::startToToday)->setVisible(filters.showStockReport);
  button(Ask::startToToday)->setChecked(isStartToTodaySelected(filters, defaultFrom, today));
  button(Ask::today)->setChecked(isTodaySelected(filters, today));
  button(Ask::thisMonth)->setChecked(isThisMonthSelected(filters, today));
  button(Ask::from)->setText(dayText(filters.from, LedgerTexts::kFrom));
  button(Ask::to)->setText(dayText(filters.to, LedgerTexts::kTo));
  button(Ask::clear)->setVisible(showsClearFilters(filters));
  party_->setVisible(!filters.showStockReport);
  // The page already holds these texts: setting them is not a change to report back.
  const QSignalBlocker quietItem(item_);
  // The blockers last to the end of the function. Without them setText() would emit textChanged,
  // and the page would answer with a rebuild that calls show() again.
  const QSignalBlocker quietParty(party_);
  // After a keystroke the field and the filter already agree, so nothing is set; setText() would
  // move the cursor to the end while the user edits in the middle.
  if (item_->text() != filters.itemText) item_->setText(filters.itemText);
  if (party_->text() != filters.partyText) party_->setText(filters.partyText);
}

QPushButton* LedgerFiltersCard::button(Ask ask) const { return buttons_[int(ask)]; }
