/*
 * Checks how an update manifest is read and judged. UpdateInfo::fromMap turns a JSON object into a
 * record, using defaults for absent keys and the platform's own values before the shared ones; the
 * record then answers whether it is newer than, or forced for, an installed version. offeredUpdate
 * starts from raw bytes and adds conditions on the address, hash and size. Both give an empty
 * optional for input they reject.
 */
#include "remote/update/update_info.h"
#include "remote/update/update_offer.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Scheme, host and port all matter: the offer cases below accept plain http for this origin alone.
const QUrl kBackend(QStringLiteral("http://127.0.0.1:54321"));
// Just a well-formed checksum of 64 hexadecimal digits; no file is hashed in these tests.
const QString kHash = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");

// Text that is not a JSON object would come out as an empty object, which fromMap accepts, so a
// typo in a case shows up as default values.
QJsonObject parsed(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(UpdateInfo, ComparesTheFirstThreeVersionNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // Parts compare as numbers, so 1.10.0 is above 1.9.9. A missing part counts as 0, and so does
  // one that is not purely digits: "3-beta" makes 1.2.3-beta equal to 1.2.0. A fourth part is
  // ignored.
  const Case cases[] = {
      {"1.10.0", "1.9.9", 1},  {"1.9.9", "1.10.0", -1}, {"1.2", "1.2.0", 0},     {"1.2.3-beta", "1.2.0", 0},
      {"1.2.3.9", "1.2.3", 0}, {"", "0.0.0", 0},        {"2.0.0", "10.0.0", -1}, {"1.2.x", "1.2.0", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UpdateInfo::compareSemantic(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order)
        << c.a << " vs " << c.b;
}

TEST(UpdateInfo, NewerByVersionOrByBuildOfTheSameVersion) {
  struct Case {
    const char* offered;
    int offeredBuild;
    const char* installed;
    int installedBuild;
    bool newer;
  };
  // The version decides first, and the build counts only between equal versions: 1.2.2 with build
  // 99 is not newer than 1.2.3 with build 1. An installed build of 0 means unknown and blocks the
  // build comparison.
  const Case cases[] = {
      {"1.2.3", 8, "1.2.3", 7, true},   // same version, higher build
      {"1.2.3", 8, "1.2.3", 0, false},  // an unknown installed build is never older
      {"1.2.3", 7, "1.2.3", 7, false},  {"1.2.3", 6, "1.2.3", 7, false},
      {"1.2.4", 0, "1.2.3", 7, true},  // a newer version regardless of builds
      {"1.2.4", 0, "1.2.3", 99, true},  {"1.10.0", 0, "1.9.9", 5, true},
      {"1.2.2", 99, "1.2.3", 1, false},
  };
  for (const Case& c : cases) {
    // Fields not named here keep their defaults, so the result rests on version and build alone.
    const UpdateInfo info{.version = QString::fromLatin1(c.offered), .buildNumber = c.offeredBuild};
    EXPECT_EQ(info.isNewerThan(QString::fromLatin1(c.installed), c.installedBuild), c.newer)
        << c.offered << "+" << c.offeredBuild << " over " << c.installed << "+" << c.installedBuild;
  }
}

TEST(UpdateInfo, ForcedWhenMandatoryOrBelowTheMinimumVersion) {
  struct Case {
    bool mandatory;
    std::optional<QString> minimum;
    const char* installed;
    bool below;
    bool forced;
  };
  // An update is forced when it is mandatory or the installed version is below the minimum. Being
  // equal to the minimum is enough to pass, and a blank minimum counts as none.
  const Case cases[] = {
      {false, std::nullopt, "1.0.0", false, false},
      {true, std::nullopt, "1.0.0", false, true},
      {false, QStringLiteral("1.5.0"), "1.4.9", true, true},
      {false, QStringLiteral("1.5.0"), "1.5.0", false, false},
      {false, QStringLiteral("   "), "0.0.1", false, false},
      {false, QStringLiteral("0.0.1"), "", true, true},  // a version not yet known counts as 0.0.0
  };
  for (const Case& c : cases) {
    const UpdateInfo info{.mandatory = c.mandatory, .minSupportedVersion = c.minimum};
    EXPECT_EQ(info.isBelowMinSupported(QString::fromLatin1(c.installed)), c.below) << c.installed;
    EXPECT_EQ(info.isForcedFor(QString::fromLatin1(c.installed)), c.forced) << c.installed;
  }
}

TEST(UpdateInfo, ReadsTheManifestWithItsDefaults) {
  // An empty manifest is still readable. Its size is -1 rather than 0, which keeps "not stated"
  // apart from a stated size of zero.
  const std::optional<UpdateInfo> empty = UpdateInfo::fromMap({}, UpdatePlatform::Linux);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->version, QStringLiteral("0.0.0"));
  EXPECT_EQ(empty->buildNumber, 0);
  EXPECT_EQ(empty->downloadUrl, QString());
  EXPECT_FALSE(empty->releaseNotes);
  EXPECT_FALSE(empty->mandatory);
  EXPECT_FALSE(empty->minSupportedVersion);
  EXPECT_EQ(empty->size, -1);

  struct BuildCase {
    const char* json;
    int build;
  };
  // A build number that can't be read as a whole number becomes 0 and does not spoil the manifest;
  // 5.5 is not rounded.
  const BuildCase builds[] = {
      // Qt reads the number 12.0 as 12: its JSON reader keeps no difference between the two.
      {R"({"buildNumber": "12"})", 12}, {R"({"buildNumber": 12})", 12},   {R"({"buildNumber": 12.0})", 12},
      {R"({"buildNumber": 5.5})", 0},   {R"({"buildNumber": "12a"})", 0}, {R"({"buildNumber": true})", 0},
      {R"({"buildNumber": null})", 0},
  };
  for (const BuildCase& c : builds) {
    const std::optional<UpdateInfo> info = UpdateInfo::fromMap(parsed(c.json), UpdatePlatform::Linux);
    ASSERT_TRUE(info) << c.json;
    EXPECT_EQ(info->buildNumber, c.build) << c.json;
  }

  // Unlike the build number, a text or flag field of the wrong type rejects the whole manifest,
  // even when the field is optional.
  for (const char* unusable : {R"({"version": 2})", R"({"mandatory": "yes"})", R"({"releaseNotes": []})",
                               R"({"downloadUrl": 5})", R"({"minSupportedVersion": 1})", R"({"downloadUrlLinux": {}})"})
    EXPECT_FALSE(UpdateInfo::fromMap(parsed(unusable), UpdatePlatform::Linux)) << unusable;
}

TEST(UpdateInfo, PicksThePlatformsAddressAndChecksumBeforeTheSharedOnes) {
  // Linux has its own address, checksum and size, the last given as text and still read as 20.
  // Windows has a null address and no other keys of its own, so it takes all three shared values.
  const QJsonObject manifest = parsed(R"({
    "downloadUrl": "https://x/shared", "downloadUrlWindows": null, "downloadUrlLinux": "https://x/forLinux.deb",
    "sha256": "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "size": 10,
    "sha256Linux": "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", "sizeLinux": "20"})");
  const std::optional<UpdateInfo> forLinux = UpdateInfo::fromMap(manifest, UpdatePlatform::Linux);
  const std::optional<UpdateInfo> forWindows = UpdateInfo::fromMap(manifest, UpdatePlatform::Windows);
  ASSERT_TRUE(forLinux && forWindows);
  EXPECT_EQ(forLinux->downloadUrl, QStringLiteral("https://x/forLinux.deb"));
  EXPECT_EQ(forLinux->sha256, QString(64, QLatin1Char('b')));
  EXPECT_EQ(forLinux->size, 20);
  EXPECT_EQ(forWindows->downloadUrl, QStringLiteral("https://x/shared"));  // null falls back
  EXPECT_EQ(forWindows->sha256, QString(64, QLatin1Char('a')));            // read as lower case
  EXPECT_EQ(forWindows->size, 10);
}

TEST(UpdateOffer, OffersOnlyAVerifiableUpdateFromATrustedAddress) {
  struct Case {
    const char* name;
    QString json;
    bool offered;
  };
  // The second argument is appended inside the object, so it has to start with its own comma.
  // Giving both texts to one arg() call fills them in a single pass, so a "%" sequence in the
  // address is not taken for a placeholder.
  const auto manifest = [](const QString& url, const QString& extra) {
    return QStringLiteral(R"({"version": "2.0.0", "downloadUrl": "%1" %2})").arg(url, extra);
  };
  // Hash and size together make a manifest complete, so the address cases that use this text
  // differ in the address alone.
  const QString verified = QStringLiteral(R"(, "sha256": "%1", "size": 4)").arg(kHash);
  // The address must be https, or share the backend's origin: port 54321 passes and 8080 on the
  // same host does not. Spaces around it are tolerated, credentials inside it are not. The hash
  // must have its full length and the size must be above zero.
  const Case cases[] = {
      {"https anywhere", manifest(QStringLiteral("https://cdn.example.com/m.deb"), verified), true},
      {"the backend's own origin", manifest(QStringLiteral("http://127.0.0.1:54321/storage/m.deb"), verified), true},
      {"padded address", manifest(QStringLiteral("  https://cdn.example.com/m.deb "), verified), true},
      {"plain http elsewhere", manifest(QStringLiteral("http://cdn.example.com/m.deb"), verified), false},
      {"backend host, other port", manifest(QStringLiteral("http://127.0.0.1:8080/m.deb"), verified), false},
      {"file address", manifest(QStringLiteral("file:///tmp/m.deb"), verified), false},
      {"credentials in the address", manifest(QStringLiteral("https://u:p@cdn.example.com/m.deb"), verified), false},
      {"blank address", manifest(QStringLiteral("  "), verified), false},
      {"no hash", manifest(QStringLiteral("https://cdn.example.com/m.deb"), QStringLiteral(R"(, "size": 4)")), false},
      {"short hash",
       manifest(QStringLiteral("https://cdn.example.com/m.deb"), QStringLiteral(R"(, "sha256": "abc", "size": 4)")),
       false},
      {"no size",
       manifest(QStringLiteral("https://cdn.example.com/m.deb"), QStringLiteral(R"(, "sha256": "%1")").arg(kHash)),
       false},
      {"zero size",
       manifest(QStringLiteral("https://cdn.example.com/m.deb"),
                QStringLiteral(R"(, "sha256": "%1", "size": 0)").arg(kHash)),
       false},
      {"not an object", QStringLiteral(R"(["https://cdn.example.com/m.deb"])"), false},
      {"not JSON", QStringLiteral("<html>404</html>"), false},
  };
  // Only the presence of an offer is compared. Input that is not JSON, or not an object, must give
  // none rather than throw.
  for (const Case& c : cases)
    EXPECT_EQ(offeredUpdate(c.json.toUtf8(), kBackend, UpdatePlatform::Linux).has_value(), c.offered) << c.name;
}

TEST(UpdateOffer, WindowsFallsBackToTheSharedAddressOnlyWhenItsOwnIsMissing) {
  const QString hash = QStringLiteral(R"("sha256": "%1", "size": 4)").arg(kHash);
  // A null address counts as missing, so the shared one is used. The manifest names no version and
  // is offered all the same: offeredUpdate is given no installed version to compare with.
  const QString shared =
      QStringLiteral(R"({"downloadUrl": "https://x/m.msix", "downloadUrlWindows": null, %1})").arg(hash);
  const QString neither = QStringLiteral(R"({"downloadUrlWindows": null, %1})").arg(hash);
  const std::optional<UpdateInfo> info = offeredUpdate(shared.toUtf8(), kBackend, UpdatePlatform::Windows);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->downloadUrl, QStringLiteral("https://x/m.msix"));
  // With no shared address either there is nothing to download, so a valid hash and size do not
  // make an offer.
  EXPECT_FALSE(offeredUpdate(neither.toUtf8(), kBackend, UpdatePlatform::Windows));
}

}  // namespace
