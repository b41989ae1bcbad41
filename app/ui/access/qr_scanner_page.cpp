/*
 * Builds the access code form and runs the staff sign-in with what was typed. Enter in the field
 * and the login button both lead to submitManualCode(), which hands the trimmed text to
 * processCredential(). That refuses badly formed input at once, or else switches to the progress
 * view and starts an asynchronous sign-in. The outcome either brings back the form with an error
 * banner or emits signedIn(). setProcessing() keeps the busy flag, the button and the visible view
 * in step.
 */
#include "ui/access/qr_scanner_page.h"

#include "async/spawn.h"
#include "flows/staff_sign_in.h"
#include "ui/access/access_page_bar.h"
#include "ui/access/busy_spinner.h"
#include "ui/access/centred_row.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/kit/keyboard_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// Caps the form column, which centredRow() keeps in the middle of a wider window.
constexpr int kFormMaxWidth = 520;

// A band with a symbol and a text: the information and error banners.
QWidget* banner(const QString& name, const QString& symbol, QRgb background, QRgb foreground, QLabel** text,
                QWidget* parent) {
  auto* band = new QWidget(parent);
  band->setObjectName(name);
  ThemeStyle::surface(band, background);
  auto* row = new QHBoxLayout(band);
  row->setContentsMargins(16, 12, 16, 12);
  row->setSpacing(12);
  auto* icon = new QLabel(band);
  // Rendered for the screen's pixel ratio to stay sharp: at ratio 2 the 22-pixel symbol has 44
  // device pixels a side.
  icon->setPixmap(Icons::icon(symbol, QColor(foreground), 22).pixmap(QSize(22, 22), band->devicePixelRatioF()));
  // Keeps the symbol beside the first line when the text wraps.
  row->addWidget(icon, 0, Qt::AlignTop);
  *text = new QLabel(band);
  (*text)->setWordWrap(true);
  ThemeStyle::text(*text, 0, 0, foreground);
  row->addWidget(*text, 1);
  return band;
}

}  // namespace

QRScannerPage::QRScannerPage(Services services, QWidget* parent) : QWidget(parent), services_(services) {
  setObjectName(QStringLiteral("qrScannerPage"));
  setAutoFillBackground(true);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);
  auto* bar = new AccessPageBar(QStringLiteral("Enter Access Code"), true, this);
  connect(bar, &AccessPageBar::backClicked, this, &QRScannerPage::closeRequested);
  page->addWidget(bar);

  QLabel* infoText = nullptr;
  page->addWidget(banner(QStringLiteral("infoBanner"), QStringLiteral("info"), theme_colors::kInfoContainer,
                         theme_colors::kOnInfoContainer, &infoText, this));
  infoText->setText(QStringLiteral("Ask your admin for a one-time code or QZ session code."));
  // The label is kept in a member because its text changes with each attempt, unlike the
  // information banner's.
  errorBanner_ = banner(QStringLiteral("errorBanner"), QStringLiteral("error"), theme_colors::kErrorContainer,
                        theme_colors::kOnErrorContainer, &errorText_, this);
  errorText_->setObjectName(QStringLiteral("errorText"));
  errorBanner_->hide();
  page->addWidget(errorBanner_);

  auto* bodyHolder = new QWidget(this);
  body_ = new QStackedLayout(bodyHolder);
  // The stretch gives the body all the height that the bar and banners leave.
  page->addWidget(bodyHolder, 1);

  form_ = new QWidget(bodyHolder);
  auto* formCentre = new QVBoxLayout(form_);
  formCentre->setContentsMargins(24, 24, 24, 24);
  auto* formColumn = new QWidget(form_);
  formColumn->setMaximumWidth(kFormMaxWidth);
  // Vertically the column may not grow past its size hint, so the equal stretches above and below
  // centre it.
  formColumn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  auto* fields = new QVBoxLayout(formColumn);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->setSpacing(12);
  auto* label = new QLabel(QStringLiteral("Access Code"), formColumn);
  fields->addWidget(label);
  code_ = new QLineEdit(formColumn);
  code_->setObjectName(QStringLiteral("accessCodeField"));
  code_->setAccessibleName(QStringLiteral("Access Code"));
  code_->setPlaceholderText(QStringLiteral("XXXX-XXXX or QZ-..."));
  // These are hints to input methods such as on-screen keyboards, not validation; the format is
  // checked in processCredential().
  code_->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
  setFieldRole(code_, FieldRole::code);
  label->setBuddy(code_);
  connect(code_, &QLineEdit::returnPressed, this, &QRScannerPage::submitManualCode);
  fields->addWidget(code_);
  login_ = new QPushButton(QStringLiteral("LOGIN"), formColumn);
  login_->setObjectName(QStringLiteral("loginButton"));
  login_->setIcon(Icons::icon(QStringLiteral("lock_open"), Qt::white));
  login_->setMinimumHeight(44);
  setButtonRole(login_, ButtonRole::lockSubmit);
  pressOnEnter(login_);
  connect(login_, &QPushButton::clicked, this, &QRScannerPage::submitManualCode);
  fields->addWidget(login_);
  formCentre->addStretch(1);
  formCentre->addLayout(centredRow(formColumn));
  formCentre->addStretch(1);
  body_->addWidget(form_);

  progress_ = new QWidget(bodyHolder);
  progress_->setObjectName(QStringLiteral("loggingIn"));
  auto* progressColumn = new QVBoxLayout(progress_);
  progressColumn->addStretch(1);
  // Needs no start call: the spinner begins turning when the stack shows this view.
  progressColumn->addWidget(new BusySpinner(QColor(theme_colors::kBlue700), 40, progress_), 0, Qt::AlignHCenter);
  auto* loggingIn = new QLabel(QStringLiteral("Logging in..."), progress_);
  loggingIn->setAlignment(Qt::AlignCenter);
  progressColumn->addWidget(loggingIn);
  progressColumn->addStretch(1);
  body_->addWidget(progress_);
  body_->setCurrentWidget(form_);
}

void QRScannerPage::submitManualCode() {
  const QString input = code_->text().trimmed();
  if (!input.isEmpty()) processCredential(input);
}

void QRScannerPage::processCredential(const QString& rawInput) {
  // Disabling the button does not cover the field's Enter key, so this flag is what keeps a second
  // sign-in from starting.
  if (isProcessing_) return;
  const QString input = rawInput.trimmed();
  if (input.isEmpty()) return;
  // Checked before the page turns busy, so a refusal leaves the form in place with no state to
  // undo.
  if (const std::optional<QString> refusal = staff_sign_in::formatRefusal(input)) {
    setErrorMessage(*refusal);
    return;
  }
  setProcessing(true);
  // Clears the message of an earlier attempt, which would otherwise stay above the progress view.
  setErrorMessage(QString());

  // The page can be destroyed while the sign-in runs. The lambda therefore holds its own copies of
  // the services and the input, and a QPointer that turns null with the page.
  spawn([self = QPointer<QRScannerPage>(this), s = services_, input]() -> Task<> {
    Task<std::optional<QString>> signingIn = staff_sign_in::signIn(s, input);
    const std::optional<QString> error = co_await std::move(signingIn);
    // Must come after the wait and before any use of the page, which may be gone by now.
    if (!self) co_return;
    if (error) {
      self->finishWithError(*error);
      co_return;
    }
    // The busy state ends before the signal, and nothing touches the page after it, since a
    // receiver may close the page.
    self->setProcessing(false);
    emit self->signedIn();
  });
}

void QRScannerPage::finishWithError(const QString& message) {
  setProcessing(false);
  setErrorMessage(message);
}

void QRScannerPage::setErrorMessage(const QString& message) {
  errorMessage_ = message;
  errorText_->setText(message);
  // Visibility follows from the text, so passing an empty string is how the banner is hidden.
  errorBanner_->setVisible(!message.isEmpty());
}

void QRScannerPage::setProcessing(bool processing) {
  isProcessing_ = processing;
  login_->setEnabled(!processing);
  body_->setCurrentWidget(processing ? progress_ : form_);
  // Comes after the switch to the form, because the field is hidden while the progress view is
  // current.
  if (!processing) code_->setFocus();
}
