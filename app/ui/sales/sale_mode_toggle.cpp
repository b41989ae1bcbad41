/*
 * Draws two mode tabs and keeps their check marks equal to one stored flag. A SaleModeTab paints
 * itself from its checked, enabled and focus state, with its icons coloured once when it is built.
 * SaleModeToggle owns the flag: setQuickSell writes it, checks one tab and unchecks the other. A
 * click leaves the flag alone, puts the marks back and emits modeChosen, so the tabs move only
 * when setQuickSell is called with the other mode.
 */
#include "ui/sales/sale_mode_toggle.h"

#include "ui/kit/focus_ring.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/sales/retail_texts.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr int kModeTabHeight = 44;
constexpr int kModeBarHeight = 3;
constexpr int kModeIconSize = 18;
constexpr QRgb kModeChosen = theme_colors::kBlue700;
constexpr QRgb kModePlain = theme_colors::kGrey700;
constexpr QRgb kModeInert = theme_colors::kInertControl;

}  // namespace

SaleModeTab::SaleModeTab(const QString& iconName, const QString& label, QWidget* parent)
    : QAbstractButton(parent),
      chosen_(Icons::icon(iconName, QColor::fromRgb(kModeChosen), kModeIconSize)),
      plain_(Icons::icon(iconName, QColor::fromRgb(kModePlain), kModeIconSize)),
      inert_(Icons::icon(iconName, QColor::fromRgb(kModeInert), kModeIconSize)) {
  setText(label);
  setAccessibleName(label);
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  pressOnEnter(this);
}

QSize SaleModeTab::sizeHint() const { return {160, kModeTabHeight}; }

void SaleModeTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool chosen = isChecked();
  // Disabled wins over chosen, so a disabled chosen tab is grey but keeps its bold label and its
  // bar.
  const QRgb colour = !isEnabled() ? kModeInert : chosen ? kModeChosen : kModePlain;
  QFont label = font();
  label.setPixelSize(theme_metrics::kTextBody);
  label.setWeight(chosen ? QFont::Bold : QFont::Medium);
  const int textWidth = QFontMetrics(label).horizontalAdvance(text());
  const int start = (width() - kModeIconSize - theme_metrics::kSpaceMedium - textWidth) / 2;
  // The icon is centred in the space above the bar: at height 44 the middle is (44 - 3) / 2 = 20,
  // so the 18 pixel icon runs from 11 to 29.
  const int middle = (height() - kModeBarHeight) / 2;
  const QIcon& icon = !isEnabled() ? inert_ : chosen ? chosen_ : plain_;
  icon.paint(&painter, QRect(start, middle - kModeIconSize / 2, kModeIconSize, kModeIconSize));
  painter.setFont(label);
  painter.setPen(QColor::fromRgb(colour));
  painter.drawText(QRect(start + kModeIconSize + theme_metrics::kSpaceMedium, 0, textWidth + 2, height() - kModeBarHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
  // Drawn before the bar, which covers this lowest pixel row on the chosen tab.
  painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgb(theme_colors::kDivider));
  if (chosen) painter.fillRect(QRect(0, height() - kModeBarHeight, width(), kModeBarHeight), QColor::fromRgb(colour));
  if (hasFocus()) paintFocusRing(painter, QRectF(rect()), theme_metrics::kRadiusSmall);
}

SaleModeToggle::SaleModeToggle(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("saleModeToggle"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  lines_ = new SaleModeTab(QStringLiteral("receipt_long"), RetailTexts::kSalesLines, this);
  lines_->setObjectName(QStringLiteral("salesLinesTab"));
  quick_ = new SaleModeTab(QStringLiteral("flash_on"), RetailTexts::kQuickSell, this);
  quick_->setObjectName(QStringLiteral("quickSellTab"));
  row->addWidget(lines_, 1);
  row->addWidget(quick_, 1);
  setQuickSell(false);
  // The tabs show the mode the form is in; a press only asks for a mode, and the form decides.
  connect(lines_, &QAbstractButton::clicked, this, [this] {
    // A checkable button has already flipped its own mark when clicked arrives. Without this,
    // pressing the checked tab would leave neither checked, and pressing the other would leave
    // both checked until the form answers.
    setQuickSell(quickSell_);
    emit modeChosen(false);
  });
  connect(quick_, &QAbstractButton::clicked, this, [this] {
    setQuickSell(quickSell_);
    emit modeChosen(true);
  });
}

// Qt's setChecked does not emit clicked, so the form can call this from its modeChosen handler
// without starting another request.
void SaleModeToggle::setQuickSell(bool quickSell) {
  quickSell_ = quickSell;
  quick_->setChecked(quickSell);
  lines_->setChecked(!quickSell);
}
