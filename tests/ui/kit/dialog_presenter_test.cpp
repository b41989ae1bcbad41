#include "common/run_task.h"
#include "common/scripted_dialogs.h"
#include "common/screenshots.h"
#include "ui/kit/dialog_fit.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/image_preview_dialog.h"
#include "ui/kit/message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

DialogDescription deleteQuestion(bool dismissible) {
  DialogDescription description;
  description.title = QStringLiteral("Delete item?");
  description.text = QStringLiteral("This cannot be undone.");
  description.icon = DialogIcon::Warning;
  description.actions = {DialogAction{QStringLiteral("Cancel"), false},
                         DialogAction{QStringLiteral("Delete"), true, DialogActionRole::Destructive}};
  description.dismissible = dismissible;
  description.dismissResult = QStringLiteral("dismissed");
  return description;
}

class DialogPresenterTest : public ::testing::Test {
protected:
  DialogPresenterTest() : presenter(&window, &script) { window.show(); }
  QWidget window;
  ScriptedDialogs script;
  DialogPresenter presenter;
};

TEST_F(DialogPresenterTest, AScriptedAnswerPressesThatButton) {
  struct Case {
    const char* press;
    QVariant expected;
  };
  for (const Case& c : {Case{"Delete", true}, Case{"Cancel", false}}) {
    script.pressNext(QString::fromLatin1(c.press));
    DialogDescription question = deleteQuestion(true);
    EXPECT_EQ(runTask(presenter.show(question)), c.expected) << c.press;
  }
  ASSERT_EQ(script.seen().size(), 2u);
  EXPECT_EQ(script.seen()[0].title, QStringLiteral("Delete item?"));
  EXPECT_EQ(script.seen()[0].actions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete")}));
}

TEST_F(DialogPresenterTest, EscapeGivesTheDismissResultOnlyWhenAllowed) {
  script.escapeNext();
  DialogDescription optional = deleteQuestion(true);
  EXPECT_EQ(runTask(presenter.show(optional)).toString(), QStringLiteral("dismissed"));

  // A mandatory question ignores Esc and the close button: it stays open until a button.
  QPointer<MessageDialog> opened;
  QObject::connect(&presenter, &DialogPresenter::dialogOpened, &window,
                   [&opened](QDialog* dialog) { opened = qobject_cast<MessageDialog*>(dialog); });
  script.escapeNext();
  DialogDescription mandatory = deleteQuestion(false);
  Task<QVariant> answer = presenter.show(mandatory);
  ASSERT_FALSE(opened.isNull());
  EXPECT_TRUE(opened->isVisible());
  QTest::keyClick(opened, Qt::Key_Escape);
  EXPECT_FALSE(opened->close());
  EXPECT_TRUE(opened->isVisible());
  EXPECT_FALSE(opened->windowFlags().testFlag(Qt::WindowCloseButtonHint));

  ASSERT_TRUE(opened->press(QStringLiteral("Delete")));
  EXPECT_EQ(runTask(std::move(answer)), QVariant(true));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(opened.isNull()) << "the presenter deletes the dialogs it built";
}

TEST_F(DialogPresenterTest, AnUnscriptedDialogWaitsForTheUser) {
  QPointer<MessageDialog> opened;
  QObject::connect(&presenter, &DialogPresenter::dialogOpened, &window,
                   [&opened](QDialog* dialog) { opened = qobject_cast<MessageDialog*>(dialog); });
  DialogDescription question = deleteQuestion(true);
  Task<QVariant> answer = presenter.show(question);
  EXPECT_EQ(script.unanswered(), 1);
  ASSERT_FALSE(opened.isNull());
  EXPECT_EQ(opened->windowModality(), Qt::WindowModal);
  saveScreenshot(*opened, QStringLiteral("kit"), QStringLiteral("message_dialog"));
  QTimer::singleShot(10, opened, [&opened] { opened->press(QStringLiteral("Cancel")); });
  EXPECT_EQ(runTask(std::move(answer)), QVariant(false));
}

TEST_F(DialogPresenterTest, ACustomDialogIsAnsweredThroughItsOwnFields) {
  QDialog form(&window);
  auto* name = new QLineEdit(&form);
  script.answerNext([](QDialog& dialog) {
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("Ali Traders"));
    dialog.accept();
  });
  EXPECT_EQ(runTask(presenter.show(&form)), int(QDialog::Accepted));
  EXPECT_EQ(name->text(), QStringLiteral("Ali Traders"));

  // Destroyed before it finished: rejected.
  auto* doomed = new QDialog(&window);
  Task<int> code = presenter.show(doomed);
  delete doomed;
  EXPECT_EQ(runTask(std::move(code)), int(QDialog::Rejected));
}

// Whether all of `widget` can be seen where it stands: nothing of it clipped by the dialog or by
// a scroll area around it.
bool seenWhole(const QWidget& widget) { return widget.isVisible() && widget.visibleRegion().boundingRect() == widget.rect(); }

TEST_F(DialogPresenterTest, EveryDialogFitsTheScreenItOpensOnAndItsContentScrolls) {
  const QRect screen = window.screen()->availableGeometry();
  // A form taller than the screen: the dialog stays on it, its fields scroll up to the button.
  QDialog form(&window);
  auto* layout = new QVBoxLayout(&form);
  for (int i = 0; i < 40; ++i) layout->addWidget(new QLineEdit(&form));
  auto* save = new QPushButton(QStringLiteral("Save"), &form);
  layout->addWidget(save);
  ASSERT_GT(form.sizeHint().height(), screen.height());
  Task<int> code = presenter.show(&form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(screen.contains(form.frameGeometry())) << form.frameGeometry().height() << " on " << screen.height();
  auto* scroll = form.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr) << "content taller than the screen scrolls";
  scroll->ensureWidgetVisible(save);
  EXPECT_TRUE(seenWhole(*save));
  form.reject();
  EXPECT_EQ(runTask(std::move(code)), int(QDialog::Rejected));
}

TEST_F(DialogPresenterTest, TheReceiptPreviewShrinksToTheScreenWithItsButtonsInSight) {
  const QRect screen = window.screen()->availableGeometry();
  // The receipt preview asks for 760 px: on a smaller screen it shrinks its picture instead, and
  // Save and Cancel stay in sight without scrolling. On this screen through the presenter, and
  // fitted into 1280 x 720 and 800 x 600 screens.
  QImage receipt(1250, 1875, QImage::Format_RGB32);
  receipt.fill(Qt::white);
  for (const QRect& room : {QRect(), QRect(0, 0, 1280, 720), QRect(0, 0, 800, 600)}) {
    ImagePreviewDialog preview(QStringLiteral("Sale receipt"), receipt, &window);
    const QSize size = room.isNull() ? screen.size() : room.size();
    SCOPED_TRACE(size.height());
    // On the test screen the preview is made taller than the screen, as 760 px is on a 720 px one.
    if (room.isNull()) preview.resize(520, screen.height() + 40);
    Task<int> answer = room.isNull() ? presenter.show(&preview) : Task<int>{};
    if (!room.isNull()) {
      fitDialogInto(preview, room);
      preview.show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    // Through the presenter the window frame counts too; the room given directly is inside it.
    EXPECT_LE(room.isNull() ? preview.frameGeometry().height() : preview.height(), size.height());
    EXPECT_EQ(preview.findChild<QScrollArea*>(), nullptr) << "the picture shrinks; nothing needs to scroll";
    EXPECT_TRUE(seenWhole(*preview.saveButton()));
    EXPECT_TRUE(seenWhole(*preview.cancelButton()));
    saveScreenshot(preview, QStringLiteral("kit"),
                   QStringLiteral("receipt_preview_%1_%2x%3")
                       .arg(room.isNull() ? QStringLiteral("presented") : QStringLiteral("fitted"))
                       .arg(size.width())
                       .arg(size.height()));
    preview.reject();
    if (room.isNull()) {
      EXPECT_EQ(runTask(std::move(answer)), int(QDialog::Rejected));
    }
  }
}

}  // namespace
