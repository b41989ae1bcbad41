#pragma once

#include "http_message.h"
#include "pg_connection.h"
#include "request_identity.h"

#include <QString>

// /storage/v1: upload, list by prefix, remove by names, public download. Metadata rows in
// storage.objects are written under the caller's role (row-level security decides who may
// write where); the bytes live in <data dir>/storage/<bucket>/<name>.
class StorageHandler {
 public:
  StorageHandler(PgConnection& db, QByteArray jwtSecret, QString dataDirectory)
      : db_(db), jwtSecret_(std::move(jwtSecret)), dataDirectory_(std::move(dataDirectory)) {}

  // path: what follows "/storage/v1/".
  HttpReply handle(const HttpRequest& request, const QString& path);

 private:
  HttpReply upload(const HttpRequest& request, const QString& bucket, const QString& name, bool overwrite);
  HttpReply list(const HttpRequest& request, const QString& bucket);
  HttpReply remove(const HttpRequest& request, const QString& bucket);
  HttpReply download(const QString& bucket, const QString& name);

  RequestIdentity caller(const HttpRequest& request) const;
  bool bucketExists(const QString& bucket);
  QString filePath(const QString& bucket, const QString& name) const;

  PgConnection& db_;
  QByteArray jwtSecret_;
  QString dataDirectory_;
};
