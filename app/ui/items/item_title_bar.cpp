/*
 * Lays out the back button and title above the search field and turns each change of the field
 * into a search query. Typing and clearing both reach the same textChanged handler, which
 * normalises the text, shows or hides the clear button and emits searchChanged. The bar does no
 * filtering and keeps no copy of the query.
 */
#include "ui/items/item_title_bar.h"

#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

ItemTitleBar::ItemTitleBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("itemTitleBar"));
  ThemeStyle::bar(this, theme_colors::kSurface, theme_colors::kDivider);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 16, 12);
  layout->setSpacing(8);

  auto* top = new QHBoxLayout;
  auto* back = new QToolButton(this);
  back->setObjectName(QStringLiteral("itemsBack"));
  back->setAutoRaise(true);
  back->setToolTip(QStringLiteral("Back"));
  back->setIcon(Icons::icon(QStringLiteral("arrow_back"), QColor::fromRgb(theme_colors::kText), 24));
  back->setIconSize(QSize(24, 24));
  ThemeStyle::bareToolButton(back, theme_colors::kPressedSurface, 18, 6);
  takeTabFocus(back);
  connect(back, &QToolButton::clicked, this, &ItemTitleBar::backClicked);
  auto* title = new QLabel(ItemTexts::kTitle, this);
  title->setObjectName(QStringLiteral("itemsTitle"));
  ThemeStyle::text(title, theme_metrics::kTextTitle, theme_metrics::kWeightSemiBold, 0);
  top->addWidget(back);
  top->addWidget(title, 1);
  layout->addLayout(top);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("itemSearch"));
  search_->setPlaceholderText(ItemTexts::kSearchHint);
  search_->addAction(Icons::icon(QStringLiteral("search"), QColor::fromRgb(theme_colors::kSecondaryText), 20),
                     QLineEdit::LeadingPosition);
  clear_ =
      search_->addAction(Icons::icon(QStringLiteral("close"), QColor::fromRgb(theme_colors::kSecondaryText), 20),
                         QLineEdit::TrailingPosition);
  clear_->setObjectName(QStringLiteral("clearSearch"));
  clear_->setToolTip(QStringLiteral("Clear"));
  // Hidden by hand at the start: the handler below first runs when the text changes.
  clear_->setVisible(false);
  // Clearing goes through textChanged too, so it hides this button and emits an empty query
  // without further code.
  connect(clear_, &QAction::triggered, search_, &QLineEdit::clear);
  // Esc clears a search first; a second Esc leaves the page.
  clearOnEscape(search_);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // The button follows the query, not the raw text: "  Bolt " gives "bolt" and shows it, while
    // spaces alone give an empty query and hide it. The signal goes out even when the query stays
    // the same, as when a space is added at the end.
    const QString query = ItemPageRules::searchQuery(text);
    clear_->setVisible(!query.isEmpty());
    emit searchChanged(query);
  });
  auto* searchRow = new QHBoxLayout;
  // With the bar's left margin of 8 this insets the field by 16, the same as the right margin; the
  // back button stays at 8.
  searchRow->setContentsMargins(8, 0, 0, 0);
  searchRow->addWidget(search_);
  layout->addLayout(searchRow);
}
