/*
 * Builds a confirmation dialog that deletes nothing itself: it shows the name and the count it was
 * given and closes with accepted or rejected. The caller works out the count beforehand and acts
 * on the result. The labels go through two small helpers, so each gets an object name, plain text
 * and word wrap in the same way.
 */
#include "ui/items/delete_item_dialog.h"

#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kRed(theme_colors::kRed700);

QLabel* plainLabel(const QString& text, const QString& objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  // Item names are typed by users, and a QLabel guesses the format by default. Without this a name
  // such as <b>Tea</b> would be shown as bold Tea instead of as written.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

// Adds a text role to the plain label; the label belongs to the parent it is given, here the
// dialog or the warning box.
QLabel* plainLabel(const QString& text, const QString& objectName, TextRole role, QWidget* parent) {
  QLabel* label = plainLabel(text, objectName, parent);
  setTextRole(label, role);
  return label;
}

}  // namespace

DeleteItemDialog::DeleteItemDialog(const QString& itemName, int linkedSaleLines, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("deleteItemDialog"));
  setWindowTitle(ItemTexts::kDeleteItemQuestion);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);

  auto* header = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(Icons::icon(QStringLiteral("warning"), kRed, 28).pixmap(28, 28));
  header->addWidget(icon);
  header->addWidget(plainLabel(ItemTexts::kDeleteItemQuestion, QStringLiteral("deleteTitle"), TextRole::dangerTitle, this),
                    1);
  layout->addLayout(header);

  layout->addWidget(plainLabel(QLatin1Char('"') + itemName + QLatin1Char('"'), QStringLiteral("deleteItemName"),
                               TextRole::quotedName, this));
  // With a count of 0 the box is not created at all, so it leaves no empty frame or extra spacing
  // between the name and the last warning.
  if (linkedSaleLines > 0) {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("deleteWarningBox"));
    setSurfaceRole(box, SurfaceRole::dangerBox);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 8, 12, 8);
    boxLayout->addWidget(plainLabel(ItemTexts::kAlsoDeletes, QStringLiteral("deleteAlso"), TextRole::emphasis, box));
    boxLayout->addWidget(plainLabel(ItemPageRules::saleLinesText(linkedSaleLines), QStringLiteral("deleteSaleLines"),
                                    TextRole::onErrorBox, box));
    layout->addWidget(box);
  }
  QLabel* undone =
      plainLabel(ItemTexts::kCannotBeUndone, QStringLiteral("deleteCannotBeUndone"), TextRole::remark, this);
  layout->addWidget(undone);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(ItemTexts::kCancel, this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* remove = new QPushButton(ItemTexts::kDelete, this);
  remove->setObjectName(QStringLiteral("deleteButton"));
  // Push buttons in a dialog are auto-default, which lets Enter press them. With this off and the
  // focus starting on Cancel, a hasty Enter closes the dialog without deleting.
  remove->setAutoDefault(false);
  setTextRole(remove, TextRole::dangerText);
  buttons->addWidget(cancel);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  // Both buttons only set the dialog's result; AddItemPage::deleteFlow reads it and runs the
  // delete on accepted.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(remove, &QPushButton::clicked, this, &QDialog::accept);
  cancel->setFocus();
}
