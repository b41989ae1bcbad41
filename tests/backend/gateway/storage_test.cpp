#include "gateway_test_client.h"

#include <gtest/gtest.h>

namespace {

QStringList names(const HttpAnswer& answer) {
  QStringList out;
  for (const QJsonValue v : answer.array()) out.append(v.toObject().value("name").toString());
  return out;
}

HttpAnswer upload(const Owner& owner, const QString& name, const QByteArray& bytes, const Headers& extra = {}) {
  Headers headers{{"Content-Type", "image/png"}};
  headers += extra;
  return call("POST", "/storage/v1/object/stamps/" + name, owner.accessToken, bytes, headers);
}

HttpAnswer list(const Owner& owner, const QString& prefix) {
  return call("POST", "/storage/v1/object/list/stamps", owner.accessToken,
              QJsonDocument(QJsonObject{{"prefix", prefix}, {"limit", 100}, {"offset", 0},
                                        {"sortBy", QJsonObject{{"column", "name"}, {"order", "asc"}}}}).toJson());
}

TEST(GatewayStorage, UploadListDownloadAndRemoveStamps) {
  const Owner owner = signUpOwner();
  const QString folder = owner.uid + "/stamps";
  HttpAnswer answer = upload(owner, folder + "/stamp_1_ab.png", "first image");
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(answer.object().value("Key").toString(), "stamps/" + folder + "/stamp_1_ab.png");
  ASSERT_EQ(upload(owner, folder + "/stamp_2_cd.png", "second image").status, 200);

  answer = upload(owner, folder + "/stamp_1_ab.png", "again");
  EXPECT_EQ(answer.status, 409) << "an existing object is replaced only with x-upsert";
  ASSERT_EQ(upload(owner, folder + "/stamp_1_ab.png", "replaced", {{"x-upsert", "true"}}).status, 200);

  answer = list(owner, folder);
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(names(answer), (QStringList{"stamp_1_ab.png", "stamp_2_cd.png"}));
  const QJsonObject metadata = answer.array()[0].toObject().value("metadata").toObject();
  EXPECT_EQ(metadata.value("size").toInt(), 8);
  EXPECT_EQ(metadata.value("mimetype").toString(), "image/png");
  EXPECT_EQ(names(list(owner, owner.uid)), QStringList{"stamps"}) << "sub-folders are listed as folders";

  answer = call("GET", "/storage/v1/object/public/stamps/" + folder + "/stamp_1_ab.png", {});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "replaced");

  answer = call("DELETE", "/storage/v1/object/stamps", owner.accessToken,
                QJsonDocument(QJsonObject{{"prefixes", QJsonArray{folder + "/stamp_1_ab.png", folder + "/missing.png"}}}).toJson());
  ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
  EXPECT_EQ(names(answer), QStringList{folder + "/stamp_1_ab.png"});
  EXPECT_EQ(names(list(owner, folder)), QStringList{"stamp_2_cd.png"});
  EXPECT_EQ(call("GET", "/storage/v1/object/public/stamps/" + folder + "/stamp_1_ab.png", {}).status, 404);
}

TEST(GatewayStorage, PathsThatLeaveTheBucketAreRefused) {
  const Owner owner = signUpOwner();
  const QByteArray folder = "/storage/v1/object/stamps/" + owner.uid.toUtf8() + "/stamps/";
  const QList<QByteArray> uploads = {
      folder + "../../../escape.png", folder + "%2e%2e/%2e%2e/%2e%2e/escape.png", folder + "..%2F..%2Fescape.png",
      folder + "a%5Cb.png", folder + "a%00b.png", folder + "a//b.png", folder + "./a.png", folder,
      "/storage/v1/object/stamps//etc/passwd", "/storage/v1/object/../stamps/" + owner.uid.toUtf8() + "/stamps/x.png",
  };
  for (const QByteArray& path : uploads)
    EXPECT_EQ(rawStatus("POST", path, owner.accessToken, "x"), 400) << path.toStdString();
  for (const QByteArray& path : {QByteArray("/storage/v1/object/public/stamps/../../jwt_secret"),
                                 QByteArray("/storage/v1/object/public/stamps/%2e%2e/%2e%2e/%2e%2e/jwt_secret"),
                                 QByteArray("/storage/v1/object/public/../jwt_secret")})
    EXPECT_EQ(rawStatus("GET", path, {}), 400) << path.toStdString();
  const QByteArray removal = QJsonDocument(QJsonObject{{"prefixes", QJsonArray{owner.uid + "/stamps/../../x"}}}).toJson();
  EXPECT_EQ(rawStatus("DELETE", "/storage/v1/object/stamps", owner.accessToken, removal), 400);
  EXPECT_EQ(names(list(owner, owner.uid)).size(), 0) << "nothing was stored";
}

TEST(GatewayStorage, AnOwnerWritesOnlyInItsOwnFolder) {
  const Owner owner = signUpOwner();
  const Owner other = signUpOwner();
  ASSERT_EQ(upload(owner, owner.uid + "/stamps/mine.png", "mine").status, 200);
  EXPECT_EQ(upload(other, owner.uid + "/stamps/theirs.png", "x").status, 403);
  EXPECT_EQ(upload(other, owner.uid + "/stamps/mine.png", "x", {{"x-upsert", "true"}}).status, 403);
  const HttpAnswer removal = call("DELETE", "/storage/v1/object/stamps", other.accessToken,
                                  QJsonDocument(QJsonObject{{"prefixes", QJsonArray{owner.uid + "/stamps/mine.png"}}}).toJson());
  EXPECT_EQ(removal.array().size(), 0);
  EXPECT_EQ(call("GET", "/storage/v1/object/public/stamps/" + owner.uid + "/stamps/mine.png", {}).body, "mine");
  EXPECT_EQ(call("POST", "/storage/v1/object/stamps/" + owner.uid + "/stamps/x.png", "bad.token.here", "x").status, 401);
}

TEST(GatewayStorage, ReleaseFilesArePublished) {
  HttpAnswer answer = call("GET", "/storage/v1/object/public/releases/version.json", {});
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, publishedManifest());
  answer = call("GET", "/storage/v1/object/public/releases/fonts/jameel-noori-nastaleeq.ttf", {});
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body.size(), 1000);
  EXPECT_EQ(call("GET", "/storage/v1/object/public/releases/missing.json", {}).status, 404);
}

}  // namespace
