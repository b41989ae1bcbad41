/*
 * Builds the whole sign-in card in the constructor and reports what the user does as signals that
 * carry no data, so the receiver reads email() and password() itself. The card keeps no sign-in
 * state of its own: showState receives all of it on each call and writes it onto the buttons, the
 * spinner and the message. Only the switch between hidden and readable password is handled here
 * from click to result.
 */
#include "ui/shell/login_card.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/access/busy_spinner.h"
#include "ui/kit/home_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/surface_roles.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kIconGrey(theme_colors::kHintText);

QLabel* text(const QString& content, TextRole role, QWidget* parent) {
  auto* label = new QLabel(content, parent);
  label->setWordWrap(true);
  setTextRole(label, role);
  return label;
}

QLineEdit* field(const QString& label, const QString& icon, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(label);
  // The placeholder disappears once the user types, so the label is also set as the accessible
  // name, which a screen reader can still announce.
  edit->setAccessibleName(label);
  edit->addAction(Icons::icon(icon, kIconGrey), QLineEdit::LeadingPosition);
  edit->setMinimumHeight(40);
  setFieldRole(edit, FieldRole::dense);
  return edit;
}

QPushButton* button(const QString& label, const QString& objectName, QWidget* parent) {
  auto* b = new QPushButton(label, parent);
  b->setObjectName(objectName);
  b->setMinimumHeight(40);
  b->setCursor(Qt::PointingHandCursor);
  pressOnEnter(b);
  return b;
}

}  // namespace

LoginCard::LoginCard(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("loginCard"));
  setSurfaceRole(this, SurfaceRole::floatingCard);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 4);
  shadow->setColor(QColor::fromRgba(theme_colors::kRaisedShadow));
  setGraphicsEffect(shadow);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(10);
  layout->addWidget(text(HomeTexts::kCloudSyncLogin, TextRole::cardTitle, this));
  layout->addWidget(text(HomeTexts::kLoginIsOptional, TextRole::noteHint, this));

  email_ = field(HomeTexts::kEmail, QStringLiteral("email"), this);
  email_->setObjectName(QStringLiteral("loginEmail"));
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
  password_ = field(HomeTexts::kPassword, QStringLiteral("lock"), this);
  password_->setObjectName(QStringLiteral("loginPassword"));
  password_->setEchoMode(QLineEdit::Password);
  reveal_ = new QToolButton(password_);
  reveal_->setObjectName(QStringLiteral("revealPassword"));
  reveal_->setCursor(Qt::PointingHandCursor);
  reveal_->setAutoRaise(true);
  reveal_->setIcon(Icons::icon(QStringLiteral("visibility_off"), kIconGrey));
  setButtonRole(reveal_, ButtonRole::bareIcon);
  connect(reveal_, &QToolButton::clicked, this, [this] {
    // The echo mode is itself the state, with no flag beside it. `hidden` holds the value before
    // the click: when it is true, the text becomes readable and the icon changes to "visibility".
    const bool hidden = password_->echoMode() == QLineEdit::Password;
    password_->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    reveal_->setIcon(
        Icons::icon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), kIconGrey));
  });
  // This layout is installed on the line edit itself, so the button lies inside the field; the
  // stretch pushes it to the right end, 6 pixels from the edge.
  auto* passwordRow = new QHBoxLayout(password_);
  passwordRow->setContentsMargins(0, 0, 6, 0);
  passwordRow->addStretch();
  passwordRow->addWidget(reveal_);
  layout->addWidget(email_);
  layout->addWidget(password_);

  error_ = text(QString(), TextRole::fieldError, this);
  error_->setObjectName(QStringLiteral("loginError"));
  // A hidden widget takes no room in the layout, so the card closes up while there is no message.
  error_->hide();
  layout->addWidget(error_);

  logIn_ = button(HomeTexts::kLogIn, QStringLiteral("logInButton"), this);
  setButtonRole(logIn_, ButtonRole::signIn);
  // showState finds this spinner by its type inside the button and relies on it being there, so it
  // must be created before the first call.
  BusySpinner::insideButton(logIn_, Qt::white)->setObjectName(QStringLiteral("logInSpinner"));
  connect(logIn_, &QPushButton::clicked, this, &LoginCard::loginRequested);
  // Return in the field takes the same path as the button but does not depend on the button being
  // enabled; HomeSession::handleLogin turns down a second sign-in while one runs.
  connect(password_, &QLineEdit::returnPressed, this, &LoginCard::loginRequested);
  layout->addWidget(logIn_);

  auto* signUp = new QPushButton(HomeTexts::kSignUp, this);
  signUp->setObjectName(QStringLiteral("signUpButton"));
  signUp->setFlat(true);
  signUp->setCursor(Qt::PointingHandCursor);
  pressOnEnter(signUp);
  setButtonRole(signUp, ButtonRole::link);
  connect(signUp, &QPushButton::clicked, this, &LoginCard::signUpRequested);
  layout->addWidget(signUp, 0, Qt::AlignRight);

  auto* divider = new QHBoxLayout;
  // The first pass adds a line and the word, the second the other line; equal stretch keeps the
  // word in the middle.
  for (int side = 0; side < 2; ++side) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    setBarRole(line, BarRole::divider);
    divider->addWidget(line, 1);
    if (side == 0) divider->addWidget(text(HomeTexts::kOr, TextRole::hint, this));
  }
  layout->addLayout(divider);

  useOffline_ = button(HomeTexts::kUseOffline, QStringLiteral("useOfflineButton"), this);
  setButtonRole(useOffline_, ButtonRole::offlineStart);
  useOffline_->setIcon(Icons::icon(QStringLiteral("cloud_off"), QColor(theme_colors::kAccentText), 18));
  connect(useOffline_, &QPushButton::clicked, this, &LoginCard::useOfflineRequested);
  layout->addWidget(useOffline_);

  scanQr_ = button(HomeTexts::kScanQr, QStringLiteral("scanQrButton"), this);
  setButtonRole(scanQr_, ButtonRole::staffCode);
  scanQr_->setIcon(Icons::icon(QStringLiteral("qr_code_scanner"), QColor(theme_colors::kOnTonalContainer), 18));
  connect(scanQr_, &QPushButton::clicked, this, &LoginCard::staffCodeRequested);
  layout->addWidget(scanQr_);
}

QWidget* LoginCard::firstField() const { return email_; }

// Sets every part that depends on the state, so calls may come in any order and repeat. While a
// sign-in runs, the label is emptied to leave the spinner alone on the button, and the other ways
// in are disabled too. Without an error, the old text is cleared and its label hidden.
void LoginCard::showState(bool loggingIn, const std::optional<QString>& error, bool staffEntryAvailable) {
  logIn_->setEnabled(!loggingIn);
  logIn_->setText(loggingIn ? QString() : HomeTexts::kLogIn);
  logIn_->findChild<BusySpinner*>()->setVisible(loggingIn);
  useOffline_->setEnabled(!loggingIn);
  scanQr_->setEnabled(!loggingIn);
  scanQr_->setVisible(staffEntryAvailable);
  error_->setText(error.value_or(QString()));
  error_->setVisible(error.has_value());
}

void LoginCard::clearFields() {
  email_->clear();
  password_->clear();
}

// Both are returned as typed; HomeSession::handleLogin does the trimming.
QString LoginCard::email() const { return email_->text(); }
QString LoginCard::password() const { return password_->text(); }
