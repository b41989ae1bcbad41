/*
 * Turns uploads, listings and removals of stored objects into HTTP requests and reads the JSON
 * answers. Each request encodes its address first, then awaits a bearer token, then goes out
 * through the shared transport, so an unusable path throws before a token is asked for. The
 * transport is held by reference and used again after those waits, so both it and the client must
 * outlive a running task.
 */
#include "remote/storage_client.h"

#include "base/errors.h"
#include "remote/backend_transport.h"

#include <QJsonDocument>
#include <QJsonObject>

StorageClient::StorageClient(BackendTransport& transport, std::function<Task<QString>()> bearer)
    : transport_(transport), bearer_(std::move(bearer)) {}

// The split keeps empty parts, so "/a", "a/", "a//b" and an empty path are all refused. Bucket
// names pass through here too.
QString StorageClient::encodePath(const QString& path) {
  const QStringList parts = path.split(QLatin1Char('/'));
  QStringList encoded;
  for (const QString& part : parts) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
      throw AppError(QStringLiteral("Invalid storage path: ") + path);
    encoded.append(BackendTransport::encodeSegment(part));
  }
  return encoded.join(QLatin1Char('/'));
}

Task<QString> StorageClient::upload(QString bucket, QString path, QByteArray data, QString contentType, bool upsert) {
  const QUrl url =
      transport_.url(QStringLiteral("/storage/v1/object/") + encodePath(bucket) + QLatin1Char('/') + encodePath(path));
  QNetworkRequest request = transport_.request(url, co_await bearer_(), contentType.toUtf8());
  // The header is sent either way, so the choice is explicit in each request.
  request.setRawHeader("x-upsert", upsert ? "true" : "false");
  const QByteArray answer = co_await transport_.send("POST", request, data);
  // An answer that is not an object reads as an empty one, and the key is then rebuilt from the
  // unencoded names: bucket "docs" and path "a/b c" give "docs/a/b c".
  const QJsonValue key =
      parseJsonAnswer(answer, QStringLiteral("storage upload")).toObject().value(QLatin1String("Key"));
  co_return key.isString() ? key.toString() : bucket + QLatin1Char('/') + path;
}

Task<QJsonArray> StorageClient::list(QString bucket, QString prefix) {
  const QUrl url = transport_.url(QStringLiteral("/storage/v1/object/list/") + encodePath(bucket));
  // The prefix travels in the JSON body, so it needs no encoding and may be empty.
  const QJsonObject body{{QStringLiteral("prefix"), prefix}};
  const QByteArray answer = co_await transport_.send("POST", transport_.request(url, co_await bearer_()),
                                                     QJsonDocument(body).toJson(QJsonDocument::Compact));
  const QJsonValue listed = parseJsonAnswer(answer, QStringLiteral("storage list"));
  // Throwing here keeps an unexpected answer from passing for an empty folder.
  if (!listed.isArray()) throw AppError(QStringLiteral("Storage list: the answer is not a list"));
  co_return listed.toArray();
}

Task<QJsonArray> StorageClient::remove(QString bucket, QStringList paths) {
  // Only the check matters: the encoded text is dropped and the body carries the paths as given.
  // One bad path stops the whole removal.
  for (const QString& path : paths) encodePath(path);  // refuses unusable paths before sending
  const QUrl url = transport_.url(QStringLiteral("/storage/v1/object/") + encodePath(bucket));
  const QJsonObject body{{QStringLiteral("prefixes"), QJsonArray::fromStringList(paths)}};
  const QByteArray answer = co_await transport_.send("DELETE", transport_.request(url, co_await bearer_()),
                                                     QJsonDocument(body).toJson(QJsonDocument::Compact));
  co_return parseJsonAnswer(answer, QStringLiteral("storage remove")).toArray();
}

QString StorageClient::publicUrl(const QString& bucket, const QString& path) const {
  return transport_
      .url(QStringLiteral("/storage/v1/object/public/") + encodePath(bucket) + QLatin1Char('/') + encodePath(path))
      .toString(QUrl::FullyEncoded);
}
