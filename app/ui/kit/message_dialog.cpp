/*
 * Turns a description into a complete dialog in the constructor, then waits for one of two
 * endings. A button click goes through choose(), which stores the action's result and finishes
 * with Accepted; Esc or the window's close button goes through reject(), which stores the dismiss
 * result. When the description is not dismissible, reject() and closeEvent() block the second way,
 * which leaves the buttons as the way out.
 */
#include "ui/kit/message_dialog.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/keyboard_rules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kMessageIconSize = 32;

// The icon of a kind of message, from the application's own icon table.
struct MessageIcon {
  QString name;
  QRgb colour;
};

// None shares the fallback after the switch with Error, yet its look is not drawn: the constructor
// makes no icon label for None.
MessageIcon messageIconOf(DialogIcon icon) {
  using namespace theme_colors;
  switch (icon) {
    case DialogIcon::Information:
      return {QStringLiteral("info"), kAccent};
    case DialogIcon::Question:
      return {QStringLiteral("help"), kAccent};
    case DialogIcon::Warning:
      return {QStringLiteral("warning"), kOrange700};
    case DialogIcon::Error:
    case DialogIcon::None:
      break;
  }
  return {QStringLiteral("error"), kError};
}

const char* roleName(DialogActionRole role) {
  switch (role) {
    case DialogActionRole::Primary:
      return "primary";
    case DialogActionRole::Destructive:
      return "destructive";
    case DialogActionRole::Caution:
      return "caution";
    case DialogActionRole::Plain:
      break;
  }
  return "plain";
}
}  // namespace

// The answer is read from the description_ member because the parameter has been moved from by
// then. This relies on description_ being declared before answer_, as members are initialised in
// declaration order.
MessageDialog::MessageDialog(DialogDescription description, QWidget* parent)
    : QDialog(parent), description_(std::move(description)), answer_(description_.dismissResult) {
  setWindowTitle(description_.title);
  if (!description_.dismissible) setWindowFlag(Qt::WindowCloseButtonHint, false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 16);
  layout->setSpacing(16);

  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  if (description_.icon != DialogIcon::None) {
    auto* icon = new QLabel(this);
    const MessageIcon look = messageIconOf(description_.icon);
    icon->setPixmap(Icons::icon(look.name, QColor::fromRgba(look.colour), kMessageIconSize).pixmap(kMessageIconSize, kMessageIconSize));
    header->addWidget(icon, 0, Qt::AlignTop);
  }
  auto* title = new QLabel(description_.title, this);
  title->setObjectName(QStringLiteral("dialogTitle"));
  title->setWordWrap(true);
  QFont titleFont = title->font();
  titleFont.setPixelSize(theme_metrics::kTextTitle);
  titleFont.setWeight(QFont::DemiBold);
  title->setFont(titleFont);
  header->addWidget(title, 1);
  layout->addLayout(header);

  if (!description_.text.isEmpty()) {
    auto* text = new QLabel(description_.text, this);
    text->setObjectName(QStringLiteral("dialogText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
  }

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  // With Destructive, Plain and Primary actions in that order, start goes from null to Plain and
  // then to Primary. It stays null when there are no actions or all are destructive, and then no
  // starting focus is set.
  QPushButton* start = nullptr;
  for (const DialogAction& action : description_.actions) {
    auto* button = new QPushButton(action.label, this);
    button->setProperty("role", QLatin1String(roleName(action.role)));
    // Enter presses the focused button, or the primary one from elsewhere in the dialog; a
    // destructive button is never the default, so Enter never deletes anything by accident.
    button->setAutoDefault(false);
    button->setDefault(action.role == DialogActionRole::Primary);
    pressOnEnter(button);
    // The dialog starts on its primary button, else on its first that destroys nothing.
    if (action.role == DialogActionRole::Primary || (!start && action.role != DialogActionRole::Destructive))
      start = button;
    const QVariant result = action.result;
    connect(button, &QPushButton::clicked, this, [this, result] { choose(result); });
    buttons->addWidget(button);
    buttons_.append(button);
  }
  layout->addLayout(buttons);
  if (start) setStartingFocus(this, start);
  setMinimumWidth(320);
}

QStringList MessageDialog::actionLabels() const {
  QStringList labels;
  for (const DialogAction& action : description_.actions) labels.append(action.label);
  return labels;
}

bool MessageDialog::press(const QString& label) {
  for (QPushButton* button : buttons_) {
    // Compares the whole label, including any `&` that marks a mnemonic; of two equal labels the
    // first added is pressed.
    if (button->text() != label) continue;
    button->click();
    return true;
  }
  return false;
}

void MessageDialog::choose(const QVariant& result) {
  // Stored before done(), which emits finished() and ends exec(), so whoever is woken by either
  // reads the new answer.
  answer_ = result;
  done(QDialog::Accepted);
}

void MessageDialog::reject() {
  if (!description_.dismissible) return;
  answer_ = description_.dismissResult;
  QDialog::reject();
}

void MessageDialog::closeEvent(QCloseEvent* event) {
  // When a button ends the dialog, choose() has already led to Accepted, so a close event that
  // belongs to that ending is let through.
  if (!description_.dismissible && result() != QDialog::Accepted) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
