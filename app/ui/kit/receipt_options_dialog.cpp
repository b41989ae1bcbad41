/*
 * Asks the user to pick between two large tiles and remembers which was pressed. The constructor
 * places the tiles that addChoice builds, and a press stores its choice before accepting the
 * dialog. Cancelling rejects it and leaves the stored choice at None, so a caller can go by that
 * value alone.
 */
#include "ui/kit/receipt_options_dialog.h"

#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/receipt_texts.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReceiptOptionsDialog::ReceiptOptionsDialog(const QString& receiptLine, QWidget* parent) : QDialog(parent) {
  using namespace theme_metrics;
  setWindowTitle(ReceiptTexts::kSelectOption);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kSpaceXXLarge, kSpaceXXLarge, kSpaceXXLarge, kSpaceXLarge);
  layout->setSpacing(kSpaceMedium);
  auto* title = new QLabel(ReceiptTexts::kSelectOption, this);
  title->setObjectName(QStringLiteral("dialogTitle"));
  layout->addWidget(title);
  receipt_ = addChoice(ReceiptTexts::kReceipt, receiptLine, QStringLiteral("receipt"), theme_colors::kDeepOrange,
                       Choice::Receipt);
  outPass_ = addChoice(ReceiptTexts::kOutPass, ReceiptTexts::kOutPassLine, QStringLiteral("local_shipping"),
                       theme_colors::kOrange900, Choice::OutPass);
  layout->addWidget(receipt_);
  layout->addWidget(outPass_);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(ReceiptTexts::kCancel, this);
  pressOnEnter(cancel);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Focus starts on the plain receipt, which makes it the choice for a user who just presses
  // Enter.
  setStartingFocus(this, receipt_);
}

// Builds one tile as a child of the dialog and wires its press; the caller still has to put it in
// a layout.
QPushButton* ReceiptOptionsDialog::addChoice(const QString& title, const QString& line, const QString& iconName,
                                             QRgb iconColour, Choice choice) {
  using namespace theme_metrics;
  // A list tile: the whole row is the button; its words are labels the press passes through.
  auto* button = new QPushButton(this);
  button->setProperty("role", QStringLiteral("tile"));
  // The button has no text of its own, so assistive tools need the name and description set here.
  button->setAccessibleName(title);
  button->setAccessibleDescription(line);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(kSpaceLarge, kSpaceMedium, kSpaceLarge, kSpaceMedium);
  row->setSpacing(kSpaceXLarge);
  auto* icon = new QLabel(button);
  icon->setPixmap(Icons::icon(iconName, QColor::fromRgba(iconColour), kSpaceXXLarge).pixmap(kSpaceXXLarge, kSpaceXXLarge));
  row->addWidget(icon);
  auto* words = new QVBoxLayout;
  words->setSpacing(kSpaceTiny);
  auto* heading = new QLabel(title, button);
  heading->setObjectName(QStringLiteral("tileTitle"));
  auto* subtitle = new QLabel(line, button);
  subtitle->setObjectName(QStringLiteral("tileSubtitle"));
  words->addWidget(heading);
  words->addWidget(subtitle);
  row->addLayout(words, 1);
  for (QLabel* label : {icon, heading, subtitle}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A button sizes itself by its own text, which it has none of: its words set its width.
  button->ensurePolished();
  for (QLabel* label : {heading, subtitle}) label->ensurePolished();
  // The row's hint covers the margins, the icon, the spacing and the wider of the two texts.
  button->setMinimumWidth(row->sizeHint().width());
  pressOnEnter(button);
  connect(button, &QPushButton::clicked, this, [this, choice] {
    // Must be set before accept(), which ends the dialog and lets the waiting caller read
    // chosen().
    chosen_ = choice;
    accept();
  });
  return button;
}
