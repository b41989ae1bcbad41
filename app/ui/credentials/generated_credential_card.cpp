/*
 * Shows one credential at a time, either as a QR picture or as a code that can be copied and
 * counts down. showCredential() stores the token, and the expiry text and the countdown are then
 * worked out from that stored copy. While a one-time code with an expiry is on show, the timer
 * calls tick() once a second, which either refreshes the remaining time or clears the card and
 * reports the expiry.
 */
#include "ui/credentials/generated_credential_card.h"

#include "ui/credentials/credential_page_rules.h"
#include "ui/credentials/generator_rules.h"
#include "ui/credentials/generator_texts.h"
#include "ui/credentials/qr_code_image.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

GeneratedCredentialCard::GeneratedCredentialCard(SnackBarHost& snackBars, QWidget* parent)
    : QFrame(parent), snackBars_(snackBars) {
  setObjectName(QStringLiteral("generatedCredential"));
  setSurfaceRole(this, SurfaceRole::plain);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  heading_ = new QLabel(this);
  setTextRole(heading_, TextRole::pageHeading);
  qr_ = new QLabel(this);
  qr_->setObjectName(QStringLiteral("qrCode"));
  qr_->setFixedSize(kQrSize, kQrSize);
  codeLabel_ = new QLabel(this);
  codeLabel_->setObjectName(QStringLiteral("otpCode"));
  codeLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTextRole(codeLabel_, TextRole::generatedCode);
  copy_ = new QPushButton(GeneratorTexts::kCopyCode, this);
  copy_->setObjectName(QStringLiteral("copyCodeButton"));
  pressOnEnter(copy_);
  role_ = new QLabel(this);
  expiry_ = new QLabel(this);
  expiry_->setObjectName(QStringLiteral("credentialExpiry"));
  singleUse_ = new QLabel(this);
  setChipRole(singleUse_, ChipRole::singleUse);
  // The order of this list is the order on the card from top to bottom. A part hidden for one kind
  // of credential takes no room in the column.
  for (QWidget* part : std::initializer_list<QWidget*>{heading_, qr_, codeLabel_, copy_, role_, expiry_, singleUse_})
    column->addWidget(part, 0, Qt::AlignHCenter);
  countdown_ = new QTimer(this);
  countdown_->setInterval(1000);
  connect(countdown_, &QTimer::timeout, this, &GeneratedCredentialCard::tick);
  connect(copy_, &QPushButton::clicked, this, [this] {
    // Keeps an empty code from overwriting what the user has on the clipboard.
    if (code_.isEmpty()) return;
    QApplication::clipboard()->setText(code_);
    snackBars_.showMessage(GeneratorTexts::kCodeCopied);
  });
  // Stays hidden until showCredential() has filled the labels.
  hide();
}

void GeneratedCredentialCard::showCredential(const QRLoginToken& token, const QString& code, const QString& roleLabel) {
  // A countdown left from the previous credential must not go on for a QR credential, which never
  // starts one.
  countdown_->stop();
  token_ = token;
  code_ = code;
  const bool otp = CredentialPageRules::isOtp(token);
  heading_->setText(otp ? GeneratorTexts::kOneTimeCode : GeneratorTexts::kScanToLogin);
  // A one-time code resets the picture to null, so qrImage() cannot return the QR code shown
  // before it.
  qrImage_ = otp ? QImage() : qrCodeImage(token.token, kQrSize);
  qr_->setPixmap(QPixmap::fromImage(qrImage_));
  qr_->setVisible(!otp);
  codeLabel_->setText(code);
  codeLabel_->setVisible(otp);
  copy_->setVisible(otp);
  copy_->setEnabled(!code.isEmpty());
  role_->setText(GeneratorTexts::kRole + roleLabel);
  singleUse_->setText(otp ? GeneratorTexts::kOtpSingleUse : GeneratorTexts::kQrSingleUse);
  // Reads token_, so it has to come after the assignment above.
  expiry_->setText(remainingText());
  // Only a one-time code counts down; a QR credential stays until a choice changes.
  if (otp && token.expiresAt) countdown_->start();
  show();
}

// Resetting token_ is what makes isShowing() false and remainingText() empty.
void GeneratedCredentialCard::clear() {
  countdown_->stop();
  token_.reset();
  code_.clear();
  qrImage_ = QImage();
  hide();
}

QString GeneratedCredentialCard::remainingText() const {
  if (!token_) return QString();
  if (!CredentialPageRules::isOtp(*token_)) return GeneratorTexts::kExpires + GeneratorRules::expiryDate(token_->expiresAt);
  return GeneratorTexts::kExpiresIn + GeneratorRules::formatRemaining(token_->expiresAt, DateTime::now());
}

void GeneratedCredentialCard::tick() {
  // Only a one-time code counts down.
  if (!token_ || !CredentialPageRules::isOtp(*token_)) return;
  // The comparison is strict: at the exact moment of expiry the card still shows 00:00, and a
  // later tick removes it.
  if (token_->expiresAt && *token_->expiresAt < DateTime::now()) {
    clear();
    // Emitted after clear(), so a directly connected slot already finds the card empty and may
    // show a new credential without having it wiped here.
    emit expired();
    return;
  }
  expiry_->setText(remainingText());
}
