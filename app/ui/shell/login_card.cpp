#include "ui/shell/login_card.h"

#include "ui/kit/theme_colors.h"
#include "ui/access/busy_spinner.h"
#include "ui/shell/home_texts.h"
#include "ui/shell/shell_icons.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kIconGrey(0x75, 0x75, 0x75);

QLabel* text(const QString& content, int pixelSize, bool semiBold, const QString& colour, QWidget* parent) {
  auto* label = new QLabel(content, parent);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("font-size: %1px; %2 color: %3;")
                           .arg(pixelSize)
                           .arg(semiBold ? QStringLiteral("font-weight: 600;") : QString())
                           .arg(colour));
  return label;
}

QLineEdit* field(const QString& label, const QString& icon, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setPlaceholderText(label);
  edit->setAccessibleName(label);
  edit->addAction(ShellIcons::icon(icon, kIconGrey), QLineEdit::LeadingPosition);
  edit->setMinimumHeight(40);
  return edit;
}

QPushButton* button(const QString& label, const QString& objectName, const QString& style, QWidget* parent) {
  auto* b = new QPushButton(label, parent);
  b->setObjectName(objectName);
  b->setMinimumHeight(40);
  b->setCursor(Qt::PointingHandCursor);
  b->setStyleSheet(style);
  return b;
}

}  // namespace

LoginCard::LoginCard(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("loginCard"));
  setStyleSheet(QStringLiteral(
      "#loginCard { background: white; border-radius: 12px; }"
      "#loginCard QLineEdit { border: 1px solid black; border-radius: 4px; padding: 4px; background: white; }"));
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 4);
  shadow->setColor(QColor(0, 0, 0, 90));
  setGraphicsEffect(shadow);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(10);
  layout->addWidget(text(HomeTexts::kCloudSyncLogin, 18, true, QStringLiteral("#212121"), this));
  layout->addWidget(text(HomeTexts::kLoginIsOptional, 13, false, QStringLiteral("#757575"), this));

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
  reveal_->setIcon(ShellIcons::icon(QStringLiteral("visibility_off"), kIconGrey));
  reveal_->setStyleSheet(QStringLiteral("border: none;"));
  connect(reveal_, &QToolButton::clicked, this, [this] {
    const bool hidden = password_->echoMode() == QLineEdit::Password;
    password_->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    reveal_->setIcon(
        ShellIcons::icon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), kIconGrey));
  });
  auto* passwordRow = new QHBoxLayout(password_);
  passwordRow->setContentsMargins(0, 0, 6, 0);
  passwordRow->addStretch();
  passwordRow->addWidget(reveal_);
  layout->addWidget(email_);
  layout->addWidget(password_);

  error_ = text(QString(), 12, false, QStringLiteral("#D32F2F"), this);
  error_->setObjectName(QStringLiteral("loginError"));
  error_->hide();
  layout->addWidget(error_);

  logIn_ = button(HomeTexts::kLogIn, QStringLiteral("logInButton"),
                  QStringLiteral("QPushButton { background: #1E90FF; color: white; border: none; border-radius: 20px;"
                                 " font-weight: 600; } QPushButton:disabled { background: #90C8FF; }"),
                  this);
  BusySpinner::insideButton(logIn_, Qt::white)->setObjectName(QStringLiteral("logInSpinner"));
  connect(logIn_, &QPushButton::clicked, this, &LoginCard::loginRequested);
  connect(password_, &QLineEdit::returnPressed, this, &LoginCard::loginRequested);
  layout->addWidget(logIn_);

  auto* signUp = new QPushButton(HomeTexts::kSignUp, this);
  signUp->setObjectName(QStringLiteral("signUpButton"));
  signUp->setFlat(true);
  signUp->setCursor(Qt::PointingHandCursor);
  signUp->setStyleSheet(QStringLiteral("color: #1E90FF; border: none; padding: 4px;"));
  connect(signUp, &QPushButton::clicked, this, &LoginCard::signUpRequested);
  layout->addWidget(signUp, 0, Qt::AlignRight);

  auto* divider = new QHBoxLayout;
  for (int side = 0; side < 2; ++side) {
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    divider->addWidget(line, 1);
    if (side == 0) divider->addWidget(text(HomeTexts::kOr, 12, false, QStringLiteral("#757575"), this));
  }
  layout->addLayout(divider);

  useOffline_ =
      button(HomeTexts::kUseOffline, QStringLiteral("useOfflineButton"),
             QStringLiteral("QPushButton { background: white; color: #1E90FF; border: 1px solid #9E9E9E;"
                            " border-radius: 20px; font-weight: 600; } QPushButton:disabled { color: #9E9E9E; }"),
             this);
  useOffline_->setIcon(ShellIcons::icon(QStringLiteral("cloud_off"), QColor(theme_colors::kAccent), 18));
  connect(useOffline_, &QPushButton::clicked, this, &LoginCard::useOfflineRequested);
  layout->addWidget(useOffline_);

  scanQr_ =
      button(HomeTexts::kScanQr, QStringLiteral("scanQrButton"),
             QStringLiteral("QPushButton { background: #DCEBFF; color: #0B4F8A; border: none; border-radius: 20px;"
                            " font-weight: 600; } QPushButton:disabled { color: #9E9E9E; }"),
             this);
  scanQr_->setIcon(ShellIcons::icon(QStringLiteral("qr_code_scanner"), QColor(0x0B, 0x4F, 0x8A), 18));
  connect(scanQr_, &QPushButton::clicked, this, &LoginCard::staffCodeRequested);
  layout->addWidget(scanQr_);
}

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

QString LoginCard::email() const { return email_->text(); }
QString LoginCard::password() const { return password_->text(); }
