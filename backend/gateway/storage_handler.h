#pragma once

#include "http_message.h"
#include "http_server.h"
#include "pg_connection.h"
#include "request_identity.h"

#include <QString>

// /storage/v1: upload, list by prefix, remove by names, public download. Metadata rows in
// storage.objects are written under the caller's role (row-level security decides who may
// write where); the bytes live in <data dir>/storage/<bucket>/<name>.
//
// An upload is checked in full (key, caller, name, content type, permission, size) from its
// head alone; only then is its body streamed to a file outside the buckets, which is renamed
// into place once the metadata row is written. A refused upload reads no body and leaves
// nothing behind.
class StorageHandler {
public:
  StorageHandler(PgConnection& db, QByteArray jwtSecret, QString dataDirectory)
      : db_(db), jwtSecret_(std::move(jwtSecret)), dataDirectory_(std::move(dataDirectory)) {}

  // path: what follows "/storage/v1/".
  BodyAdmission admit(const HttpRequest& head, const QString& path);
  HttpReply handle(const HttpRequest& request, const QString& path);

private:
  struct Route {
    enum Kind { Upload, List, Remove, Download, Unknown } kind = Unknown;
    QString bucket;
    QString name;
    bool overwrite = false;
  };
  static Route route(const HttpRequest& request, const QString& path);

  BodyAdmission admitUpload(const HttpRequest& head, const Route& route);
  HttpReply upload(const HttpRequest& request, const Route& route);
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
