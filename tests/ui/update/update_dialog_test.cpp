/*
 * Opens the update dialog over a plain window and checks what it shows and when it may be closed,
 * before, during and after a download. Each test builds an offer, opens it through Screen with an
 * installed version and a coroutine that stands for the update, and then finds the dialog's
 * widgets by object name. The coroutine reports through two callbacks, one for progress and one
 * for status, and it fails by throwing. Declare the Screen before the dialog: locals are destroyed
 * in reverse, so the dialog goes before the window that is its parent.
 */
#include "async/awaiters.h"
#include "base/errors.h"
#include "common/screenshots.h"
#include "ui/update/update_dialog.h"
#include "flows/update_texts.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

const QString kNotes = QStringLiteral(
    "• Faster sync of large shops\n• Urdu receipts print with the right font\n"
    "• Fixes for the purchase sheet");

// The new version is fixed at 2.1.0. What varies is what decides how pressing the offer is: the
// mandatory flag, and a minimum version that the installed one may fall short of.
UpdateInfo offered(bool mandatory = false, std::optional<QString> minimum = std::nullopt,
                   std::optional<QString> notes = kNotes) {
  return UpdateInfo{.version = QStringLiteral("2.1.0"),
                    .buildNumber = 40,
                    .downloadUrl = QStringLiteral("https://releases.example.com/merovane_2.1.0.deb"),
                    .releaseNotes = std::move(notes),
                    .mandatory = mandatory,
                    .minSupportedVersion = std::move(minimum)};
}

// Reports a start, then an unknown-length MiB, then fails as a damaged package does.
Task<> failingDownload(std::function<void(double)> onProgress, std::function<void(QString)> onStatus) {
  // The pauses give the test time to see each state: progress 0 runs the bar without a value, 0.99
  // shows as 99%, and then the exception ends the update.
  onStatus(update_texts::downloading());
  onProgress(0);
  co_await delay(30ms);
  onProgress(0.99);
  co_await delay(30ms);
  throw AppError(QStringLiteral("The downloaded update is damaged (checksum mismatch)."));
}

// The default for dialogs whose test must not start an update. The co_return is what makes this
// function a coroutine.
Task<> neverCalled(std::function<void(double)>, std::function<void(QString)>) {
  ADD_FAILURE() << "the update started";
  co_return;
}

// The main window the dialog opens over.
struct Screen {
  explicit Screen(QSize size) {
    window.resize(size);
    window.show();
  }
  // Uses open(), which does not block as exec() would, so the test goes on while the dialog is up.
  // It waits until the dialog is exposed, so that key presses and screenshots meet a shown window.
  std::unique_ptr<UpdateDialog> open(UpdateInfo info, std::optional<QString> current,
                                     UpdateDialog::StartUpdate start = neverCalled) {
    auto dialog = std::make_unique<UpdateDialog>(std::move(info), std::move(current), std::move(start), &window);
    dialog->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
  QWidget window;
};

// Object names are the contract between the dialog and these tests: renaming a widget there breaks
// the lookup here, and the failure prints the name that was not found.
template <class W>
W* part(UpdateDialog& dialog, const char* name) {
  W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Visibility is judged relative to the dialog, so a part counts as shown when neither it nor a
// parent inside the dialog is hidden, even if the dialog itself is not on screen.
bool shows(UpdateDialog& dialog, const char* name) { return part<QWidget>(dialog, name)->isVisibleTo(&dialog); }

TEST(UpdateDialog, EscAndCloseEndOnlyADialogThatIsNotMandatory) {
  struct Case {
    const char* name;
    UpdateInfo info;
    bool later;
    bool closable;
  };
  // The installed version is 1.4.0. A minimum of 1.5.0 takes away the Later button but still lets
  // Esc and close end the dialog; only the mandatory flag refuses both.
  const Case cases[] = {
      {"optional", offered(), true, true},
      {"mandatory", offered(true), false, false},
      {"below the minimum version", offered(false, QStringLiteral("1.5.0")), false, true},
  };
  for (const Case& c : cases) {
    Screen screen(QSize(1280, 720));
    auto dialog = screen.open(c.info, QStringLiteral("1.4.0"));
    EXPECT_EQ(shows(*dialog, "laterButton"), c.later) << c.name;
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog->isVisible(), !c.closable) << c.name << ": Esc";
    // Esc has closed the dialogs that allow it, so it is opened again to give close() something to
    // act on.
    dialog->open();
    dialog->close();
    EXPECT_EQ(dialog->isVisible(), !c.closable) << c.name << ": close button";
  }
}

TEST(UpdateDialog, LaterClosesTheDialog) {
  Screen screen(QSize(1280, 720));
  auto dialog = screen.open(offered(), QStringLiteral("1.4.0"));
  part<QPushButton>(*dialog, "laterButton")->click();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST(UpdateDialog, TheChipAndTheForcedRuleSettleWhenTheInstalledVersionArrives) {
  Screen screen(QSize(1280, 720));
  // A minimum of 0.0.1 lies between 0.0.0 and 1.4.0, so the same offer is forced while the version
  // is unknown and optional once it arrives.
  auto dialog = screen.open(offered(false, QStringLiteral("0.0.1")), std::nullopt);
  EXPECT_EQ(part<QLabel>(*dialog, "versionChip")->text(), QStringLiteral("v  →  v2.1.0"));
  EXPECT_FALSE(shows(*dialog, "laterButton"));  // the unknown version counts as 0.0.0
  dialog->setCurrentVersion(QStringLiteral("1.4.0"));
  EXPECT_EQ(part<QLabel>(*dialog, "versionChip")->text(), QStringLiteral("v1.4.0  →  v2.1.0"));
  EXPECT_TRUE(shows(*dialog, "laterButton"));
}

TEST(UpdateDialog, BlankReleaseNotesShowTheDefaultLine) {
  // Notes of nothing but white space must be treated like notes that are absent.
  for (const std::optional<QString>& notes :
       {std::optional<QString>(QStringLiteral("  \n ")), std::optional<QString>()}) {
    Screen screen(QSize(1280, 720));
    auto dialog = screen.open(offered(false, std::nullopt, notes), QStringLiteral("1.4.0"));
    EXPECT_TRUE(shows(*dialog, "defaultNotes"));
    EXPECT_FALSE(shows(*dialog, "releaseNotes"));
  }
  Screen screen(QSize(1280, 720));
  auto dialog = screen.open(offered(), QStringLiteral("1.4.0"));
  EXPECT_FALSE(shows(*dialog, "defaultNotes"));
  EXPECT_EQ(part<QLabel>(*dialog, "releaseNotes")->text(), kNotes);
}

TEST(UpdateDialog, AFailedDownloadShowsTheErrorAndOffersAnotherTry) {
  Screen screen(QSize(800, 600));
  auto dialog = screen.open(offered(), QStringLiteral("1.4.0"), failingDownload);
  auto* update = part<QPushButton>(*dialog, "updateButton");
  auto* later = part<QPushButton>(*dialog, "laterButton");
  auto* bar = part<QProgressBar>(*dialog, "progressBar");
  EXPECT_FALSE(shows(*dialog, "progressBar"));
  // No events are processed between this click and the checks below, so the dialog must already be
  // in its updating state when the click returns.
  update->click();

  // Running, nothing received yet: the bar runs without a value and no percentage shows.
  EXPECT_TRUE(dialog->view().isUpdating);
  EXPECT_EQ(part<QLabel>(*dialog, "statusText")->text(), update_texts::downloading());
  // Qt draws a progress bar whose minimum and maximum are both 0 as a busy bar. The maximum of
  // 1000 checked later is what gives it a value to show.
  EXPECT_EQ(bar->maximum(), 0);
  EXPECT_FALSE(shows(*dialog, "percentText"));
  EXPECT_FALSE(update->isEnabled());
  EXPECT_FALSE(later->isEnabled());
  EXPECT_EQ(update->text(), update_texts::updating());

  ASSERT_TRUE(QTest::qWaitFor([&] { return part<QLabel>(*dialog, "percentText")->text() == QStringLiteral("99%"); }));
  EXPECT_EQ(bar->maximum(), 1000);
  saveScreenshot(*dialog, QStringLiteral("update"), QStringLiteral("update_dialog_downloading_800x600"));

  ASSERT_TRUE(QTest::qWaitFor([&] { return shows(*dialog, "errorBox"); }));
  EXPECT_EQ(part<QLabel>(*dialog, "errorText")->text(),
            QStringLiteral("Update failed: The downloaded update is damaged (checksum mismatch)."));
  // Both buttons come back after the failure, so the user can try again or put the update off.
  EXPECT_TRUE(update->isEnabled());
  EXPECT_TRUE(later->isEnabled());
  EXPECT_EQ(update->text(), update_texts::updateNow());
  EXPECT_EQ(part<QLabel>(*dialog, "percentText")->text(), QStringLiteral("99%"));  // the last value stays
  saveScreenshot(*dialog, QStringLiteral("update"), QStringLiteral("update_dialog_failed_800x600"));
}

TEST(UpdateDialog, ClosingDuringADownloadLeavesItsReportsWithoutEffect) {
  Screen screen(QSize(1280, 720));
  auto dialog = screen.open(offered(), QStringLiteral("1.4.0"), failingDownload);
  part<QPushButton>(*dialog, "updateButton")->click();
  // Destroys the dialog while the download is in its first pause, with one report and the
  // exception still to come.
  dialog.reset();
  // Longer than the two pauses of 30 ms together, so the late report and the failure both happen
  // within the wait. Nothing is checked afterwards: the test passes when neither touches the
  // destroyed dialog.
  QTest::qWait(100);  // the download's remaining reports and its failure find no dialog
}

TEST(UpdateDialog, Screenshots) {
  {
    Screen screen(QSize(1280, 720));
    auto dialog = screen.open(offered(), QStringLiteral("1.4.0"));
    EXPECT_EQ(dialog->width(), 480);
    saveScreenshot(*dialog, QStringLiteral("update"), QStringLiteral("update_dialog_1280x720"));
  }
  {
    Screen screen(QSize(800, 600));
    auto dialog = screen.open(offered(true, std::nullopt, std::nullopt), QStringLiteral("1.4.0"));
    saveScreenshot(*dialog, QStringLiteral("update"), QStringLiteral("update_dialog_mandatory_800x600"));
  }
  // The dialog is 480 wide over the 1280 window above, but it has to shrink to fit a window of
  // 320.
  EXPECT_EQ(UpdateDialog::widthFor(320), 300);
}

}  // namespace
