/*
 * Lays out a title row whose parts depend on the options, and switches it between its normal look
 * and a search look when space is short. The constructor makes the back button and the search
 * parts only when asked for; otherwise their pointers stay null, and updateSearchMode() tests them
 * before use. Focus changes of the field reach that method through the event filter, width changes
 * through resizeEvent(). Controls added later are registered by addActionWidget(), so that they
 * follow the mode too.
 */
#include "ui/kit/page_title_bar.h"

#include "ui/kit/breakpoints.h"
#include "ui/kit/field_keys.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kButtonIcon = 24;
// The bar's own tool buttons (back, close search and the page's actions) carry it.
constexpr char kTitleBarButton[] = "titleBarButton";
constexpr int kFieldIcon = 20;

QIcon titleBarIcon(const QString& name, QRgb colour, int size) {
  return Icons::icon(name, QColor::fromRgb(colour), size);
}

}  // namespace

// The selectors must match what the code below sets: the object names "pageTitleBar" and
// "pageTitle", and the kTitleBarButton property, whose boolean true is matched as the text "true".
// Renaming one side alone loses the style.
QString PageTitleBar::sheetRules() {
  using namespace ThemeStyle::Rules;
  const QString bar = QStringLiteral("QWidget#pageTitleBar");
  return ThemeStyle::Rules::bar(bar, theme_colors::kSurface, theme_colors::kDivider) +
         scoped(bar, text(QStringLiteral("QLabel#pageTitle"), theme_metrics::kTextTitle, theme_metrics::kWeightSemiBold,
                          theme_colors::kText) +
                         bareToolButton(QStringLiteral("QToolButton[%1=\"true\"]").arg(QLatin1String(kTitleBarButton)),
                                        theme_colors::kPressedSurface, 18, 6));
}

PageTitleBar::PageTitleBar(const QString& title, Options options, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pageTitleBar"));
  // A subclass of QWidget does not paint a style sheet's background without this attribute.
  setAttribute(Qt::WA_StyledBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 16, 12);
  layout->setSpacing(8);
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  layout->addLayout(row);

  // Only a bar with a search turns into it: a bar without one makes no hidden button to leave it,
  // as every widget made is styled at each opening of its page.
  if (options.search != SearchPlacement::none) {
    closeSearch_ = iconButton(QStringLiteral("closeSearch"),
                              titleBarIcon(QStringLiteral("arrow_back"), theme_colors::kText, kButtonIcon),
                              QStringLiteral("Close search"));
    closeSearch_->hide();
    row->addWidget(closeSearch_);
  }
  if (options.back) {
    back_ = iconButton(QStringLiteral("pageBack"), titleBarIcon(QStringLiteral("arrow_back"), theme_colors::kText, kButtonIcon),
                       QStringLiteral("Back"));
    connect(back_, &QToolButton::clicked, this, &PageTitleBar::backClicked);
    row->addWidget(back_);
  }
  title_ = new QLabel(title, this);
  title_->setObjectName(QStringLiteral("pageTitle"));
  title_->setAccessibleName(title);
  // With the search in the same row the title keeps its own width and the field takes the rest;
  // otherwise the title stretches and pushes the actions to the row's end.
  row->addWidget(title_, options.search == SearchPlacement::inRow ? 0 : 1);

  if (options.search != SearchPlacement::none) {
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("pageSearch"));
    search_->setPlaceholderText(options.searchHint);
    search_->setAccessibleName(options.searchHint);
    search_->addAction(titleBarIcon(QStringLiteral("search"), theme_colors::kSecondaryText, kFieldIcon),
                       QLineEdit::LeadingPosition);
    clear_ = search_->addAction(titleBarIcon(QStringLiteral("close"), theme_colors::kSecondaryText, kFieldIcon),
                                QLineEdit::TrailingPosition);
    clear_->setObjectName(QStringLiteral("clearSearch"));
    clear_->setToolTip(QStringLiteral("Clear"));
    clear_->setVisible(false);
    connect(clear_, &QAction::triggered, search_, &QLineEdit::clear);
    clearOnEscape(search_);
    // The button goes by the trimmed text, the signal carries the text as typed: three spaces show
    // no clear button but still emit searchChanged with the spaces. Clearing by the button changes
    // the text, so it comes through here as well.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
      clear_->setVisible(!text.trimmed().isEmpty());
      emit searchChanged(text);
    });
    search_->installEventFilter(this);
    connect(closeSearch_, &QToolButton::clicked, this, [this] {
      search_->clear();
      search_->clearFocus();
      updateSearchMode();
    });
    if (options.search == SearchPlacement::inRow) {
      row->addWidget(search_, 1);
    } else {
      auto* below = new QHBoxLayout;
      // The 8 on the left adds to the bar's own left margin of 8, so the field is inset by 16, as
      // on the right.
      below->setContentsMargins(8, 0, 0, 0);
      below->addWidget(search_);
      layout->addLayout(below);
    }
  }
  // Added to the row last, so actions added at any later time still land after the title and an
  // in-row search.
  actions_ = new QHBoxLayout;
  actions_->setSpacing(4);
  row->addLayout(actions_);
}

QToolButton* PageTitleBar::iconButton(const QString& objectName, const QIcon& icon, const QString& tip) {
  auto* button = new QToolButton(this);
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::StrongFocus);
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  button->setIcon(icon);
  button->setIconSize(QSize(kButtonIcon, kButtonIcon));
  // Property selectors are evaluated when the style polishes a widget, so the mark is set at
  // creation rather than after the button is shown.
  button->setProperty(kTitleBarButton, true);
  return button;
}

void PageTitleBar::setTitle(const QString& title) {
  title_->setText(title);
  // An accessible name set explicitly takes precedence over the label's text, so it has to change
  // along with it.
  title_->setAccessibleName(title);
}

QString PageTitleBar::title() const { return title_->text(); }

QToolButton* PageTitleBar::addAction(const QString& objectName, const QIcon& icon, const QString& tip) {
  auto* button = iconButton(objectName, icon, tip);
  addActionWidget(button);
  return button;
}

// Reparenting hides a widget, so its visibility is set last: shown normally, or kept hidden until
// search mode ends. The bar keeps a plain pointer to it for later switches, so the widget must
// live as long as the bar.
void PageTitleBar::addActionWidget(QWidget* widget) {
  widget->setParent(this);
  actions_->addWidget(widget);
  actionWidgets_.append(widget);
  widget->setVisible(!searchMode_);
}

// Only observes the field: the event is passed on, so the field still handles its own focus. Qt
// has moved the focus by the time these events arrive, so hasFocus() already gives the new answer.
bool PageTitleBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    updateSearchMode();
  return QWidget::eventFilter(watched, event);
}

void PageTitleBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  updateSearchMode();
}

// Derives the mode afresh from focus and width, so callers need not know what changed. With the
// focus in the field, a context width of 599 turns the mode on and 600 does not; without a search
// field it stays off.
void PageTitleBar::updateSearchMode() {
  const bool mode = search_ && search_->hasFocus() && contextWidth(this) < kNarrowWidth;
  // Resizes come in long runs, so nothing is shown or hidden unless the mode really flips.
  if (mode == searchMode_) return;
  searchMode_ = mode;
  if (closeSearch_) closeSearch_->setVisible(mode);
  if (back_) back_->setVisible(!mode);
  title_->setVisible(!mode);
  for (QWidget* widget : std::as_const(actionWidgets_)) widget->setVisible(!mode);
}
