#include "common/run_task.h"
#include "common/scripted_dialogs.h"
#include "common/screenshots.h"
#include "ui/kit/dialog_presenter.h"
#include "ui/kit/message_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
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

}  // namespace
