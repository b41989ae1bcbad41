/*
 * Signs in from within the settings page. Enter in the password field and the button both start
 * connectToCloud(), a coroutine that checks the input, locks the controls, awaits the sign-in
 * service and then either shows an error or empties the fields and emits connected(). The
 * connecting_ flag admits one attempt at a time. The card can be destroyed during the wait, so the
 * coroutine looks at a guarded pointer before it touches a member again.
 */
#include "ui/settings/cloud_connect_section.h"

#include "access/sign_in_service.h"
#include "async/spawn.h"
#include "remote/auth_exception.h"
#include "flows/error_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/settings/cloud_connect_texts.h"
#include "ui/settings/secret_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CloudConnectSection::CloudConnectSection(SignInService& signIn, QWidget* parent)
    : SettingsCard(QStringLiteral("cloud_off"), CloudConnectTexts::kTitle, parent), signIn_(signIn) {
  setObjectName(QStringLiteral("cloudConnectCard"));
  addNote(CloudConnectTexts::kLine);
  email_ = new QLineEdit(this);
  email_->setObjectName(QStringLiteral("cloudEmailField"));
  email_->setPlaceholderText(CloudConnectTexts::kEmail);
  email_->setAccessibleName(CloudConnectTexts::kEmail);
  email_->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
  email_->addAction(Icons::icon(QStringLiteral("email"), QColor::fromRgb(theme_colors::kMutedText)),
                    QLineEdit::LeadingPosition);
  setFieldRole(email_, FieldRole::form);
  body()->addWidget(email_);
  password_ = SecretField::make(CloudConnectTexts::kPassword, QStringLiteral("lock"), this);
  password_->setObjectName(QStringLiteral("cloudPasswordField"));
  SecretField::addReveal(password_, {password_});
  body()->addWidget(password_);

  error_ = new QLabel(this);
  error_->setObjectName(QStringLiteral("cloudConnectError"));
  error_->setWordWrap(true);
  setTextRole(error_, TextRole::fieldError);
  error_->hide();
  body()->addWidget(error_);

  button_ = new QPushButton(Icons::icon(QStringLiteral("sync"), QColor::fromRgb(theme_colors::kSurface), 18),
                            CloudConnectTexts::kButton, this);
  button_->setObjectName(QStringLiteral("cloudConnectButton"));
  setButtonRole(button_, ButtonRole::settingsAction);
  pressOnEnter(button_);
  body()->addWidget(button_);
  // setFocus has two overloads; qOverload<>() picks the one without arguments, which matches the
  // signal.
  connect(email_, &QLineEdit::returnPressed, password_, qOverload<>(&QWidget::setFocus));
  connect(password_, &QLineEdit::returnPressed, this, [this] { spawn(connectToCloud()); });
  connect(button_, &QPushButton::clicked, this, [this] { spawn(connectToCloud()); });
}

// Asks isHidden() and not isVisible(), because a label that is set to show still counts as not
// visible while its page is not on screen.
QString CloudConnectSection::error() const { return error_->isHidden() ? QString() : error_->text(); }

Task<> CloudConnectSection::connectToCloud() {
  // Enter and the button can both fire before the first attempt is over; the later call ends here
  // without a second sign-in.
  if (connecting_) co_return;
  const QString email = email_->text().trimmed();
  const QString password = password_->text().trimmed();
  // Both texts are trimmed first, so a field with nothing but spaces counts as empty. This check
  // comes before setConnecting(true), so the early return leaves the controls enabled.
  if (email.isEmpty() || password.isEmpty()) {
    showError(CloudConnectTexts::kEnterBoth);
    co_return;
  }
  QPointer<CloudConnectSection> self(this);
  setConnecting(true);
  showError(QString());
  // The outcome is only noted in this local while the exception is handled; showing it has to wait
  // until the card is known to exist.
  QString failure;
  try {
    Task<AuthUser> signingIn = signIn_.signInWithEmailAndPassword(email, password);
    co_await std::move(signingIn);
  } catch (const AuthException& refused) {
    failure = signInErrorText(refused);
  } catch (const std::exception&) {
    failure = CloudConnectTexts::kUnableToConnect;
  }
  // The page may have been closed during the wait. Past this point members are used, so this check
  // must stay directly after the await and its handlers.
  if (!self) co_return;
  setConnecting(false);
  if (!failure.isEmpty()) {
    showError(failure);
    co_return;
  }
  email_->clear();
  password_->clear();
  // Comes last because a receiver may close the page, and the card with it; no member is touched
  // afterwards.
  emit connected();
}

void CloudConnectSection::setConnecting(bool connecting) {
  connecting_ = connecting;
  email_->setEnabled(!connecting);
  password_->setEnabled(!connecting);
  button_->setEnabled(!connecting);
  button_->setText(connecting ? CloudConnectTexts::kConnecting : CloudConnectTexts::kButton);
}

// An empty message hides the label, so showError(QString()) is how an earlier error is cleared.
void CloudConnectSection::showError(const QString& message) {
  error_->setText(message);
  error_->setVisible(!message.isEmpty());
}
