/*
 * Builds one item's card once and then refreshes its texts, colours and buttons in place. The
 * constructor wires the buttons and review controls to the shared actions by item id; showItem
 * brings in the item and the session's rights, and setBusy blocks the two buttons. Whether Edit or
 * Delete can be seen is settled in two layers: the outer slot follows the rights given to
 * showItem, the gate inside it follows the permission. Call showItem after construction, since
 * until then the labels are empty and unstyled.
 */
#include "ui/items/item_row.h"

#include "base/number_text.h"
#include "ui/access/permission_gate.h"
#include "ui/access/review_controls.h"
#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/kit/theme_colors.h"
#include "ui/shell/shell_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the delete icon and the stock line without stock, so both show the same red.
const QColor kNoStockRed(0xD3, 0x2F, 0x2F);

// The button is made without a parent; gatedSlot hands it to a PermissionGate.
QToolButton* rowButton(const QString& objectName, const QString& icon, const QColor& colour, const QString& tip) {
  auto* button = new QToolButton;
  button->setObjectName(objectName);
  button->setAutoRaise(true);
  button->setToolTip(tip);
  button->setIcon(ShellIcons::icon(icon, colour, 22));
  button->setIconSize(QSize(22, 22));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// A slot in the row that holds a permission gate, so the row can hide the button for its own
// reasons while the gate follows the permissions.
QWidget* gatedSlot(PermissionService& permissions, const QString& key, QWidget* button, QWidget* parent) {
  auto* slot = new QWidget(parent);
  auto* layout = new QHBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new PermissionGate(permissions, key, button, nullptr, slot));
  return slot;
}

// The card's white with the review tint laid over it.
QColor cardColour(int reviewStatus) {
  const std::optional<QColor> tint = reviewTint(reviewStatus);
  if (!tint) return Qt::white;
  const double a = tint->alphaF();
  // Mixes each channel with white by the tint's alpha: at alpha 0.2 a channel of 100 becomes 100 *
  // 0.2 + 255 * 0.8 = 224. The result has to be opaque, because showItem writes it with
  // QColor::name(), which drops the alpha.
  const auto over = [a](int channel) { return qRound(channel * a + 255 * (1 - a)); };
  return QColor(over(tint->red()), over(tint->green()), over(tint->blue()));
}

}  // namespace

ItemRow::ItemRow(const QString& itemId, PermissionService& permissions, SnackBarHost& snackBars,
                 const ItemRowActions& actions, QWidget* parent)
    : QFrame(parent), itemId_(itemId) {
  setObjectName(QStringLiteral("itemRow"));
  setProperty("itemId", itemId);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(16, 8, 8, 8);
  layout->setSpacing(8);

  auto* text = new QVBoxLayout;
  text->setSpacing(2);
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("itemName"));
  name_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
  // Plain text, so a name holding something like "<b>" shows as typed and is not read as markup.
  name_->setTextFormat(Qt::PlainText);
  details_ = new QLabel(this);
  details_->setObjectName(QStringLiteral("itemDetails"));
  details_->setTextFormat(Qt::PlainText);
  text->addWidget(name_);
  text->addWidget(details_);
  layout->addLayout(text, 1);

  price_ = new QLabel(this);
  price_->setObjectName(QStringLiteral("itemPrice"));
  price_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px; font-weight: 600;")
                            .arg(QColor::fromRgb(theme_colors::kAccent).name()));
  layout->addWidget(price_);

  // The lambdas hold `actions` by reference, so the function called is the one set at the time of
  // the press. They hold the id by copy, because the constructor's parameter may be gone by then.
  // The actions take the id by value, so a coroutine has its own copy while it is suspended.
  ReviewControls::Actions review{.onConfirm = [&actions, itemId] { return actions.confirm(itemId); },
                                 .onReject = [&actions, itemId] { return actions.reject(itemId); },
                                 .onRevert = [&actions, itemId] { return actions.revert(itemId); }};
  review_ = new ReviewControls(std::move(review), snackBars, this);
  layout->addWidget(review_);

  edit_ = rowButton(QStringLiteral("editItem"), QStringLiteral("edit"), QColor::fromRgb(theme_colors::kAccent),
                    ItemTexts::kEditItemTip);
  delete_ = rowButton(QStringLiteral("deleteItem"), QStringLiteral("delete"), kNoStockRed, ItemTexts::kDeleteItemTip);
  connect(edit_, &QToolButton::clicked, this, [this, &actions] { actions.edit(itemId_); });
  connect(delete_, &QToolButton::clicked, this, [this, &actions] { actions.remove(itemId_); });
  editSlot_ = gatedSlot(permissions, QStringLiteral("inventory.update"), edit_, this);
  deleteSlot_ = gatedSlot(permissions, QStringLiteral("inventory.adjust"), delete_, this);
  layout->addWidget(editSlot_);
  layout->addWidget(deleteSlot_);
}

void ItemRow::showItem(const Item& item, const ItemRowRights& rights) {
  name_->setText(item.name);
  details_->setText(item.category + ItemTexts::kStockSeparator + ItemPageRules::stockText(item.quantity));
  price_->setText(numberTextFixed2(item.price));
  // Style sheets only when the look changes: setting one restyles the row.
  const Look look{item.reviewStatus, item.quantity <= 0};
  if (!look_ || look_->reviewStatus != look.reviewStatus || look_->noStock != look.noStock) {
    look_ = look;
    details_->setStyleSheet(
        look.noStock ? QStringLiteral("color: %1; font-weight: bold;").arg(kNoStockRed.name())
                     : QStringLiteral("color: %1;").arg(QColor::fromRgb(theme_colors::kSecondaryText).name()));
    // The #itemRow selector keeps background and border off the child labels. It must match the
    // object name set in the constructor.
    setStyleSheet(QStringLiteral("#itemRow { background: %1; border: 1px solid #E0E0E0; border-radius: 10px; }")
                      .arg(cardColour(item.reviewStatus).name()));
  }
  // The tint above follows the item's status alone, while the controls get status 0 unless the
  // rights say the item is under review.
  review_->setReview(rights.underReview ? item.reviewStatus : 0, rights.staffSession);
  editSlot_->setVisible(rights.changeable);
  deleteSlot_->setVisible(rights.changeable);
}

// Disables the buttons themselves and leaves the slots alone, so showItem can show or hide them
// meanwhile without undoing the busy state. The review controls are not touched.
void ItemRow::setBusy(bool busy) {
  edit_->setEnabled(!busy);
  delete_->setEnabled(!busy);
}
