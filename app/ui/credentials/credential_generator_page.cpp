/*
 * Lets the owner choose a role, an access method and a validity, then makes a QR or one-time code
 * credential and shows it on a card. The input handlers write into choices_ and call changed(),
 * which drops the shown credential and lets refreshControls() derive the widgets' state from
 * choices_ and generating_. generate() works on a copy of the choices: it gets a role id from
 * confirmedRoleId(), builds the request and passes the result to showGenerated(). When the role is
 * not on the server, a notice offers another try, and unconfirmedRole_ remembers a hidden role for
 * it.
 */
#include "ui/credentials/credential_generator_page.h"

#include "access/auth_service.h"
#include "access/permission_keys.h"
#include "access/permission_modules.h"
#include "access/permission_service.h"
#include "access/staff_credentials_service.h"
#include "access/staff_role_service.h"
#include "async/spawn.h"
#include "base/errors.h"
#include "state/app_state.h"
#include "store/local_storage_service.h"
#include "ui/credentials/generated_credential_card.h"
#include "ui/credentials/retail_row_dialog.h"
#include "ui/credentials/generator_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/choice_chips.h"
#include "ui/kit/dialog_presenter.h"
#include "flows/error_texts.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using GeneratorRules::Mode;
// The order must match the chips built in addValidityChoices(), since a chip's position is the
// index into this list. The same holds for kOtpMinutes.
const QList<int> kQrDays{1, 7, 30};
const QList<int> kOtpMinutes{15, 30, 60};
constexpr int kGeneratorFormWidth = 720;

QLabel* sectionHeading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  setTextRole(label, TextRole::bodyStrong);
  return label;
}

QLabel* note(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  setTextRole(label, TextRole::smallHint);
  return label;
}

}  // namespace

CredentialGeneratorPage::CredentialGeneratorPage(CredentialPageServices services, QWidget* parent)
    : Page(parent), s_(services) {
  setObjectName(QStringLiteral("credentialGeneratorPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(GeneratorTexts::kTitle, {.back = true}, this);
  connect(titleBar_, &PageTitleBar::backClicked, this, &CredentialGeneratorPage::closeRequested);
  layout->addWidget(titleBar_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  // The form follows the window's width; only its height scrolls.
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A form of readable width, centred on a wide window.
  auto* centred = new QWidget(scroll_);
  auto* row = new QHBoxLayout(centred);
  row->setContentsMargins(0, 0, 0, 0);
  QWidget* form = buildForm();
  form->setMaximumWidth(kGeneratorFormWidth);
  row->addWidget(form);
  scroll_->setWidget(centred);
  layout->addWidget(scroll_, 1);
  // The loading steps fill widgets that buildForm() created, so they come after it. Roles are
  // loaded before the cached code, because showing that code looks up its role label in roles_.
  // refreshControls() follows once all choices are in place.
  loadRoles();
  loadRetailRows();
  loadCachedOtp();
  refreshControls();
  setStartingFocus(this, mode_);
}

QWidget* CredentialGeneratorPage::buildForm() {
  auto* form = new QWidget(scroll_);
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(16, 12, 16, 16);
  column->setSpacing(8);

  column->addWidget(sectionHeading(GeneratorTexts::kHowItWorks, form));
  instructions_ = note(GeneratorTexts::kQrSteps, form);
  column->addWidget(instructions_);

  column->addWidget(sectionHeading(GeneratorTexts::kAccessMethod, form));
  mode_ = new ChoiceChips({GeneratorTexts::kQrMode, GeneratorTexts::kOtpMode}, form);
  mode_->setObjectName(QStringLiteral("modeChips"));
  connect(mode_, &ChoiceChips::chosen, this, [this] {
    // Position 1 is the one-time code; any other position, including none, counts as QR.
    choices_.mode = mode_->currentIndex() == 1 ? Mode::otp : Mode::qr;
    changed();
  });
  column->addWidget(mode_);

  column->addWidget(sectionHeading(GeneratorTexts::kEmployeeDetails, form));
  addEmployeeFields(column, form);

  column->addWidget(sectionHeading(GeneratorTexts::kSelectRole, form));
  role_ = new QComboBox(form);
  role_->setObjectName(QStringLiteral("rolePicker"));
  role_->setAccessibleName(GeneratorTexts::kSelectRole);
  // `activated` is sent for the user's picks and not for setCurrentIndex(), so loadRoles() does
  // not end up in changed(). Picking the same role again does, and clears the shown credential.
  connect(role_, &QComboBox::activated, this, [this] {
    choices_.roleChoice = role_->currentData().toString();
    changed();
  });
  column->addWidget(role_);

  column->addWidget(buildCustomAccess(form));

  column->addWidget(buildRetailPicker(form));

  validityHeading_ = sectionHeading(GeneratorTexts::kQrValidity, form);
  column->addWidget(validityHeading_);
  addValidityChoices(column, form);

  generate_ = new QPushButton(form);
  generate_->setObjectName(QStringLiteral("generateButton"));
  setButtonRole(generate_, ButtonRole::credentialGenerate);
  pressOnEnter(generate_);
  // A click handler cannot await, so the coroutine is handed to spawn; generate() itself turns
  // away a second run.
  connect(generate_, &QPushButton::clicked, this, [this] { spawn(generate()); });
  column->addWidget(generate_);

  column->addWidget(buildRoleNotice(form));

  card_ = new GeneratedCredentialCard(s_.page.snackBars, form);
  // An expired credential needs just a refresh of the controls. changed() would also drop a hidden
  // role kept for another try.
  connect(card_, &GeneratedCredentialCard::expired, this, &CredentialGeneratorPage::refreshControls);
  column->addWidget(card_, 0, Qt::AlignHCenter);
  column->addStretch();
  return form;
}

void CredentialGeneratorPage::addEmployeeFields(QVBoxLayout* column, QWidget* form) {
  name_ = new QLineEdit(form);
  name_->setObjectName(QStringLiteral("employeeName"));
  name_->setPlaceholderText(GeneratorTexts::kEmployeeNameHint);
  name_->setAccessibleName(GeneratorTexts::kEmployeeName);
  email_ = new QLineEdit(form);
  email_->setObjectName(QStringLiteral("employeeEmail"));
  email_->setPlaceholderText(GeneratorTexts::kEmployeeEmailHint);
  email_->setAccessibleName(GeneratorTexts::kEmployeeEmail);
  column->addWidget(note(GeneratorTexts::kEmployeeName, form));
  column->addWidget(name_);
  column->addWidget(note(GeneratorTexts::kEmployeeEmail, form));
  column->addWidget(email_);
  // `textEdited` reports typing and not setText(), so filling the field from code would leave
  // choices_ as it was. The same goes for the email below.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
    choices_.employeeName = text;
    changed();
  });
  connect(email_, &QLineEdit::textEdited, this, [this](const QString& text) {
    choices_.employeeEmail = text;
    changed();
  });
}

QWidget* CredentialGeneratorPage::buildCustomAccess(QWidget* form) {
  customBox_ = new QWidget(form);
  auto* custom = new QVBoxLayout(customBox_);
  custom->setContentsMargins(0, 4, 0, 4);
  customHeading_ = sectionHeading(QString(), customBox_);
  custom->addWidget(customHeading_);
  custom->addWidget(note(GeneratorTexts::kCustomAccessNote, customBox_));
  for (const PermissionModuleDefinition& module : PermissionModules::all()) {
    auto* box = new QCheckBox(module.title, customBox_);
    box->setToolTip(module.description);
    box->setProperty("accessKey", module.accessPermission);
    // The key is captured by value because the handler runs long after the loop has ended.
    connect(box, &QCheckBox::toggled, this, [this, key = module.accessPermission](bool ticked) {
      // Removing before adding keeps a key in the list at most once. The list follows the order of
      // ticking: tick A, tick B, untick A and tick A again leaves B, A.
      choices_.customModules.removeAll(key);
      if (ticked) choices_.customModules.append(key);
      changed();
    });
    // The number of boxes kept here is the total in the heading's "selected" count.
    modules_.append(box);
    custom->addWidget(box);
    QLabel* description = note(module.description, customBox_);
    description->setContentsMargins(24, 0, 0, 4);
    custom->addWidget(description);
  }
  return customBox_;
}

QWidget* CredentialGeneratorPage::buildRetailPicker(QWidget* form) {
  retailBox_ = new QWidget(form);
  auto* retail = new QVBoxLayout(retailBox_);
  retail->setContentsMargins(0, 4, 0, 4);
  auto* retailHeading = new QHBoxLayout;
  retailHeading->addWidget(sectionHeading(GeneratorTexts::kRetailRow, retailBox_));
  retailHeading->addStretch();
  auto* createRow = new QPushButton(GeneratorTexts::kCreateNew, retailBox_);
  createRow->setObjectName(QStringLiteral("createRetailRowButton"));
  pressOnEnter(createRow);
  connect(createRow, &QPushButton::clicked, this, [this] { spawn(createRetailRow()); });
  retailHeading->addWidget(createRow);
  retail->addLayout(retailHeading);
  retail->addWidget(note(GeneratorTexts::kRetailNote, retailBox_));
  retailRows_ = new QListWidget(retailBox_);
  retailRows_->setObjectName(QStringLiteral("retailRows"));
  retailRows_->setMaximumHeight(160);
  noRetailRows_ = note(GeneratorTexts::kNoRetailRows, retailBox_);
  retail->addWidget(retailRows_);
  retail->addWidget(noRetailRows_);
  // One row ticked at most: ticking a row chooses it, unticking the chosen one clears the choice.
  connect(retailRows_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const QString id = item->data(Qt::UserRole).toString();
    if (item->checkState() == Qt::Checked) choices_.retailCustomerId = id;
    else if (choices_.retailCustomerId == id) choices_.retailCustomerId.reset();
    // setCheckState() sends itemChanged again, so without the blocker the loop below would
    // re-enter this handler for the rows it changes. The blocker lasts to the end of the handler,
    // which covers changed() as well.
    const QSignalBlocker blocker(retailRows_);
    for (int row = 0; row < retailRows_->count(); ++row) {
      QListWidgetItem* other = retailRows_->item(row);
      other->setCheckState(other->data(Qt::UserRole).toString() == choices_.retailCustomerId.value_or(QString())
                               ? Qt::Checked
                               : Qt::Unchecked);
    }
    changed();
  });
  return retailBox_;
}

void CredentialGeneratorPage::addValidityChoices(QVBoxLayout* column, QWidget* form) {
  qrValidity_ = new ChoiceChips({QStringLiteral("1 Day"), QStringLiteral("7 Days"), QStringLiteral("30 Days")}, form);
  // The starting chips stand for 7 days and, below, 15 minutes, the same values the handlers fall
  // back to.
  qrValidity_->setCurrentIndex(1);
  otpValidity_ = new ChoiceChips({QStringLiteral("15 Min"), QStringLiteral("30 Min"), QStringLiteral("60 Min")}, form);
  otpValidity_->setCurrentIndex(0);
  connect(qrValidity_, &ChoiceChips::chosen, this, [this] {
    // value() returns its second argument for an index outside the list, so a position of -1 gives
    // 7 days instead of reading out of range.
    choices_.qrValidityDays = kQrDays.value(qrValidity_->currentIndex(), 7);
    changed();
  });
  connect(otpValidity_, &ChoiceChips::chosen, this, [this] {
    choices_.otpValidityMinutes = kOtpMinutes.value(otpValidity_->currentIndex(), 15);
    changed();
  });
  column->addWidget(qrValidity_);
  column->addWidget(otpValidity_);
}

// Builds the notice hidden; generate() shows it when the role is not on the server, and changed()
// hides it again. Its button starts the same generate() as the main one, and unconfirmedRole_ is
// what makes that run reuse a hidden role.
QWidget* CredentialGeneratorPage::buildRoleNotice(QWidget* form) {
  roleNotice_ = new QWidget(form);
  roleNotice_->setObjectName(QStringLiteral("roleNotOnServer"));
  auto* notice = new QHBoxLayout(roleNotice_);
  notice->setContentsMargins(0, 4, 0, 4);
  QLabel* noticeText = note(GeneratorTexts::kRoleNotOnServer, roleNotice_);
  setTextRole(noticeText, TextRole::smallError);
  notice->addWidget(noticeText, 1);
  tryAgain_ = new QPushButton(GeneratorTexts::kTryAgain, roleNotice_);
  tryAgain_->setObjectName(QStringLiteral("tryAgainButton"));
  pressOnEnter(tryAgain_);
  connect(tryAgain_, &QPushButton::clicked, this, [this] { spawn(generate()); });
  notice->addWidget(tryAgain_);
  roleNotice_->hide();
  return roleNotice_;
}

// Fills the picker with the offered roles first and the custom and retail choices after them. The
// visible text is only a label; the item's data is what ends up in choices_.roleChoice.
void CredentialGeneratorPage::loadRoles() {
  roles_ = GeneratorRules::offeredRoles(s_.store.loadRoles());
  role_->clear();
  for (const Role& role : roles_) role_->addItem(role.name.toUpper(), role.roleId);
  role_->addItem(GeneratorTexts::kCustomRole, GeneratorRules::kCustomRoleChoice);
  role_->addItem(GeneratorTexts::kRetail, GeneratorRules::kRetailChoice);
  // Set by hand, because the setCurrentIndex() below does not send `activated`.
  if (!roles_.isEmpty()) choices_.roleChoice = roles_.first().roleId;
  // A combo box selects its first item by itself when it is filled. With no offered roles, -1
  // undoes that, so the custom choice does not look picked while roleChoice holds nothing from
  // here.
  role_->setCurrentIndex(roles_.isEmpty() ? -1 : 0);
}

void CredentialGeneratorPage::loadRetailRows() {
  // Each item is in the list from its construction on, so the setData(), setFlags() and
  // setCheckState() calls below would each run the itemChanged handler.
  const QSignalBlocker blocker(retailRows_);
  retailRows_->clear();
  for (const Customer& customer : s_.page.state.customerOperations.getRetailCustomers()) {
    auto* item = new QListWidgetItem(customer.name + QStringLiteral("\n") +
                                         (customer.phone.isEmpty() ? GeneratorTexts::kNoPhone : customer.phone),
                                     retailRows_);
    item->setData(Qt::UserRole, customer.customerId);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // The tick is restored by customer id, so the choice survives a rebuild of the list and a
    // change of its order.
    item->setCheckState(customer.customerId == choices_.retailCustomerId.value_or(QString()) ? Qt::Checked
                                                                                              : Qt::Unchecked);
  }
}

// Puts the last one-time code back on the card when the page opens. Without a signed-in user it
// does nothing, and a failed read is logged and leaves the page as it was.
void CredentialGeneratorPage::loadCachedOtp() {
  if (!s_.page.auth.currentUser()) return;
  // The service is told the owner before the cached code is read from it.
  s_.credentials.setOwnerUid(s_.page.auth.syncOwnerUid().value_or(QString()));
  std::optional<GeneratedOtpCredential> cached;
  try {
    cached = s_.credentials.loadCachedGeneratedOtp();
  } catch (const std::exception& error) {
    // Only a convenience: the owner can always make a new code.
    qWarning("CredentialGeneratorPage: the last code could not be read: %s", error.what());
  }
  if (!cached) return;
  // The mode is set both in choices_ and on the chips, so the instructions, the validity row and
  // the button text match the code shown.
  choices_.mode = Mode::otp;
  mode_->setCurrentIndex(1);
  showGenerated(cached->token, cached->code, std::nullopt);
}

// Called after a change of the choices: the credential on the card was made for the earlier ones,
// so it is taken away. Callers that need the notice or unconfirmedRole_ afterwards must set them
// after this call.
void CredentialGeneratorPage::changed() {
  card_->clear();
  // A hidden role made for other choices stays stored (the next sync sends it) but is not reused.
  unconfirmedRole_.reset();
  roleNotice_->hide();
  refreshControls();
}

// Reads the state and writes only to widgets, leaving choices_, the card and the notice alone.
// That makes it the right call after a success, where changed() would clear the credential.
void CredentialGeneratorPage::refreshControls() {
  const bool otp = choices_.mode == Mode::otp;
  instructions_->setText(otp ? GeneratorTexts::kOtpSteps : GeneratorTexts::kQrSteps);
  const QString choice = choices_.roleChoice.value_or(QString());
  customBox_->setVisible(choice == GeneratorRules::kCustomRoleChoice);
  // With 2 boxes ticked out of 9 this reads "Custom Access (2/9 selected)".
  customHeading_->setText(QStringLiteral("Custom Access (") + QString::number(choices_.customModules.size()) +
                          QStringLiteral("/") + QString::number(modules_.size()) + QStringLiteral(" selected)"));
  retailBox_->setVisible(choice == GeneratorRules::kRetailChoice);
  retailRows_->setVisible(retailRows_->count() > 0);
  noRetailRows_->setVisible(retailRows_->count() == 0);
  validityHeading_->setText(otp ? GeneratorTexts::kCodeValidity : GeneratorTexts::kQrValidity);
  qrValidity_->setVisible(!otp);
  otpValidity_->setVisible(otp);
  // The running state wins over the mode, so both modes show the same text while a credential is
  // being made.
  generate_->setText(generating_ ? GeneratorTexts::kGenerating
                                 : otp ? GeneratorTexts::kGenerateOtp : GeneratorTexts::kGenerateQr);
  generate_->setEnabled(!generating_ && GeneratorRules::canGenerate(choices_));
  // Copies the main button's state, since both start generate() under the same conditions.
  tryAgain_->setEnabled(generate_->isEnabled());
}

void CredentialGeneratorPage::showGenerated(const QRLoginToken& token, const QString& code,
                                            std::optional<int> customCount) {
  card_->showCredential(token, code, GeneratorRules::roleLabel(token.roleId, customCount, roles_));
  // The new credential is what the owner came for: bring it into view once it is laid out.
  QTimer::singleShot(0, this, [this] {
    if (card_->isShowing()) scroll_->ensureWidgetVisible(card_, 0, 16);
  });
}

Task<> CredentialGeneratorPage::createRetailRow() {
  QPointer<CredentialGeneratorPage> self(this);
  auto* dialog = new RetailRowDialog(this);
  const int answer = co_await s_.page.dialogs.show(dialog);
  // The dialog is a child of the page and goes with it, so it must not be read before this check.
  if (!self) co_return;
  const QString name = dialog->name();
  const QString number = dialog->number();
  // The texts are copied out first, and the dialog is released for either answer, before a cancel
  // returns.
  dialog->deleteLater();
  if (answer != QDialog::Accepted) co_return;
  // Held as local references because they are used after the await, when the page and its s_ may
  // be gone. The setting is stored even then; only the page's own update is skipped.
  AppState& state = s_.page.state;
  SnackBarHost& snackBars = s_.page.snackBars;
  try {
    const Customer created = co_await state.customerOperations.addRetailCustomer(name, number);
    // A retail row made here also puts the sale screen into its several-row retail mode.
    state.settings.setSaleRetailMultiRow(true);
    if (!self) co_return;
    // Chosen before the list is rebuilt, so loadRetailRows() ticks the new row.
    choices_.retailCustomerId = created.customerId;
    loadRetailRows();
    changed();
  } catch (const std::exception& error) {
    if (self) snackBars.showMessage(userErrorText(error, ErrorForm::messageOnly));
  }
}

// Gives the role id the credential is made for, by one of four ways: publish a hidden role from an
// earlier try, create a custom role, create a retail role, or confirm an existing one. `choices`
// must hold a role, which generate() checks first. The arguments are taken by value because the
// coroutine reads them after it has been suspended.
Task<QString> CredentialGeneratorPage::confirmedRoleId(GeneratorRules::Choices choices, QString ownerUid,
                                                       std::optional<QString> unconfirmed) {
  StaffRoleService& staffRoles = s_.staffRoles;
  const QString choice = *choices.roleChoice;
  const bool hidden = choice == GeneratorRules::kCustomRoleChoice || choice == GeneratorRules::kRetailChoice;
  // A try again sends the hidden role already made rather than making another.
  if (hidden && unconfirmed) co_return co_await staffRoles.publishStoredRole(ownerUid, *unconfirmed);
  if (choice == GeneratorRules::kCustomRoleChoice)
    co_return co_await staffRoles.createCustomRole(ownerUid, choices.customModules);
  if (choice == GeneratorRules::kRetailChoice) co_return co_await staffRoles.createRetailRole(ownerUid);
  // An existing role keeps its id; if confirmRole() throws, no id is returned and the caller's
  // handlers take over.
  co_await staffRoles.confirmRole(ownerUid, choice);
  co_return choice;
}

// Makes one credential from the current choices. Everything that can be refused locally is checked
// before the first await; after each await the page is checked before its members are used. Each
// way out that finds the page alive resets generating_, or the buttons would stay disabled.
Task<> CredentialGeneratorPage::generate() {
  if (generating_ || !choices_.roleChoice) co_return;
  SnackBarHost& snackBars = s_.page.snackBars;
  PermissionService& permissions = s_.page.permissions;
  if (!permissions.hasPermission(PermissionKeys::kAdminManageUsers)) {
    snackBars.showMessage(GeneratorTexts::kNoPermission);
    co_return;
  }
  if (const std::optional<QString> refused = GeneratorRules::refusal(choices_)) {
    // An empty refusal stops the run without a message.
    if (!refused->isEmpty()) snackBars.showMessage(*refused);
    co_return;
  }
  // Only the two generate buttons are disabled during the run, so the fields can still be edited.
  // The copy keeps the role, the request and the label on one set of choices.
  const GeneratorRules::Choices choices = choices_;
  const bool qr = choices.mode == Mode::qr;
  // Must be read before changed() below, which resets unconfirmedRole_; otherwise another try
  // would make a second hidden role.
  const std::optional<QString> unconfirmed = unconfirmedRole_;
  // Set before changed(), so the refresh inside it already shows the running text and disables the
  // buttons.
  generating_ = true;
  changed();
  QPointer<CredentialGeneratorPage> self(this);
  // Local references again, for use after an await without going through the page.
  const AuthService& auth = s_.page.auth;
  StaffCredentialsService& credentials = s_.credentials;
  std::optional<QString> failure;
  try {
    if (!auth.currentUser()) throw StateError(GeneratorTexts::kNotAuthenticated);
    // Without a sync owner the signed-in user's own uid is used.
    const QString ownerUid = auth.syncOwnerUid().value_or(auth.currentUser()->uid);
    credentials.setOwnerUid(ownerUid);
    const QString roleId = co_await confirmedRoleId(choices, ownerUid, unconfirmed);
    // The right may have been withdrawn while the role was made: no credential then.
    if (!permissions.hasPermission(PermissionKeys::kAdminManageUsers)) {
      if (!self) co_return;
      generating_ = false;
      refreshControls();
      snackBars.showMessage(qr ? GeneratorTexts::kRevokedQr : GeneratorTexts::kRevokedOtp);
      co_return;
    }
    const CredentialRequest request = GeneratorRules::request(choices, roleId);
    // Declared outside the branches so that both kinds end in one path; a QR credential leaves
    // `code` empty.
    QRLoginToken token;
    QString code;
    if (qr) {
      token = co_await credentials.generateToken(request);
    } else {
      GeneratedOtpCredential otp = co_await credentials.generateOtp(request);
      token = std::move(otp.token);
      code = std::move(otp.code);
    }
    if (!self) co_return;
    generating_ = false;
    // The choices may have been edited meanwhile, but the result is shown with the label of the
    // copied ones.
    refreshControls();
    const bool custom = choices.roleChoice == GeneratorRules::kCustomRoleChoice;
    // Only a custom role passes a count of modules for its label.
    showGenerated(token, code, custom ? std::optional<int>(int(choices.customModules.size())) : std::nullopt);
  } catch (const RoleNotOnServerError& error) {
    if (!self) co_return;
    generating_ = false;
    // Comes first because it resets unconfirmedRole_ and hides the notice, both of which are set
    // just below.
    changed();
    const QString choice = choices.roleChoice.value_or(QString());
    // Only a hidden role's id is kept. An ordinary role is simply confirmed again by its own id on
    // the next try.
    if (choice == GeneratorRules::kCustomRoleChoice || choice == GeneratorRules::kRetailChoice)
      unconfirmedRole_ = error.roleId;
    roleNotice_->show();
    QTimer::singleShot(0, this, [this] {
      // An edit before the timer fires hides the notice again, and then there is nothing to scroll
      // to.
      if (!roleNotice_->isHidden()) scroll_->ensureWidgetVisible(roleNotice_, 0, 16);
    });
    co_return;
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::messageOnly);
  }
  // A success has no failure text and has already reset generating_, so it leaves here with its
  // credential still on the card.
  if (!failure || !self) co_return;
  generating_ = false;
  changed();
  snackBars.showMessage((qr ? GeneratorTexts::kErrorQr : GeneratorTexts::kErrorOtp) + *failure);
}
