/*
 * Takes one image through upload, listing, overwrite, public download and removal, each step
 * relying on the object the previous one left.
 */
#include "backend_test_support.h"

#include "remote/backend_exception.h"

namespace {

using StorageTest = BackendClientTest;

QStringList namesOf(const QJsonArray& objects) {
  QStringList names;
  for (const QJsonValue& object : objects) names.append(object.toObject().value("name").toString());
  return names;
}

TEST_F(StorageTest, UploadListReadAndRemove) {
  auto client = newClient("owner");
  const QString owner = signUpAndIn(*client, uniqueEmail(), QStringLiteral("pass-word-11"));
  // The length is given explicitly: 8 signature bytes and 12 of text make 20.
  const QByteArray image("\x89PNG\r\n\x1a\n-stamp-bytes", 20);
  const QString folder = owner + "/stamps";
  // The space in the name means the path has to survive being put into a URL.
  const QString path = folder + "/stamp 1.png";

  runTask(client->storage().upload("stamps", path, image, "image/png"));
  EXPECT_TRUE(namesOf(runTask(client->storage().list("stamps", folder))).contains("stamp 1.png"));

  // Uploading over an existing object needs the upsert flag.
  const QByteArray newer("\x89PNG\r\n\x1a\n-newer", 14);
  EXPECT_THROW(runTask(client->storage().upload("stamps", path, newer, "image/png")), BackendException);
  runTask(client->storage().upload("stamps", path, newer, "image/png", true));

  const QString publicUrl = client->storage().publicUrl("stamps", path);
  // Comparing the bytes shows that the overwrite replaced the content and was not merely accepted.
  EXPECT_EQ(runTask(client->downloader().fetch(QUrl(publicUrl))), newer);

  runTask(client->storage().remove("stamps", {path}));
  EXPECT_FALSE(namesOf(runTask(client->storage().list("stamps", folder))).contains("stamp 1.png"));
  // The address obtained before the removal must stop working, not only the listing entry.
  EXPECT_THROW(runTask(client->downloader().fetch(QUrl(publicUrl))), BackendException);
}

}  // namespace
