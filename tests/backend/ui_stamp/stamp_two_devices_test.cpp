// Two application instances of one owner against the local backend: a stamp designed on the
// first is uploaded, replaces the older objects of the owner's stamp folder, and is fetched by the
// second after it takes the settings; a clean-up still running from an earlier save never takes
// a later save's object.

#include "backend/remote/backend_test_support.h"
#include "common/screenshots.h"
#include "documents/jpeg_image.h"
#include "domain/stamp_storage_rules.h"
#include "flows/stamp_saver.h"
#include "remote/storage_client.h"
#include "state/cloud_settings.h"
#include "ui/settings/settings_page.h"
#include "ui/shell/first_load_wrapper.h"
#include "ui/shell/shell_test_world.h"
#include "ui/stamp/stamp_designer.h"
#include "ui/stamp/stamp_designer_form.h"
#include "ui/stamp/stamp_pickers.h"
#include "ui/stamp/stamp_receipt.h"
#include "ui/stamp/stamp_section.h"
#include "ui/stamp/stamp_texts.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Signs two worlds in to one new account, each over a folder of its own, so a stamp the second
// world shows can only have come through the backend. GoogleTest builds the fixture anew for each
// test, and the account with it.
class StampTwoDevicesTest : public BackendClientTest {
protected:
  void SetUp() override {
    BackendClientTest::SetUp();
    // The account has to exist before either device starts, since signedInDevice only logs in
    // through the home page's form.
    runTask(newClient(QStringLiteral("sign-up"))->auth().signUp(email, password));
    first = signedInDevice(firstFolder);
    second = signedInDevice(secondFolder);
  }

  // Problems are reported with EXPECT because ASSERT cannot be used in a function that returns a
  // value; the world comes back even when its login failed.
  std::unique_ptr<ShellTestWorld> signedInDevice(QTemporaryDir& folder) {
    auto world = std::make_unique<ShellTestWorld>(folder.path(), QUrl(backend().url),
                                                  QString::fromUtf8(backend().anonKey));
    HomePage* home = world->start();
    EXPECT_NE(home, nullptr);
    if (home == nullptr) return world;
    home->findChild<QLineEdit*>(QStringLiteral("loginEmail"))->setText(email);
    home->findChild<QLineEdit*>(QStringLiteral("loginPassword"))->setText(password);
    home->findChild<QAbstractButton*>(QStringLiteral("logInButton"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !world->loginOverlayShown(); }, 30000));
    // The overlay can be gone before the owner's uid is known. storedNames builds its folder from
    // that uid and would list the folder of an empty owner without this second wait.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !world->services.state.scopeOwnerUid.value_or(QString()).isEmpty(); }, 30000));
    return world;
  }

  // The stamp card of the settings page, opened from home's Settings button.
  static StampSection* stampCard(ShellTestWorld& world) {
    auto* button = world.home()->findChild<QAbstractButton*>(QStringLiteral("settingsButton"));
    EXPECT_NE(button, nullptr);
    if (button == nullptr) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return world.root->findChild<SettingsPage*>() != nullptr; }, 10000));
    auto* page = world.root->findChild<SettingsPage*>();
    // The page may sit inside a wrapper that is still loading, so the card is read after the
    // wrapper has finished. With another widget on top there is nothing to wait for.
    if (auto* wrapper = qobject_cast<FirstLoadWrapper*>(world.top())) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !wrapper->isLoading(); }, 10000));
    }
    return page != nullptr ? qobject_cast<StampSection*>(page->stamp()) : nullptr;
  }

  // Designs a stamp in `ink` on `world`'s card and saves it; waits for the save to end.
  static void designAndSave(ShellTestWorld& world, StampSection* card, int ink) {
    // The answer is queued before the button is clicked, because it runs when the designer opens.
    // An ASSERT that fails inside it leaves only this lambda, not designAndSave.
    world.dialogs.answerNext([ink](QDialog& dialog) {
      auto* designer = qobject_cast<StampDesigner*>(&dialog);
      ASSERT_NE(designer, nullptr);
      QTest::mouseClick(designer->form()->quickWords().first(), Qt::LeftButton);
      QTest::mouseClick(designer->form()->swatches().at(ink), Qt::LeftButton);
      QTest::mouseClick(designer->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(card->createButton(), Qt::LeftButton);
    // The save counts as ended when the queued answer is used up, the card is idle and its
    // designer is gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.dialogs.pending() == 0 && !card->isBusy() && card->designer() == nullptr; }, 30000));
    // Clean-ups outlast the save itself. Without this wait storedNames could still list an object
    // that is about to be removed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return world.services.stamps.cleanupsRunning() == 0; }, 30000));
  }

  static QStringList storedNames(ShellTestWorld& world) {
    const QString owner = world.services.state.scopeOwnerUid.value_or(QString());
    const QJsonArray listed =
        runTask(world.services.backend.storage().list(StampStorage::kBucket, StampStorage::folder(owner)));
    QStringList names;
    for (const QJsonValue& entry : listed) names.append(entry.toObject().value(QStringLiteral("name")).toString());
    // Sorted, so the comparisons do not depend on the order in which the backend lists the folder.
    names.sort();
    return names;
  }

  static QString stampUrl(ShellTestWorld& world) {
    return world.services.state.stampImageNotifier.value().value_or(QString());
  }

  // The folders are declared before the worlds and so destroyed after them: a world's folder
  // exists for as long as the world does.
  QTemporaryDir firstFolder;
  QTemporaryDir secondFolder;
  const QString email = uniqueEmail();
  const QString password = QStringLiteral("owner-pass-word");
  std::unique_ptr<ShellTestWorld> first;
  std::unique_ptr<ShellTestWorld> second;
};

TEST_F(StampTwoDevicesTest, AStampSavedOnOneDeviceIsUploadedAndFetchedByTheOther) {
  ASSERT_TRUE(first && second);
  StampSection* card = stampCard(*first);
  ASSERT_NE(card, nullptr);
  designAndSave(*first, card, 2);
  EXPECT_EQ(first->snack(), StampTexts::kSavedToCloud);
  const QString blueUrl = stampUrl(*first);
  EXPECT_TRUE(blueUrl.startsWith(backend().url)) << blueUrl.toStdString();
  EXPECT_EQ(first->services.state.settings.cloudStampUrl(), blueUrl);

  // A second save replaces the first: the owner's folder holds the newest object alone.
  designAndSave(*first, card, 0);
  const QString redUrl = stampUrl(*first);
  // The second device is compared with this address later, which would prove nothing about the
  // newest save if both saves had the same one.
  ASSERT_NE(redUrl, blueUrl);
  // The object's name is what follows the last slash: an address ending in "/stamp_3000_c.png"
  // gives "stamp_3000_c.png".
  const QString redName = redUrl.mid(redUrl.lastIndexOf(QLatin1Char('/')) + 1);
  EXPECT_EQ(storedNames(*first), QStringList{redName});

  // The second device takes the settings row and fetches the stamp from the address in it.
  runTask(second->services.cloudSettings.refreshSettingsFromCloudIfStale(std::chrono::milliseconds(0)));
  EXPECT_EQ(stampUrl(*second), redUrl);
  QWidget receiptOwner;
  const QImage fetched = runTask(fetchedStamp(stampUrl(*second), &receiptOwner));
  ASSERT_FALSE(fetched.isNull());
  EXPECT_EQ(fetched.size(), QSize(1024, 1024));

  // And prints it on its receipts.
  SaleReceiptInput input = stampReceiptInput(second->services.state);
  EXPECT_TRUE(input.hasStamp);
  input.stamp = fetched;
  const QImage receipt = renderStampReceipt(input);
  // The same receipt without the stamp gives the baseline, so red that the receipt has anyway does
  // not count. With 40 red pixels in the plain one, the stamped one needs more than 540.
  SaleReceiptInput plain = input;
  plain.hasStamp = false;
  plain.stamp = QImage();
  EXPECT_GT(redInkPixels(receipt), redInkPixels(renderStampReceipt(plain)) + 500);
  const QString build = qEnvironmentVariable("MEROVANE_BUILD_DIR");
  if (!build.isEmpty()) {
    QDir().mkpath(build + QStringLiteral("/screenshots/stamp"));
    const QString jpeg = build + QStringLiteral("/screenshots/stamp/receipt_second_device.jpg");
    writeFileReplacing(jpeg, encodeJpeg(receipt));
    // The PNG is made from the JPEG read back from disk, so it shows the picture as compressed.
    QImage(jpeg).save(build + QStringLiteral("/screenshots/stamp/receipt_second_device_jpeg.png"));
  }
}

// A clean-up that reaches the backend after a later save must leave that save's object.
TEST_F(StampTwoDevicesTest, AnEarlierSavesCleanUpLeavesALaterSavesObject) {
  ASSERT_TRUE(first);
  const QString owner = first->services.state.scopeOwnerUid.value_or(QString());
  StorageClient& storage = first->services.backend.storage();
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  // The two numbers become part of the object's name, the second in hexadecimal: 2000 and 0xb give
  // "stamp_2000_b.png".
  const QString older = StampStorage::objectPath(owner, 1000, 0xa, QStringLiteral("png"));
  const QString earlier = StampStorage::objectPath(owner, 2000, 0xb, QStringLiteral("png"));
  const QString later = StampStorage::objectPath(owner, 3000, 0xc, QStringLiteral("png"));
  for (const QString& path : {older, earlier, later})
    runTask(storage.upload(StampStorage::kBucket, path, png, QStringLiteral("image/png"), true));

  // All three objects are stored before the clean-up of the middle save starts, as if it had been
  // delayed past the later save. It may remove 1000, must keep its own 2000, and must leave 3000
  // although that is not the object it was told to keep.
  runTask(StampSaver::cleanupOldStamps(&storage, owner, earlier));
  EXPECT_EQ(storedNames(*first), QStringList({QStringLiteral("stamp_2000_b.png"), QStringLiteral("stamp_3000_c.png")}));
}

}  // namespace
