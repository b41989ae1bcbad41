#include "storage_handler.h"

#include "api_error.h"
#include "request_transaction.h"
#include "storage_listing.h"
#include "storage_path.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// The hosted storage service's error body.
class StorageError : public std::exception {
 public:
  StorageError(int status, QString error, QString message)
      : status_(status), error_(std::move(error)), message_(std::move(message)) {}
  HttpReply reply() const {
    return jsonReply(status_, QJsonObject{{"statusCode", QString::number(status_)}, {"error", error_}, {"message", message_}});
  }

 private:
  int status_;
  QString error_;
  QString message_;
};

void checkName(const QString& bucket, const QString& name) {
  const QString bucketProblem = bucketIdProblem(bucket);
  if (!bucketProblem.isEmpty()) throw StorageError(400, "Invalid bucket", bucketProblem);
  const QString nameProblem = objectNameProblem(name);
  if (!nameProblem.isEmpty()) throw StorageError(400, "Invalid key", nameProblem);
}

QJsonObject bodyObject(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  if (!doc.isObject()) throw StorageError(400, "Invalid request", "the body must be a JSON object");
  return doc.object();
}

QString afterFirstSlash(const QString& text, QString* head) {
  const qsizetype slash = text.indexOf('/');
  *head = slash < 0 ? text : text.left(slash);
  return slash < 0 ? QString() : text.mid(slash + 1);
}

}  // namespace

HttpReply StorageHandler::handle(const HttpRequest& request, const QString& path) {
  try {
    if (!path.startsWith("object/")) throw StorageError(404, "not_found", "Unknown storage path");
    const QString rest = path.mid(7);
    QString bucket;
    if (rest.startsWith("list/") && request.method == "POST") return list(request, rest.mid(5));
    if (rest.startsWith("public/") && request.method == "GET") {
      const QString name = afterFirstSlash(rest.mid(7), &bucket);
      return download(bucket, name);
    }
    const QString name = afterFirstSlash(rest, &bucket);
    if (request.method == "DELETE" && name.isEmpty()) return remove(request, bucket);
    if (request.method == "POST" || request.method == "PUT") {
      const bool overwrite = request.method == "PUT" || request.header("x-upsert").toLower() == "true";
      return upload(request, bucket, name, overwrite);
    }
    throw StorageError(405, "Method not allowed", "Unsupported storage request");
  } catch (const StorageError& e) {
    return e.reply();
  } catch (const ApiError& e) {
    if (e.status() == 409) return StorageError(409, "Duplicate", "The resource already exists").reply();
    if (e.status() == 401 || e.status() == 403)
      return StorageError(e.status(), "Unauthorized", e.message()).reply();
    return StorageError(e.status(), "Error", e.message()).reply();
  }
}

RequestIdentity StorageHandler::caller(const HttpRequest& request) const {
  return identityFromRequest(request, jwtSecret_);
}

bool StorageHandler::bucketExists(const QString& bucket) {
  return db_.exec("SELECT 1 FROM storage.buckets WHERE id = $1", {bucket.toUtf8()}).rowCount() == 1;
}

QString StorageHandler::filePath(const QString& bucket, const QString& name) const {
  return QDir(dataDirectory_).filePath("storage/" + bucket + "/" + name);
}

HttpReply StorageHandler::upload(const HttpRequest& request, const QString& bucket, const QString& name, bool overwrite) {
  const RequestIdentity identity = caller(request);
  checkName(bucket, name);
  if (!bucketExists(bucket)) throw StorageError(404, "Bucket not found", "Bucket not found");

  const QString path = filePath(bucket, name);
  if (!QDir().mkpath(QFileInfo(path).path())) throw StorageError(400, "Invalid key", "the object's folder cannot be created");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(request.body) != request.body.size())
    throw StorageError(500, "Internal", "the object could not be stored");

  QByteArray mimeType = request.header("content-type");
  if (mimeType.isEmpty()) mimeType = "application/octet-stream";
  const QJsonObject metadata{{"size", double(request.body.size())},
                             {"mimetype", QString::fromUtf8(mimeType)},
                             {"eTag", QString::fromLatin1(QCryptographicHash::hash(request.body, QCryptographicHash::Md5).toHex())},
                             {"cacheControl", "max-age=3600"},
                             {"lastModified", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                             {"contentLength", double(request.body.size())}};
  QByteArray sql = "INSERT INTO storage.objects (bucket_id, name, owner, metadata) VALUES ($1, $2, $3, $4::jsonb)";
  if (overwrite)
    sql += " ON CONFLICT (bucket_id, name) DO UPDATE SET owner = EXCLUDED.owner, metadata = EXCLUDED.metadata, updated_at = now()";
  sql += " RETURNING id::text";
  RequestTransaction tx(db_, identity);
  const PgResult row = tx.exec(sql, {bucket.toUtf8(), name.toUtf8(),
                                     identity.subject.isEmpty() ? PgParam() : PgParam(identity.subject.toUtf8()),
                                     QJsonDocument(metadata).toJson(QJsonDocument::Compact)});
  tx.commit();
  if (!file.commit()) throw StorageError(500, "Internal", "the object could not be stored");
  return jsonReply(200, QJsonObject{{"Key", bucket + "/" + name}, {"Id", row.text(0, 0)}});
}

HttpReply StorageHandler::list(const HttpRequest& request, const QString& bucket) {
  const RequestIdentity identity = caller(request);
  const QJsonObject body = bodyObject(request.body);
  const ListingOptions options = listingOptions(body);
  const QString problem = bucketIdProblem(bucket);
  if (!problem.isEmpty()) throw StorageError(400, "Invalid bucket", problem);
  if (!options.prefix.isEmpty()) {
    const QString prefixProblem = objectNameProblem(options.prefix);
    if (!prefixProblem.isEmpty()) throw StorageError(400, "Invalid prefix", prefixProblem);
  }
  if (!bucketExists(bucket)) throw StorageError(404, "Bucket not found", "Bucket not found");
  const QString folder = options.prefix.isEmpty() ? QString() : options.prefix + "/";
  RequestTransaction tx(db_, identity);
  const PgResult rows = tx.exec(
      "SELECT name, id::text, to_json(updated_at)#>>'{}', to_json(created_at)#>>'{}', metadata::text"
      " FROM storage.objects WHERE bucket_id = $1 AND left(name, length($2)) = $2",
      {bucket.toUtf8(), folder.toUtf8()});
  tx.commit();
  QList<StoredObject> objects;
  for (int r = 0; r < rows.rowCount(); ++r)
    objects.append({rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3), rows.value(r, 4)});
  return HttpReply::json(200, QJsonDocument(folderListing(objects, folder, options)).toJson(QJsonDocument::Compact));
}

HttpReply StorageHandler::remove(const HttpRequest& request, const QString& bucket) {
  const RequestIdentity identity = caller(request);
  const QJsonValue prefixes = bodyObject(request.body).value("prefixes");
  if (!prefixes.isArray()) throw StorageError(400, "Invalid request", "\"prefixes\" must be an array of object names");
  for (const QJsonValue v : prefixes.toArray()) {
    if (!v.isString()) throw StorageError(400, "Invalid request", "\"prefixes\" must hold texts");
    checkName(bucket, v.toString());
  }
  if (!bucketExists(bucket)) throw StorageError(404, "Bucket not found", "Bucket not found");
  RequestTransaction tx(db_, identity);
  const PgResult rows = tx.exec(
      "WITH d AS (DELETE FROM storage.objects WHERE bucket_id = $1"
      " AND name IN (SELECT jsonb_array_elements_text($2::jsonb)) RETURNING *)"
      " SELECT name, coalesce(json_agg(json_build_object('name', name, 'id', id, 'bucket_id', bucket_id, 'owner', owner,"
      " 'created_at', created_at, 'updated_at', updated_at, 'metadata', metadata)) OVER (), '[]')::text FROM d",
      {bucket.toUtf8(), QJsonDocument(prefixes.toArray()).toJson(QJsonDocument::Compact)});
  tx.commit();
  for (int r = 0; r < rows.rowCount(); ++r) QFile::remove(filePath(bucket, rows.text(r, 0)));
  return HttpReply::json(200, rows.rowCount() ? rows.value(0, 1) : QByteArray("[]"));
}

HttpReply StorageHandler::download(const QString& bucket, const QString& name) {
  checkName(bucket, name);
  const PgResult row = db_.exec(
      "SELECT coalesce(o.metadata->>'mimetype', 'application/octet-stream') FROM storage.buckets b"
      " JOIN storage.objects o ON o.bucket_id = b.id AND o.name = $2 WHERE b.id = $1 AND b.public",
      {bucket.toUtf8(), name.toUtf8()});
  QFile file(filePath(bucket, name));
  if (row.rowCount() != 1 || !file.open(QIODevice::ReadOnly)) throw StorageError(404, "not_found", "Object not found");
  HttpReply reply = HttpReply::json(200, file.readAll());
  reply.contentType = row.value(0, 0);
  return reply;
}
