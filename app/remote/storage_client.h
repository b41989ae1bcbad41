#pragma once

#include "async/task.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <functional>

class BackendTransport;

// Object storage of the hosted backend: upload, list, remove and public addresses of objects in
// a bucket. Object paths are "folder/…/name"; each part is percent-encoded on the way, and a path
// with an empty, "." or ".." part is refused (AppError), so no path can reach another bucket or
// endpoint.
class StorageClient {
public:
  StorageClient(BackendTransport& transport, std::function<Task<QString>()> bearer);

  // Stores `data` at `path`; `upsert` replaces an existing object. Returns the stored key.
  Task<QString> upload(QString bucket, QString path, QByteArray data, QString contentType, bool upsert = false);
  // The objects directly under `prefix` (a folder, "" for the bucket's top), as the backend
  // lists them: objects with at least "name".
  Task<QJsonArray> list(QString bucket, QString prefix = {});
  // Removes the objects at `paths`; returns the removed objects.
  Task<QJsonArray> remove(QString bucket, QStringList paths);
  // The address from which anyone can read an object of a public bucket (no request is made).
  QString publicUrl(const QString& bucket, const QString& path) const;

  // "a/b c" -> "a/b%20c"; throws AppError for an unusable path.
  static QString encodePath(const QString& path);

private:
  BackendTransport& transport_;
  std::function<Task<QString>()> bearer_;
};
