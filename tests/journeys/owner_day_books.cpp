/*
 * Plays the back-office part of the owner's day through the application's own widgets: an expense
 * linked to a purchase, a new employee marked present, a ledger PDF and a sale receipt image. The
 * step table at the end maps step names to functions that take the device and the step's JSON
 * fields, work one page and wait for it to show the result. The expense and attendance steps
 * answer with an empty object, the two document steps with a picture of the preview. Earlier steps
 * must have made the books these rely on: a purchase to link to, and a customer with a saved sale.
 */
#include "owner_day_books.h"

#include "common/record_list_clicks.h"
#include "journey_ui.h"
#include "ui/documents/pdf_preview_page.h"
#include "ui/expenses/expense_link_picker.h"
#include "ui/expenses/expense_page.h"
#include "ui/expenses/expense_row_card.h"
#include "ui/expenses/expense_sheet.h"
#include "ui/kit/editor_card_list.h"
#include "ui/kit/image_preview_dialog.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/number_field.h"
#include "ui/kit/receipt_options_dialog.h"
#include "ui/ledger/ledger_page.h"
#include "ui/sales/customer_cards.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_page.h"
#include "ui/staff/employee_cards.h"
#include "ui/staff/employee_dialog.h"
#include "ui/staff/employee_page.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// The sheet saves in the background, so the click on Save or on a picker entry returns before the
// rows are final. Callers wait here before they touch a card again.
void journeyWaitForSheet(ExpensePage& page) {
  journeyWaitFor([&page] { return !page.sheet().isSaving(); }, QStringLiteral("the expense sheet's save"));
  journeySettle();
}

// Clicks the picker's entry titled `title`.
void journeyPick(ExpenseLinkPicker& picker, const QString& title) {
  journeyNeed(picker.isVisible(), QStringLiteral("the link picker is not shown"));
  RecordListModel* model = picker.model();
  // Stays -1 when no title matches, which the check below turns into a failure. The loop does not
  // stop at a match, so of two entries with the same title the last is clicked.
  int at = -1;
  for (int i = 0; i < model->rowCount(); ++i)
    if (model->card(i).title == title) at = i;
  journeyNeed(at >= 0, QStringLiteral("the link picker offers no \"%1\"").arg(title));
  const QModelIndex index = model->index(at, 0);
  // visualRect is in viewport coordinates and is of use for a click only while the entry is in
  // view, so the scroll has to come first.
  picker.list()->scrollTo(index);
  QTest::mouseClick(picker.list()->viewport(), Qt::LeftButton, Qt::NoModifier, picker.list()->visualRect(index).center());
  journeySettle();
}

// Fills the first row of the sheet and links it in two picks from the same picker: the party
// first, then the product among what the picker offers next. The row is saved before the Link
// button is used.
QJsonObject journeyExpense(JourneyDevice& device, const QJsonObject& fields) {
  auto& page = device.open<ExpensePage>(QStringLiteral("expense"));
  ExpenseRowCard* row = page.cardAt(0);
  journeyNeed(row != nullptr, QStringLiteral("the expense sheet has no row to type into"));
  journeyType(row->nameField()->lineEdit(), journeyText(fields, "name"));
  journeyType(row->valueField(), journeyText(fields, "value"));
  journeyClick(row->saveButton(), QStringLiteral("Save"));
  journeyWaitForSheet(page);
  // From here on the card is fetched again for each use instead of going through `row`, so a card
  // replaced during a save is not reached through an old pointer.
  journeyClick(page.cardAt(0)->linkButton(), QStringLiteral("Link"));
  journeyWaitForSheet(page);
  journeyPick(*page.cardAt(0)->picker(), journeyText(fields, "party"));
  journeyWaitForSheet(page);
  journeyPick(*page.cardAt(0)->picker(), journeyText(fields, "product"));
  journeyWaitForSheet(page);
  // The label names the product alone, not the party: for the product Rice it must read exactly
  // "Linked to: Rice".
  const QString linked = QStringLiteral("Linked to: ") + journeyText(fields, "product");
  journeyNeed(page.cardAt(0)->linkLabel()->text() == linked,
              QStringLiteral("the row shows \"%1\"").arg(page.cardAt(0)->linkLabel()->text()));
  return {};
}

QJsonObject journeyAttendance(JourneyDevice& device, const QJsonObject& fields) {
  auto& page = device.open<EmployeePage>(QStringLiteral("employee"));
  const QString name = journeyText(fields, "employee");
  journeyClick(page.addButton(), QStringLiteral("Add Employee"));
  auto* dialog = journeyDialog<EmployeeDialog>(device.window());
  journeyType(dialog->nameField(), name);
  journeyType(dialog->phoneField(), journeyText(fields, "phone"));
  journeyType(dialog->salaryField(), journeyText(fields, "salary"));
  journeyClick(dialog->saveButton(), QStringLiteral("Add"));
  journeyWaitFor([&] { return shownListCard(*page.employeeList(), name) != nullptr; },
                 QStringLiteral("the employee's card"));
  // The click helper answers with the reason it failed, or an empty text when the click was made,
  // so the text doubles as the failure message.
  const QString why = clickListCardAction(*page.employeeList(), name, EmployeeActions::kMarkPresent);
  journeyNeed(why.isEmpty(), why);
  // Marked: the card offers the mark no more.
  journeyWaitFor(
      [&] {
        const RecordCard* card = shownListCard(*page.employeeList(), name);
        // A missing card counts as not yet marked, so a list caught while it refills cannot pass
        // for success.
        if (card == nullptr) return false;
        for (const CardAction& action : card->actions)
          if (action.name == EmployeeActions::kMarkPresent) return false;
        return true;
      },
      QStringLiteral("today's mark"));
  return {};
}

// The save dialog the screens opened: chooses `path`.
void journeySaveAs(JourneyDevice& device, const QString& path) {
  // Relies on Qt's own file dialog, whose name field carries the object name looked up below; a
  // native dialog has no such child widget.
  auto* files = journeyDialog<QFileDialog>(device.window());
  // The file's whole path typed into the name field, then Enter.
  auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  journeyType(name, path);
  QTest::keyClick(name, Qt::Key_Return);
  journeyWaitFor([path] { return QFile::exists(path); }, QStringLiteral("the file ") + path);
}

QJsonObject journeyLedgerPdf(JourneyDevice& device, const QJsonObject& fields) {
  auto& ledger = device.open<LedgerPage>(QStringLiteral("ledger"));
  // The ledger is made in the background, and the receipt is asked for only once it is complete.
  journeyWaitFor([&ledger] { return !ledger.isBuilding(); }, QStringLiteral("the ledger to be made"));
  journeyClick(ledger.receiptButton(), QStringLiteral("Generate Receipt"));
  // The preview shows over the pages.
  QPointer<PdfPreviewPage> preview = journeyShown<PdfPreviewPage>(device.window());
  // The guarded pointer turns null if the page is destroyed, so this wait then goes unmet instead
  // of reading a dead object.
  journeyWaitFor([preview] { return preview && !preview->isMaking(); }, QStringLiteral("the ledger's document"));
  // The picture is taken before Share is clicked, while no save dialog covers the finished
  // document.
  const QJsonObject shown{{QStringLiteral("picture"), device.picture(journeyText(fields, "picture"))}};
  journeyClick(preview->shareButton(), QStringLiteral("Share"));
  journeySaveAs(device, journeyText(fields, "path"));
  // The file can exist before the page is done with it, so Close waits until the page is idle as
  // well.
  journeyWaitFor([preview] { return preview && !preview->isBusy(); }, QStringLiteral("the PDF's save"));
  journeyClick(preview->closeButton(), QStringLiteral("Close"));
  // Here a null pointer means success, unlike in the waits above: closing may either hide the page
  // or delete it.
  journeyWaitFor([preview] { return !preview || !preview->isVisible(); }, QStringLiteral("the preview to close"));
  return shown;
}

QJsonObject journeySaleReceipt(JourneyDevice& device, const QJsonObject& fields) {
  auto& page = device.open<SalePage>(QStringLiteral("sale"));
  const QString why = clickListCardAction(*page.customerList(), journeyText(fields, "customer"), CustomerActions::kOpen);
  journeyNeed(why.isEmpty(), why);
  auto& form = device.topAs<SaleFormPage>();
  // The card at index 0 is the blank new sale, so a customer with one saved sale gives two cards,
  // and index 1 is the latest saved one.
  journeyNeed(form.cards().size() > 1, QStringLiteral("the customer has no saved sale"));
  // The latest saved sale is folded under the new one: a click on its row unfolds it.
  const QString rowId = form.cards()[1]->sale().saleId;
  form.list()->scrollToRecord(rowId);
  journeySettle();
  const QRect row = form.list()->rowRect(rowId);
  // Clicks 12 pixels below the row's top edge, which aims at its head whatever the row's height.
  QTest::mouseClick(form.list()->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 12));
  journeySettle();
  // The card is looked up only after the click, since a folded sale has no card to work with; null
  // therefore means that it stayed folded.
  SaleCard* card = form.cardOf(form.cards()[1]->sale().saleId);
  journeyNeed(card != nullptr, QStringLiteral("the sale did not unfold"));
  journeyClick(card->receiptButton(), QStringLiteral("Receipt"));
  auto* choice = journeyDialog<ReceiptOptionsDialog>(device.window());
  journeyClick(choice->receiptChoice(), QStringLiteral("Receipt"));
  auto* preview = journeyDialog<ImagePreviewDialog>(device.window());
  const QJsonObject shown{{QStringLiteral("picture"), device.picture(journeyText(fields, "picture"), preview)}};
  journeyClick(preview->saveButton(), QStringLiteral("Save"));
  journeySaveAs(device, journeyText(fields, "path"));
  return shown;
}

}  // namespace

// The strings are the values of the "step" field in the journeys' JSON, so a name changed here
// must change there too.
JourneySteps ownerDayBookSteps() {
  return {{QStringLiteral("expense"), journeyExpense},
          {QStringLiteral("attendance"), journeyAttendance},
          {QStringLiteral("ledgerPdf"), journeyLedgerPdf},
          {QStringLiteral("saleReceipt"), journeySaleReceipt}};
}
