#include "ui/items/delete_item_dialog.h"

#include "ui/items/item_page_rules.h"
#include "ui/items/item_texts.h"
#include "ui/shell/shell_icons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kRed(0xD3, 0x2F, 0x2F);

QLabel* plainLabel(const QString& text, const QString& objectName, const QString& style, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(objectName);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setStyleSheet(style);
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
  icon->setPixmap(ShellIcons::icon(QStringLiteral("warning"), kRed, 28).pixmap(28, 28));
  header->addWidget(icon);
  header->addWidget(plainLabel(ItemTexts::kDeleteItemQuestion, QStringLiteral("deleteTitle"),
                               QStringLiteral("color: %1; font-size: 20px; font-weight: 600;").arg(kRed.name()), this),
                    1);
  layout->addLayout(header);

  layout->addWidget(plainLabel(QLatin1Char('"') + itemName + QLatin1Char('"'), QStringLiteral("deleteItemName"),
                               QStringLiteral("font-weight: bold; font-size: 15px;"), this));
  if (linkedSaleLines > 0) {
    auto* box = new QFrame(this);
    box->setObjectName(QStringLiteral("deleteWarningBox"));
    box->setStyleSheet(
        QStringLiteral("#deleteWarningBox { background: #FFEBEE; border: 1px solid #FFCDD2;"
                       " border-radius: 8px; }"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(12, 8, 12, 8);
    boxLayout->addWidget(
        plainLabel(ItemTexts::kAlsoDeletes, QStringLiteral("deleteAlso"), QStringLiteral("font-weight: 600;"), box));
    boxLayout->addWidget(plainLabel(ItemPageRules::saleLinesText(linkedSaleLines), QStringLiteral("deleteSaleLines"),
                                    QStringLiteral("color: %1;").arg(kRed.name()), box));
    layout->addWidget(box);
  }
  layout->addWidget(plainLabel(ItemTexts::kCannotBeUndone, QStringLiteral("deleteCannotBeUndone"),
                               QStringLiteral("font-style: italic; color: #616161;"), this));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new QPushButton(ItemTexts::kCancel, this);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  auto* remove = new QPushButton(ItemTexts::kDelete, this);
  remove->setObjectName(QStringLiteral("deleteButton"));
  remove->setAutoDefault(false);
  remove->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(kRed.name()));
  buttons->addWidget(cancel);
  buttons->addWidget(remove);
  layout->addLayout(buttons);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(remove, &QPushButton::clicked, this, &QDialog::accept);
  cancel->setFocus();
}
