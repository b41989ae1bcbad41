// The receipt stamp card and the stamp designer over the real business state: a stamp designed,
// saved and printed on a receipt; a picked file refused when it is no picture and shrunk when it
// is a large one; the designer's close rules; and the card's and designer's looks.

#include "base/errors.h"
#include "common/page_world.h"
#include "common/screenshots.h"
#include "documents/jpeg_image.h"
#include "flows/stamp_saver.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/settings_switch.h"
#include "ui/kit/side_panel.h"
#include "ui/kit/stamp_image.h"
#include "ui/kit/stamp_source.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_page_world.h"
#include "ui/stamp/stamp_designer.h"
#include "ui/stamp/stamp_designer_form.h"
#include "ui/stamp/stamp_designer_rules.h"
#include "ui/stamp/stamp_pickers.h"
#include "ui/stamp/stamp_receipt.h"
#include "ui/stamp/stamp_section.h"
#include "ui/stamp/stamp_texts.h"

#include <QBuffer>
#include <QCheckBox>
#include <QPainter>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace {

// The fixture the stamp tests share: the settings page with its stamp card, and helpers that
// answer the dialogs the card opens. A test starts the world, calls open(), queues an answer with
// designAndSaveNext() or pickNext(), clicks the card's button and then calls waitIdle() before it
// looks at the result. The answer has to be queued first, because the click is what brings up the
// dialog.
class StampWorld : public PageWorld {
public:
  // The page takes the card together with a callback, and through that callback it tells the card
  // whether its buttons may be used. The events are processed before returning so that the pushed
  // page has handled its first round before a test clicks on it.
  SettingsPage* open() {
    page = new SettingsPage(businessPageServices(), settingsServicesOf(services));
    auto* stamp = new StampSection(businessPageServices(), services.stamps, UiMotion::off());
    page->addStampSection(stamp, [stamp](bool changeable) { stamp->setChangeable(changeable); });
    spawn(navigator->push(page));
    QApplication::processEvents();
    return page;
  }
  // The page hands its stamp part back as a general widget, hence the cast. Call it after open(),
  // since `page` is null until then.
  StampSection* card() const { return qobject_cast<StampSection*>(page->stamp()); }

  // Designs a finished stamp in an open designer: PAID in red on the ring, with a bottom text.
  static void finishStamp(StampDesigner& designer) {
    // Static and given the designer, so it also serves a designer that no dialog answer is waiting
    // for, as in the screenshots. The first quick word is PAID, and the first swatch is the red
    // that redInkPixels() counts on receipts.
    StampDesignerForm* form = designer.form();
    QTest::mouseClick(form->quickWords().first(), Qt::LeftButton);
    QTest::keyClicks(form->bottomField(), QStringLiteral("Karachi"));
    QTest::keyClicks(form->subField(), QStringLiteral("Since 1998"));
    QTest::mouseClick(form->swatches().first(), Qt::LeftButton);
  }

  // The next dialog is the designer: finish a stamp and save it.
  void designAndSaveNext() {
    // The cast checks that the dialog which appeared really is the designer. ASSERT_NE leaves only
    // this lambda, so nothing is clicked in a dialog of another kind.
    dialogs.answerNext([](QDialog& dialog) {
      auto* designer = qobject_cast<StampDesigner*>(&dialog);
      ASSERT_NE(designer, nullptr);
      finishStamp(*designer);
      QTest::mouseClick(designer->saveButton(), Qt::LeftButton);
    });
  }

  // The next dialog is the file picker: choose `path`.
  void pickNext(const QString& path) {
    dialogs.answerNext([path](QDialog& dialog) {
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      ASSERT_NE(files, nullptr);
      files->selectFile(path);
      // QFileDialog makes accept() protected while QDialog has it public. Calling through the base
      // compiles, and as the method is virtual, the file dialog's own accept() still runs with the
      // selected file.
      static_cast<QDialog*>(files)->accept();
    });
  }

  void waitIdle() {
    // Idle needs all three: the queued dialog answers are used up, the card has finished its work,
    // and its designer is gone. One alone is not enough, as the answer is used while the card
    // still has to save the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.pending() == 0 && !card()->isBusy() && card()->designer() == nullptr; }, 10000));
    QApplication::processEvents();
  }

  // A missing stamp reads as an empty string here, so tests can check isEmpty() or compare
  // addresses without handling an absent value.
  QString stampUrl() { return state().stampImageNotifier.value().value_or(QString()); }

  // Null until open() sets it.
  SettingsPage* page = nullptr;
};

// Returns the path so that a table of cases can write its file and name it in one expression. The
// QFile goes out of scope on return, which closes it and flushes the bytes before the path is
// used.
QString writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
  const QString path = folder + QLatin1Char('/') + name;
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(bytes);
  return path;
}

// The picture is encoded in memory through a buffer that writes straight into `bytes`. The format
// must be named, because a buffer has no file ending to take it from.
QByteArray pngOf(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

TEST(StampSettings, ADesignedStampIsKeptAndPrintedOnReceipts) {
  StampWorld world;
  world.startGuest();
  world.open();
  // Counted before there is a stamp. Later counts are compared with this one, so reddish pixels
  // the receipt has on its own do not pass for a stamp.
  const int redBefore = redInkPixels(renderStampReceipt(stampReceiptInput(world.state())));
  StampSection* card = world.card();
  EXPECT_EQ(card->line()->text(), StampTexts::kNoStamp);
  EXPECT_FALSE(card->removeButton()->isVisibleTo(card));
  EXPECT_EQ(card->uploadButton()->text(), StampTexts::kUploadStamp);

  world.designAndSaveNext();
  QTest::mouseClick(card->createButton(), Qt::LeftButton);
  world.waitIdle();

  EXPECT_EQ(world.snack(), StampTexts::kSavedOnDevice);
  ASSERT_TRUE(world.stampUrl().startsWith(QStringLiteral("data:image/png;base64,")));
  const std::optional<QImage> kept = decodeStampDataUrl(world.stampUrl());
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->size(), QSize(1024, 1024));
  // The corner lies outside the stamp's ring, so it shows the background alone.
  EXPECT_EQ(qAlpha(kept->pixel(0, 0)), 0) << "the designed stamp keeps its transparent background";
  EXPECT_EQ(card->line()->text(), StampTexts::kStampShown);
  ASSERT_NE(card->stampImage(), nullptr);
  EXPECT_EQ(card->stampImage()->state(), StampImage::State::Picture);
  EXPECT_TRUE(card->removeButton()->isVisibleTo(card));
  EXPECT_EQ(card->uploadButton()->text(), StampTexts::kChangeStamp);

  // The next receipt carries the red stamp.
  const QImage receipt = renderStampReceipt(stampReceiptInput(world.state()));
  // The margin of 500 keeps a few stray reddish pixels from passing as a printed stamp.
  EXPECT_GT(redInkPixels(receipt), redBefore + 500);
  // The pictures are written only when the build folder is named in the environment. The folder is
  // created first, because saving an image does not create it.
  const QString build = qEnvironmentVariable("MEROVANE_BUILD_DIR");
  if (!build.isEmpty()) {
    QDir().mkpath(build + QStringLiteral("/screenshots/stamp"));
    const QString jpeg = build + QStringLiteral("/screenshots/stamp/receipt_with_stamp.jpg");
    writeFileReplacing(jpeg, encodeJpeg(receipt));
    // The JPEG as written, for a viewer that shows PNG only.
    QImage(jpeg).save(build + QStringLiteral("/screenshots/stamp/receipt_with_stamp_jpeg.png"));
  }

  // Remove: no stamp anywhere, at once and without a question.
  QTest::mouseClick(card->removeButton(), Qt::LeftButton);
  // No dialog is queued here, so this waits only for the card to finish the removal.
  world.waitIdle();
  EXPECT_TRUE(world.stampUrl().isEmpty());
  EXPECT_EQ(card->line()->text(), StampTexts::kNoStamp);
  // The count must match exactly: even one red pixel left over would show that the receipt still
  // draws something of the stamp.
  EXPECT_EQ(redInkPixels(renderStampReceipt(stampReceiptInput(world.state()))), redBefore);
}

// The cases run one after another in the same world, so each starts with the stamp the one before
// it left. That is why the address is read again at the top of every round.
TEST(StampSettings, APickedFileIsReadAsAPictureRefusedOrShrunk) {
  StampWorld world;
  world.startOwner();
  world.open();
  QTemporaryDir files;
  struct Case {
    const char* name;
    QString file;
    QString snack;
    // The kept picture's size; empty when nothing may be kept.
    QSize kept;
  };
  // Twice as wide as high and over the size limit: 2400 shrinks to 1024, and 1200 by the same
  // factor to 512, so the expected size also checks that the proportions stay.
  QImage large(2400, 1200, QImage::Format_RGB32);
  large.fill(Qt::darkRed);
  // Both names have a picture's ending, one of them in capitals, so the refusal of the first file
  // must come from its content.
  const Case cases[] = {
      {"a text file named as a picture", writeFile(files.path(), "notes.png", "just some text"),
       StampTexts::kFailedToSave + QStringLiteral("The file is not a picture that can be read."), QSize()},
      // No backend here: the picture is kept on this device, and the user is told the cloud
      // backup did not happen.
      {"a large picture", writeFile(files.path(), "LOGO.PNG", pngOf(large)), StampTexts::kCloudBackupFailed,
       QSize(1024, 512)},
  };
  for (const Case& c : cases) {
    const QString before = world.stampUrl();
    world.pickNext(c.file);
    QTest::mouseClick(world.card()->uploadButton(), Qt::LeftButton);
    world.waitIdle();
    EXPECT_EQ(world.snack(), c.snack) << c.name;
    // A default QSize is -1 by -1 and counts as empty, which marks the case where the file is
    // refused.
    if (c.kept.isEmpty()) {
      EXPECT_EQ(world.stampUrl(), before) << c.name << ": a refused file changes nothing";
      continue;
    }
    const std::optional<QImage> kept = decodeStampDataUrl(world.stampUrl());
    ASSERT_TRUE(kept.has_value()) << c.name;
    EXPECT_EQ(kept->size(), c.kept) << c.name;
    EXPECT_TRUE(world.state().settings.cloudStampUrl().isEmpty()) << "a data URL never becomes the cloud address";
  }
}

TEST(StampSettings, WithoutTheEditRightTheButtonsAreDisabled) {
  StampWorld world;
  // This staff member may view the settings and nothing more, so the page opens but the card must
  // not be usable.
  world.startStaff({QStringLiteral("settings.view")});
  world.open();
  for (QPushButton* button : {world.card()->createButton(), world.card()->uploadButton()})
    EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
}

TEST(StampDesigner, ClosingAsksOnlyWhenTheDesignChanged) {
  StampWorld world;
  world.startGuest();
  world.window.resize(1280, 720);
  const StampFonts fonts;
  // Each designer deletes itself once closed, and the QPointer then turns null. Waits for the end
  // of a designer therefore test the pointer before asking whether it is visible. The renderer can
  // be replaced so that a test can make saving fail.
  auto openDesigner = [&world, &fonts](StampDesigner::Renderer render = &renderStampToPng) {
    auto* designer = new StampDesigner(QStringLiteral("Corner Shop"), fonts, *world.presenter, &world.window,
                                       UiMotion::off(), std::move(render));
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
    QApplication::processEvents();
    return QPointer<StampDesigner>(designer);
  };

  // Opened and closed at once: closed without a question.
  QPointer<StampDesigner> designer = openDesigner();
  EXPECT_EQ(designer->design().topText, "Corner Shop");
  QTest::mouseClick(designer->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(designer->isVisible());

  // A character typed and deleted again leaves nothing to lose.
  designer = openDesigner();
  // Whether the design is dirty depends on how it compares with the starting one, not on whether a
  // key was pressed: X makes it dirty, and deleting X makes it clean again.
  QTest::keyClicks(designer->form()->centerField(), QStringLiteral("X"));
  EXPECT_TRUE(designer->isDirty());
  QTest::keyClick(designer->form()->centerField(), Qt::Key_Backspace);
  EXPECT_FALSE(designer->isDirty());
  QTest::keyClick(designer, Qt::Key_Escape);
  EXPECT_FALSE(designer->isVisible());
  EXPECT_TRUE(world.dialogs.seen().empty());

  // A changed design asks; Keep editing keeps it open, Discard closes it.
  designer = openDesigner();
  QTest::mouseClick(designer->form()->quickWords().at(1), Qt::LeftButton);
  // The 26 letters alone are more than the limit of 24, so the field ends up full whatever the
  // quick word put there first.
  QTest::keyClicks(designer->form()->centerField(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  EXPECT_EQ(designer->form()->centerField()->text().size(), StampDesignerRules::kTextLimit)
      << "no 25th character";
  QTest::mouseClick(designer->form()->quickWords().first(), Qt::LeftButton);
  EXPECT_EQ(designer->design().centerText, "PAID") << "a quick word replaces the typed text";
  // Queued before Esc, as the key press is what raises the question.
  world.dialogs.pressNext(StampTexts::kKeepEditing);
  QTest::keyClick(designer, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.pending() == 0; }, 5000));
  EXPECT_TRUE(designer->isVisible());
  EXPECT_EQ(world.dialogs.seen().back().title, StampTexts::kDiscardTitle);
  // Reset brings the starting design back: Cancel then closes without asking.
  QTest::mouseClick(designer->resetButton(), Qt::LeftButton);
  EXPECT_FALSE(designer->isDirty());
  EXPECT_EQ(designer->form()->centerField()->text(), QString());
  // The list of seen dialogs keeps the earlier discard question, so the check is that it does not
  // grow, not that it is empty.
  const size_t asked = world.dialogs.seen().size();
  QTest::mouseClick(designer->cancelButton(), Qt::LeftButton);
  EXPECT_FALSE(designer->isVisible());
  EXPECT_EQ(world.dialogs.seen().size(), asked);

  // A rendering that fails says so and leaves the design to be saved again.
  bool fail = true;
  // The renderer holds `fail` by reference, so the same designer fails on the first save and
  // succeeds on the second once the flag is cleared. The message thrown here is not the one shown:
  // the designer reports its own text.
  designer = openDesigner([&fail](const StampDesign& design, const StampFonts& f) {
    if (fail) throw StateError(QStringLiteral("Failed to encode stamp PNG."));
    return renderStampToPng(design, f);
  });
  // A change from the starting colour, so that the check after the failure can tell that the
  // design survived.
  QTest::mouseClick(designer->form()->swatches().at(3), Qt::LeftButton);
  QTest::mouseClick(designer->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !designer->isSaving(); }, 5000));
  EXPECT_EQ(designer->error(), StampTexts::kRenderFailed);
  EXPECT_TRUE(designer->isVisible());
  EXPECT_EQ(designer->design().color, StampColor::green);
  fail = false;
  QTest::mouseClick(designer->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !designer || !designer->isVisible(); }, 5000));
}

TEST(StampDesigner, PanelOnWideWindowsPageOnNarrowOnes) {
  struct Case {
    int windowWidth;
    bool panel;
    int width;
  };
  // The rule changes at 1100: there the panel takes half the window, 550, while 1099 gives a page
  // as wide as the window. Half of 2000 would be 1000, but the panel stops at 760.
  const Case cases[] = {{2000, true, 760}, {1100, true, 550}, {1099, false, 1099}, {420, false, 420}};
  for (const Case& c : cases) {
    EXPECT_EQ(StampDesignerRules::showsPanel(c.windowWidth), c.panel) << c.windowWidth;
    if (c.panel) {
      EXPECT_EQ(StampDesignerRules::panelWidth(c.windowWidth), c.width) << c.windowWidth;
    }
  }
  StampWorld world;
  // The same table again on real designers, so the rules and the layout built from them cannot
  // drift apart.
  for (const Case& c : cases) {
    world.window.resize(c.windowWidth, 700);
    QApplication::processEvents();
    StampDesigner designer(QStringLiteral("Shop"), StampFonts{}, *world.presenter, &world.window, UiMotion::off());
    designer.show();
    QApplication::processEvents();
    EXPECT_EQ(designer.isPanel(), c.panel) << c.windowWidth;
    EXPECT_EQ(designer.width(), c.windowWidth) << "the page, or the panel's backdrop, covers the window";
    EXPECT_EQ(designer.sheet()->width(), c.width) << c.windowWidth;
    EXPECT_EQ(designer.sheet()->height(), 700) << c.windowWidth;
    EXPECT_EQ(designer.sidePanel() != nullptr, c.panel) << c.windowWidth;
    designer.done(QDialog::Rejected);
  }
}

// The panel slides in from the right edge over the dimmed window, and a click on the dimmed part
// is a close request like Cancel: it closes a designer with nothing to lose, and asks first when
// the design changed. A click on the panel's own ground is no close request.
TEST(StampDesigner, APanelSlidesInOverADimmedWindowAndAClickBesideItAsksToClose) {
  StampWorld world;
  world.startGuest();
  world.window.resize(1280, 720);
  QApplication::processEvents();
  // Motion is on and no events are processed after open(), unlike in the tests above, so the sheet
  // can still be measured on its way in.
  auto open = [&world] {
    auto* designer = new StampDesigner(QStringLiteral("Corner Shop"), StampFonts{}, *world.presenter, &world.window,
                                       UiMotion::on());
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
    return QPointer<StampDesigner>(designer);
  };
  // A designer that has gone counts as not settled, so the wait times out and the test fails
  // instead of reading a deleted object.
  auto settled = [](const QPointer<StampDesigner>& designer) {
    return QTest::qWaitFor([&] { return designer && !designer->sidePanel()->isSliding(); }, 5000);
  };
  // In a window 1280 wide the panel takes the right half, from x = 640, so x = 100 is on the
  // dimmed part and x = 1000, used below, is on the panel.
  const QPoint beside(100, 360);

  QPointer<StampDesigner> designer = open();
  ASSERT_TRUE(designer->sidePanel() != nullptr);
  EXPECT_GT(designer->sheet()->x(), 1280 - 640) << "the panel starts beyond its place and slides in";
  ASSERT_TRUE(settled(designer));
  EXPECT_EQ(designer->sheet()->geometry(), QRect(1280 - 640, 0, 640, 720));
  // The grab holds the designer alone, without the window under it, so the dimmed part shows the
  // scrim colour itself and not a mix with the page.
  const QImage seen = designer->grab().toImage();
  EXPECT_EQ(seen.pixelColor(beside), SidePanel::scrim()) << "the window beside the panel is dimmed";
  EXPECT_EQ(seen.pixelColor(1000, 360).alpha(), 255) << "the panel is solid";
  // The position is counted from the sheet's own corner: 8 is just inside the panel's left edge, x
  // = 648 in the window.
  QTest::mouseClick(designer->sheet(), Qt::LeftButton, {}, QPoint(8, 360));
  QApplication::processEvents();
  EXPECT_TRUE(designer->isVisible()) << "a click on the panel's ground is no close request";
  QTest::mouseClick(designer, Qt::LeftButton, {}, beside);
  EXPECT_TRUE(designer->sidePanel()->isSliding()) << "the panel slides out before the designer ends";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !designer || !designer->isVisible(); }, 5000));
  EXPECT_TRUE(world.dialogs.seen().empty()) << "nothing to lose: no question";

  designer = open();
  ASSERT_TRUE(settled(designer));
  QTest::keyClicks(designer->form()->centerField(), QStringLiteral("PAID"));
  world.dialogs.pressNext(StampTexts::kKeepEditing);
  QTest::mouseClick(designer, Qt::LeftButton, {}, beside);
  ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.pending() == 0; }, 5000));
  EXPECT_EQ(world.dialogs.seen().back().title, StampTexts::kDiscardTitle);
  // Keep editing must leave the panel at rest in its place, not halfway through sliding out.
  ASSERT_TRUE(settled(designer));
  EXPECT_TRUE(designer->isVisible());
  EXPECT_EQ(designer->design().centerText, "PAID");
  world.dialogs.pressNext(StampTexts::kDiscard);
  QTest::mouseClick(designer, Qt::LeftButton, {}, beside);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !designer || !designer->isVisible(); }, 5000));
}

TEST(StampSettings, Screenshots) {
  StampWorld world;
  world.startGuest();
  world.open();
  // A stamp is saved first so that the card is pictured with a stamp and its remove button.
  world.designAndSaveNext();
  QTest::mouseClick(world.card()->createButton(), Qt::LeftButton);
  world.waitIdle();
  // One size for each look: 1280 is wide enough for the panel, while 800 and 420 fall under 1100
  // and show the page.
  for (const QSize size : {QSize(1280, 720), QSize(800, 600), QSize(420, 800)}) {
    const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    world.window.resize(size);
    // The card rearranges its buttons after the resize's layout pass: let both settle.
    for (int round = 0; round < 5; ++round) QApplication::processEvents();
    if (auto* scroll = world.page->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(world.card());
    QApplication::processEvents();
    saveScreenshot(world.window, QStringLiteral("stamp"), QStringLiteral("stamp_settings") + suffix);

    // Built directly and not through the card, so the design drawn here is never saved and the
    // card looks the same in each round.
    StampDesigner designer(QStringLiteral("Corner Shop"), StampFonts{}, *world.presenter, &world.window,
                           UiMotion::off());
    StampWorld::finishStamp(designer);
    designer.show();
    QApplication::processEvents();
    saveScreenshot(*designer.sheet(), QStringLiteral("stamp"), QStringLiteral("stamp_designer") + suffix);
    designer.form()->ensureWidgetVisible(designer.form()->distressedSwitch());
    QApplication::processEvents();
    saveScreenshot(*designer.sheet(), QStringLiteral("stamp"), QStringLiteral("stamp_designer_style") + suffix);
    // Scrolls back up, so that the composed picture below shows the form from its text fields and
    // not from the style switches.
    designer.form()->ensureWidgetVisible(designer.form()->centerField());
    // The designer over its window, as the user sees it: the panel's backdrop dims the window.
    QPixmap scene = world.window.grab();
    {
      // The inner block ends the painter before `scene` is saved.
      QPainter painter(&scene);
      // A dialog's geometry is in screen coordinates, so the window's own origin is subtracted to
      // find where the designer lies within the window's picture.
      painter.drawPixmap(designer.geometry().topLeft() - world.window.mapToGlobal(QPoint(0, 0)), designer.grab());
    }
    const QString build = qEnvironmentVariable("MEROVANE_BUILD_DIR");
    if (!build.isEmpty())
      scene.save(build + QStringLiteral("/screenshots/stamp/stamp_designer_over_window") + suffix + ".png");
    designer.done(QDialog::Rejected);
  }
}
