/*
 * Builds the preview's bars and a stack of three bodies: waiting, pages and error. The constructor
 * queues showDocument, which awaits the built bytes and then switches the stack to the pages or
 * the error. print and save wrap their flows in runBusy, and each flow asks the user first and
 * builds the document only after acceptance. The coroutines hold a QPointer to the page and test
 * it after awaiting, because the page may be destroyed while they are suspended.
 */
#include "ui/documents/pdf_preview_page.h"

#include "async/spawn.h"
#include "ui/access/busy_spinner.h"
#include "ui/documents/pdf_pages_view.h"
#include "ui/documents/pdf_preview_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/elided_label.h"
#include "flows/error_texts.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/run_busy.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The icons on the bars' fill (BarRole::previewBar).
constexpr QRgb kOnBar = theme_colors::kSurface;
// In logical pixels, given to the action bar as a fixed height.
constexpr int kActionBarHeight = 52;
// Sets the pixel size of the sheets rendered for the printer: a page 8.5 inches wide becomes 2550
// pixels across. Memory grows with the square of this value, and printFlow holds all sheets at
// once.
constexpr double kPrintDotsPerInch = 300;

// The button has an icon and no text, so the tip doubles as its accessible name.
QToolButton* barButton(const QString& objectName, const QString& icon, const QString& tip, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(objectName);
  button->setIcon(Icons::icon(icon, QColor::fromRgba(kOnBar), 24));
  button->setIconSize(QSize(24, 24));
  button->setToolTip(tip);
  button->setAccessibleName(tip);
  setButtonRole(button, ButtonRole::previewBarIcon);
  takeTabFocus(button);
  pressOnEnter(button);
  return button;
}

}  // namespace

// The spec is moved into spec_, so the body must read spec_ and not the parameter. The presenter
// and the snack bar host are kept as references and must outlive the page.
PdfPreviewPage::PdfPreviewPage(PdfPreviewSpec spec, DialogPresenter& dialogs, SnackBarHost& snackBars,
                               QWidget* parent)
    : Page(parent), spec_(std::move(spec)), dialogs_(dialogs), snackBars_(snackBars) {
  using namespace theme_metrics;
  setObjectName(QStringLiteral("pdfPreviewPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* appBar = new QWidget(this);
  auto* appRow = new QHBoxLayout(appBar);
  appRow->setContentsMargins(kSpaceMedium, kSpaceMedium, kSpaceXLarge, kSpaceMedium);
  close_ = barButton(QStringLiteral("previewClose"), QStringLiteral("close"), PdfPreviewTexts::kClose, appBar);
  appRow->addWidget(close_);
  auto* title = new QLabel(spec_.title, appBar);
  setTextRole(title, TextRole::barTitle);
  appRow->addWidget(title, 1);
  layout->addWidget(makeBar(appBar));

  auto* strip = new QWidget(this);
  auto* stripRow = new QHBoxLayout(strip);
  stripRow->setContentsMargins(kSpaceXLarge, 0, kSpaceXLarge, kSpaceMedium);
  stripRow->setSpacing(kSpaceMedium);
  count_ = new QLabel(spec_.countText, strip);
  count_->setObjectName(QStringLiteral("previewCount"));
  setChipRole(count_, ChipRole::previewCount);
  stripRow->addWidget(count_);
  summary_ = new ElidedLabel(spec_.summary, strip);
  summary_->setObjectName(QStringLiteral("previewSummary"));
  setTextRole(summary_, TextRole::barCaption);
  stripRow->addWidget(summary_, 1);
  layout->addWidget(makeBar(strip));

  // The stack shows the first widget added, so the waiting body must go in first to be what the
  // user sees until showDocument switches.
  body_ = new QStackedWidget(this);
  auto* waiting = new QWidget(body_);
  auto* waitColumn = new QVBoxLayout(waiting);
  waitColumn->addStretch(1);
  spinner_ = new BusySpinner(QColor::fromRgba(theme_colors::kAccent), 40, waiting);
  waitColumn->addWidget(spinner_, 0, Qt::AlignHCenter);
  if (!spec_.busyText.isEmpty()) {
    auto* busy = new QLabel(spec_.busyText, waiting);
    setTextRole(busy, TextRole::bodyMuted);
    waitColumn->addSpacing(kSpaceXLarge);
    waitColumn->addWidget(busy, 0, Qt::AlignHCenter);
  }
  waitColumn->addStretch(1);
  body_->addWidget(waiting);
  pages_ = new PdfPagesView(body_);
  pages_->setObjectName(QStringLiteral("previewPages"));
  body_->addWidget(pages_);
  error_ = new QLabel(body_);
  error_->setObjectName(QStringLiteral("previewError"));
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  setTextRole(error_, TextRole::failurePanel);
  body_->addWidget(error_);
  layout->addWidget(body_, 1);

  auto* actions = new QWidget(this);
  actions->setFixedHeight(kActionBarHeight);
  auto* actionRow = new QHBoxLayout(actions);
  actionRow->setContentsMargins(0, 0, 0, 0);
  print_ = barButton(QStringLiteral("previewPrint"), QStringLiteral("print"), PdfPreviewTexts::kPrint, actions);
  share_ = barButton(QStringLiteral("previewShare"), QStringLiteral("share"), PdfPreviewTexts::kShare, actions);
  // A stretch before each button and one after the last spread the two evenly across the bar.
  for (QToolButton* button : {print_, share_}) {
    actionRow->addStretch(1);
    actionRow->addWidget(button);
  }
  actionRow->addStretch(1);
  layout->addWidget(makeBar(actions));

  connect(close_, &QToolButton::clicked, this, &PdfPreviewPage::closeRequested);
  connect(print_, &QToolButton::clicked, this, [this] { spawn(print()); });
  connect(share_, &QToolButton::clicked, this, [this] { spawn(save()); });
  setStartingFocus(this, pages_);
  // Made once the preview is up, so it shows its indicator rather than keep its opener waiting.
  QTimer::singleShot(0, this, [this] { spawn(showDocument()); });
}

// Returns its argument so that a bar can be styled in the same call that adds it to the layout.
QWidget* PdfPreviewPage::makeBar(QWidget* content) {
  content->setObjectName(QStringLiteral("previewBar"));
  setBarRole(content, BarRole::previewBar);
  return content;
}

// Exceptions from the build pass through to the caller: showDocument turns them into the error
// text, while the print and save flows let them out to runBusy.
Task<QByteArray> PdfPreviewPage::make() {
  // Named first: a conditional temporary inside co_await trips GCC 12.
  Task<QByteArray> making = spec_.build();
  co_return co_await std::move(making);
}

Task<> PdfPreviewPage::showDocument() {
  QPointer<PdfPreviewPage> self(this);
  QString failure;
  QByteArray pdf;
  try {
    Task<QByteArray> making = make();
    pdf = co_await std::move(making);
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::full);
  }
  // The page may have been closed during the build; no member may be touched before this test.
  if (!self) co_return;
  making_ = false;
  // An empty failure means the build succeeded, and only then are the bytes tried. Bytes that
  // cannot be read become a failure too, so both cases end on the error label.
  if (failure.isEmpty() && !pages_->setDocument(pdf)) failure = PdfPreviewTexts::kUnreadable;
  error_->setText(failure);
  // The cast gives both branches the common type QWidget*.
  body_->setCurrentWidget(failure.isEmpty() ? static_cast<QWidget*>(pages_) : error_);
  // Emitted last, when making_ is false and the right body is showing, so a listener finds the
  // page in its final state.
  emit documentReady();
}

// The button and direct callers both come through here, so a flow's failure is handled by the same
// runBusy call.
Task<> PdfPreviewPage::print() {
  Task<> flow = printFlow();
  co_await runBusy(this, &snackBars_, std::move(flow), RefusalForm::full);
}

Task<> PdfPreviewPage::save() {
  Task<> flow = saveFlow();
  co_await runBusy(this, &snackBars_, std::move(flow), RefusalForm::full);
}

Task<> PdfPreviewPage::printFlow() {
  QPointer<PdfPreviewPage> self(this);
  // Held by the coroutine across its suspensions, because the dialog keeps a plain pointer to it.
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(spec_.fileName);
  auto* dialog = new QPrintDialog(printer.get(), this);
  const int answer = co_await dialogs_.show(dialog);
  // The dialog was made as the page's child and may have gone with it, so the page is tested
  // before the dialog is touched.
  if (!self) co_return;
  dialog->deleteLater();
  if (answer != QDialog::Accepted) co_return;
  // Made anew: the business name and stamp as they are now.
  Task<QByteArray> making = make();
  const QByteArray pdf = co_await std::move(making);
  if (!self) co_return;
  const QList<QImage> sheets = PdfPagesView::renderAll(pdf, kPrintDotsPerInch);
  QPainter painter;
  // The sheets are tested first, so a document without readable pages never starts a print job.
  if (sheets.isEmpty() || !painter.begin(printer.get())) {
    snackBars_.showMessage(PdfPreviewTexts::kPrintFailed);
    co_return;
  }
  for (qsizetype sheet = 0; sheet < sheets.size(); ++sheet) {
    // The painter begins on the first page, so three sheets need two calls.
    if (sheet > 0) printer->newPage();
    const QRect area = painter.viewport();
    const QImage& image = sheets[sheet];
    // Fits the sheet inside the printable area without distortion: 2550 x 3300 in an area of 5100
    // x 7000 becomes 5100 x 6600, placed at the top left.
    const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(area.topLeft(), fitted), image);
  }
  painter.end();
}

Task<> PdfPreviewPage::saveFlow() {
  QPointer<PdfPreviewPage> self(this);
  auto* dialog = new QFileDialog(this, PdfPreviewTexts::kSaveTitle, QDir::home().filePath(spec_.fileName),
                                 PdfPreviewTexts::kPdfFiles);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // Typing "report" yields "report.pdf".
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  dialog->selectFile(spec_.fileName);
  const int answer = co_await dialogs_.show(dialog);
  if (!self) co_return;
  // Read before the dialog is released; value(0) gives an empty path when nothing is selected.
  const QString path = dialog->selectedFiles().value(0);
  dialog->deleteLater();
  if (answer != QDialog::Accepted || path.isEmpty()) co_return;
  Task<QByteArray> making = make();
  const QByteArray pdf = co_await std::move(making);
  if (!self) co_return;
  // Written whole or not at all: a failed save leaves an earlier file of that name as it was.
  QSaveFile file(path);
  // The checks run in order and stop at the first failure. A short write counts as one, and
  // without a commit the file at the path is not replaced.
  if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
    snackBars_.showMessage(PdfPreviewTexts::kNotSaved.arg(file.errorString()));
    co_return;
  }
  snackBars_.showMessage(PdfPreviewTexts::kSaved.arg(QDir::toNativeSeparators(path)));
}
