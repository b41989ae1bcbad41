/*
 * Stores objects as files under the data directory, with a row in storage.objects for each one's
 * owner and metadata. An upload passes through twice: admit() judges the request's head and names
 * a spool file for the body, then handle() hashes that file, writes the row and renames the file
 * into place. Both read the path through route(), so they agree on what is asked. Listing, writing
 * and deleting rows run in a RequestTransaction under the caller's identity, while public
 * downloads need none. StorageError and ApiError exceptions end as replies in the storage error
 * format.
 */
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
#include <QUuid>
#include <cstdio>

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// The limit for bodies that are not uploads, such as the JSON of a list or remove request.
constexpr qint64 kSmallBody = 1 * kMiB;

// Stamp images are small; the releases bucket holds the installer.
qint64 uploadLimit(const QString& bucket) {
  // 5 * 1048576 is 5242880 bytes; a body of exactly that size passes, since admitUpload refuses
  // only larger ones.
  if (bucket == "stamps") return 5 * kMiB;
  if (bucket == "releases") return 1024 * kMiB;
  return 50 * kMiB;
}

// Buckets that take images only.
bool imagesOnly(const QString& bucket) { return bucket == "stamps"; }

// The hosted storage service's error body.
class StorageError : public std::exception {
public:
  StorageError(int status, QString error, QString message)
      : status_(status), error_(std::move(error)), message_(std::move(message)) {}
  // The status goes out twice: as the HTTP status and, in the body, as text.
  HttpReply reply() const {
    return jsonReply(status_,
                     QJsonObject{{"statusCode", QString::number(status_)}, {"error", error_}, {"message", message_}});
  }

private:
  int status_;
  QString error_;
  QString message_;
};

// Keeps the status but words the error as storage does: a 409 gets a fixed text, and 401 and 403
// share one error name.
StorageError fromApiError(const ApiError& e) {
  if (e.status() == 409) return StorageError(409, "Duplicate", "The resource already exists");
  if (e.status() == 401 || e.status() == 403) return StorageError(e.status(), "Unauthorized", e.message());
  return StorageError(e.status(), "Error", e.message());
}

// filePath() joins bucket and name into a path without any check of its own, so names from a
// request must pass here first.
void checkName(const QString& bucket, const QString& name) {
  const QString bucketProblem = bucketIdProblem(bucket);
  if (!bucketProblem.isEmpty()) throw StorageError(400, "Invalid bucket", bucketProblem);
  const QString nameProblem = objectNameProblem(name);
  if (!nameProblem.isEmpty()) throw StorageError(400, "Invalid key", nameProblem);
}

QJsonObject bodyObject(const QByteArray& body) {
  const QJsonDocument doc = QJsonDocument::fromJson(body);
  // A body that does not parse gives a null document, so this also refuses empty and broken JSON.
  if (!doc.isObject()) throw StorageError(400, "Invalid request", "the body must be a JSON object");
  return doc.object();
}

// Splits at the first slash only: "stamps/u1/a.png" puts "stamps" in head and returns "u1/a.png".
// Without a slash the whole text is the head and the rest is empty, which is how route() knows a
// removal.
QString afterFirstSlash(const QString& text, QString* head) {
  const qsizetype slash = text.indexOf('/');
  *head = slash < 0 ? text : text.left(slash);
  return slash < 0 ? QString() : text.mid(slash + 1);
}

// admitUpload calls this for its refusals alone; upload() calls it again for the type to store. A
// missing Content-Type counts as application/octet-stream.
QByteArray uploadType(const HttpRequest& request, const QString& bucket) {
  const QByteArray given = request.header("content-type");
  const auto type = normalisedMediaType(given.isEmpty() ? QByteArray("application/octet-stream") : given);
  if (!type) throw StorageError(400, "invalid_mime_type", "the Content-Type is not a valid media type");
  if (imagesOnly(bucket) && !isInlineImageType(*type))
    throw StorageError(415, "invalid_mime_type",
                       QString("mime type %1 is not supported: this bucket takes PNG, JPEG, GIF, WebP or BMP images")
                           .arg(QString::fromLatin1(*type)));
  return *type;
}

// Without overwrite, a name already in the bucket makes the insert fail instead of replacing the
// row. The returned id becomes the Id in the upload's answer.
QByteArray upsertSql(bool overwrite) {
  QByteArray sql = "INSERT INTO storage.objects (bucket_id, name, owner, metadata) VALUES ($1, $2, $3, $4::jsonb)";
  if (overwrite)
    sql +=
        " ON CONFLICT (bucket_id, name) DO UPDATE SET owner = EXCLUDED.owner, metadata = EXCLUDED.metadata, updated_at "
        "= now()";
  return sql + " RETURNING id::text";
}

// A file name for Content-Disposition: the last segment, with anything but plain characters replaced.
QByteArray attachmentName(const QString& name) {
  // Characters outside Latin-1 become question marks here and underscores below, so "u1/my
  // photo.png" gives "my_photo.png" and no quote can end the header's quoted file name early.
  QByteArray out = name.section('/', -1).toLatin1();
  for (char& c : out)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
  return out.isEmpty() ? QByteArray("download") : out;
}

}  // namespace

StorageHandler::Route StorageHandler::route(const HttpRequest& request, const QString& path) {
  Route r;
  if (!path.startsWith("object/")) return r;
  const QString rest = path.mid(7);
  // list/ and public/ are special only with their own method; a POST to object/public/x falls
  // through and is an upload of x into a bucket named public.
  if (rest.startsWith("list/") && request.method == "POST") {
    r.kind = Route::List;
    r.bucket = rest.mid(5);
  } else if (rest.startsWith("public/") && request.method == "GET") {
    r.kind = Route::Download;
    r.name = afterFirstSlash(rest.mid(7), &r.bucket);
  } else {
    r.name = afterFirstSlash(rest, &r.bucket);
    // A removal names only the bucket in its path; the object names come in the body.
    if (request.method == "DELETE" && r.name.isEmpty()) r.kind = Route::Remove;
    if (request.method == "POST" || request.method == "PUT") {
      r.kind = Route::Upload;
      // PUT overwrites in any case, POST only when x-upsert says true.
      r.overwrite = request.method == "PUT" || request.header("x-upsert").toLower() == "true";
    }
  }
  return r;
}

// A StorageError, ApiError or PgException raised by the checks becomes the refusal in the answer,
// so the caller can reply without taking the body.
BodyAdmission StorageHandler::admit(const HttpRequest& head, const QString& path) {
  BodyAdmission admission;
  admission.limit = kSmallBody;
  try {
    const Route r = route(head, path);
    // A download has no body to admit and needs no API key, so it leaves before the key is
    // checked.
    if (r.kind == Route::Download) {
      admission.limit = 0;
      return admission;
    }
    requireApiKey(head, jwtSecret_);
    if (r.kind == Route::Upload) return admitUpload(head, r);
    // Called for its checks only; handle() works the identity out again.
    if (r.kind != Route::Unknown) caller(head);
  } catch (const StorageError& e) {
    admission.refusal = e.reply();
  } catch (const ApiError& e) {
    admission.refusal = fromApiError(e).reply();
  } catch (const PgException& e) {
    admission.refusal = fromApiError(ApiError::fromDatabase(e.error(), false)).reply();
  }
  return admission;
}

// The checks go from cheap to costly: identity, names and type need only the head, the bucket and
// the permission ask the database, and the size and the paths on disk come last.
BodyAdmission StorageHandler::admitUpload(const HttpRequest& head, const Route& r) {
  const RequestIdentity identity = caller(head);
  checkName(r.bucket, r.name);
  uploadType(head, r.bucket);
  if (!db_.ensureOpen()) throw StorageError(503, "Error", "Database connection lost");
  if (!bucketExists(r.bucket)) throw StorageError(404, "Bucket not found", "Bucket not found");

  // The permission check: the metadata row the upload would write, written and rolled back.
  {
    // The inner block ends the probe without a commit before the checks go on, so its row with
    // empty metadata is not kept. Using the same SQL as upload() makes a taken name or a missing
    // right show up here.
    RequestTransaction probe(db_, identity);
    probe.exec(upsertSql(r.overwrite),
               {r.bucket.toUtf8(), r.name.toUtf8(),
                identity.subject.isEmpty() ? PgParam() : PgParam(identity.subject.toUtf8()), QByteArray("{}")});
  }
  BodyAdmission admission;
  admission.limit = uploadLimit(r.bucket);
  if (head.contentLength > admission.limit)
    throw StorageError(413, "Payload too large",
                       QString("objects in this bucket may hold at most %1 bytes").arg(admission.limit));
  // A folder where the object goes, or an object where a folder would go, would fail the final
  // rename; it is a conflict of names, told before the body is sent.
  const QString target = filePath(r.bucket, r.name);
  if (QFileInfo(target).isDir()) throw StorageError(409, "Duplicate", "a folder of this name exists");
  // Walks up from the object's folder: for storage/b/u1/a.png it looks at storage/b/u1, then
  // storage/b, and stops at storage itself. Folders that do not exist yet pass, because upload()
  // creates them.
  for (QFileInfo parent(QFileInfo(target).path());
       parent.filePath().startsWith(QDir(dataDirectory_).filePath("storage/")); parent = QFileInfo(parent.path()))
    if (parent.exists() && !parent.isDir())
      throw StorageError(409, "Duplicate", "an object of the folder's name exists");

  // Kept under the same data directory as the stored objects, because the rename in upload()
  // cannot move a file to another file system.
  const QString spoolDirectory = QDir(dataDirectory_).filePath("uploads-in-progress");
  if (!QDir().mkpath(spoolDirectory)) throw StorageError(500, "Internal", "the upload cannot be stored");
  // A random name keeps uploads running at the same time apart, even two of the same object.
  admission.spoolFile = QDir(spoolDirectory).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + ".part");
  return admission;
}

HttpReply StorageHandler::handle(const HttpRequest& request, const QString& path) {
  try {
    const Route r = route(request, path);
    // Comes before the key check, so that public objects can be fetched without a key.
    if (r.kind == Route::Download) return download(r.bucket, r.name);
    requireApiKey(request, jwtSecret_);
    switch (r.kind) {
      case Route::Upload:
        return upload(request, r);
      case Route::List:
        return list(request, r.bucket);
      case Route::Remove:
        return remove(request, r.bucket);
      default:
        break;
    }
    // Reached only when no kind of request matched: a path outside object/ is unknown, while one
    // inside it was used with a method not offered there.
    if (!path.startsWith("object/")) throw StorageError(404, "not_found", "Unknown storage path");
    throw StorageError(405, "Method not allowed", "Unsupported storage request");
  } catch (const StorageError& e) {
    return e.reply();
  } catch (const ApiError& e) {
    return fromApiError(e).reply();
  }
}

RequestIdentity StorageHandler::caller(const HttpRequest& request) const {
  return identityFromRequest(request, jwtSecret_);
}

// Runs outside a RequestTransaction, so the lookup does not use the caller's role.
bool StorageHandler::bucketExists(const QString& bucket) {
  return db_.exec("SELECT 1 FROM storage.buckets WHERE id = $1", {bucket.toUtf8()}).rowCount() == 1;
}

QString StorageHandler::filePath(const QString& bucket, const QString& name) const {
  return QDir(dataDirectory_).filePath("storage/" + bucket + "/" + name);
}

// Only the spooled file is carried over from admission; identity, names, type and bucket are
// worked out again from the request.
HttpReply StorageHandler::upload(const HttpRequest& request, const Route& r) {
  const RequestIdentity identity = caller(request);
  checkName(r.bucket, r.name);
  const QByteArray mimeType = uploadType(request, r.bucket);
  if (!bucketExists(r.bucket)) throw StorageError(404, "Bucket not found", "Bucket not found");
  if (request.bodyFile.isEmpty()) throw StorageError(500, "Internal", "the upload was not received");

  QFile spooled(request.bodyFile);
  if (!spooled.open(QIODevice::ReadOnly)) throw StorageError(500, "Internal", "the upload was not received");
  QCryptographicHash md5(QCryptographicHash::Md5);
  // Reads the file piece by piece, so an upload of many megabytes is not held in memory.
  md5.addData(&spooled);
  const qint64 size = spooled.size();
  // Closed before the rename below, which some platforms refuse for an open file.
  spooled.close();

  const QJsonObject metadata{{"size", double(size)},
                             {"mimetype", QString::fromLatin1(mimeType)},
                             {"eTag", QString::fromLatin1(md5.result().toHex())},
                             {"cacheControl", "max-age=3600"},
                             {"lastModified", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                             {"contentLength", double(size)}};
  // The order matters: the row comes first, so a caller the database refuses changes nothing in
  // the stored files; the rename comes before the commit, so when it fails the exception leaves
  // the row uncommitted.
  RequestTransaction tx(db_, identity);
  const PgResult row =
      tx.exec(upsertSql(r.overwrite), {r.bucket.toUtf8(), r.name.toUtf8(),
                                       identity.subject.isEmpty() ? PgParam() : PgParam(identity.subject.toUtf8()),
                                       QJsonDocument(metadata).toJson(QJsonDocument::Compact)});
  const QString target = filePath(r.bucket, r.name);
  if (!QDir().mkpath(QFileInfo(target).path()) ||
      std::rename(QFile::encodeName(request.bodyFile).constData(), QFile::encodeName(target).constData()) != 0)
    throw StorageError(409, "Duplicate", "the object's place is taken by a folder or an object");
  tx.commit();
  return jsonReply(200, QJsonObject{{"Key", r.bucket + "/" + r.name}, {"Id", row.text(0, 0)}});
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
  // Folder names are owner uids: only an owner lists, and only below its own folder.
  if (identity.role != "service_role") {
    // A caller without a subject has no folder of its own, so there is nothing it could list.
    if (identity.subject.isEmpty()) throw StorageError(403, "Unauthorized", "listing objects needs an owner's session");
    // The slash keeps owners apart: for the subject u1, the prefixes u1 and u1/a pass, but u12
    // does not.
    if (options.prefix != identity.subject && !options.prefix.startsWith(identity.subject + "/"))
      throw StorageError(403, "Unauthorized", "an owner lists only below its own folder");
  }
  if (!bucketExists(bucket)) throw StorageError(404, "Bucket not found", "Bucket not found");
  // The closing slash limits the match to the folder itself: "u1/" does not take in "u12/a.png".
  const QString folder = options.prefix.isEmpty() ? QString() : options.prefix + "/";
  RequestTransaction tx(db_, identity);
  // Compares the start of the name instead of using LIKE, where a % or _ in the folder would act
  // as a wildcard. The #>>'{}' takes the timestamp out of its JSON quotes.
  const PgResult rows = tx.exec(
      "SELECT name, id::text, to_json(updated_at)#>>'{}', to_json(created_at)#>>'{}', metadata::text"
      " FROM storage.objects WHERE bucket_id = $1 AND left(name, length($2)) = $2",
      {bucket.toUtf8(), folder.toUtf8()});
  tx.commit();
  QList<StoredObject> objects;
  // The values fill StoredObject by position, so the SELECT's column order must not change on its
  // own.
  for (int r = 0; r < rows.rowCount(); ++r)
    objects.append({rows.text(r, 0), rows.text(r, 1), rows.text(r, 2), rows.text(r, 3), rows.value(r, 4)});
  return HttpReply::json(200, QJsonDocument(folderListing(objects, folder, options)).toJson(QJsonDocument::Compact));
}

HttpReply StorageHandler::remove(const HttpRequest& request, const QString& bucket) {
  const RequestIdentity identity = caller(request);
  const QJsonValue prefixes = bodyObject(request.body).value("prefixes");
  if (!prefixes.isArray()) throw StorageError(400, "Invalid request", "\"prefixes\" must be an array of object names");
  // All names are checked before anything is deleted, so one bad name refuses the whole request.
  for (const QJsonValue v : prefixes.toArray()) {
    if (!v.isString()) throw StorageError(400, "Invalid request", "\"prefixes\" must hold texts");
    checkName(bucket, v.toString());
  }
  if (!bucketExists(bucket)) throw StorageError(404, "Bucket not found", "Bucket not found");
  RequestTransaction tx(db_, identity);
  // The window over all rows repeats the full JSON array in each row beside that row's name. Two
  // deleted objects give two rows with the same array, so one statement yields both the files to
  // remove and the answer.
  const PgResult rows = tx.exec(
      "WITH d AS (DELETE FROM storage.objects WHERE bucket_id = $1"
      " AND name IN (SELECT jsonb_array_elements_text($2::jsonb)) RETURNING *)"
      " SELECT name, coalesce(json_agg(json_build_object('name', name, 'id', id, 'bucket_id', bucket_id, 'owner', "
      "owner,"
      " 'created_at', created_at, 'updated_at', updated_at, 'metadata', metadata)) OVER (), '[]')::text FROM d",
      {bucket.toUtf8(), QJsonDocument(prefixes.toArray()).toJson(QJsonDocument::Compact)});
  tx.commit();
  // Files go only after the commit, and only for rows the statement really deleted; names the
  // caller asked for but could not delete keep their files.
  for (int r = 0; r < rows.rowCount(); ++r) QFile::remove(filePath(bucket, rows.text(r, 0)));
  // The array is the same in every row, so the first is enough; with no rows there is none to
  // read.
  return HttpReply::json(200, rows.rowCount() ? rows.value(0, 1) : QByteArray("[]"));
}

HttpReply StorageHandler::download(const QString& bucket, const QString& name) {
  checkName(bucket, name);
  if (!db_.ensureOpen()) throw StorageError(503, "Error", "Database connection lost");
  // A private bucket, an unknown bucket and a missing object all give no row, so the caller gets
  // the same 404 for each.
  const PgResult row = db_.exec(
      "SELECT coalesce(o.metadata->>'mimetype', 'application/octet-stream') FROM storage.buckets b"
      " JOIN storage.objects o ON o.bucket_id = b.id AND o.name = $2 WHERE b.id = $1 AND b.public",
      {bucket.toUtf8(), name.toUtf8()});
  const QString path = filePath(bucket, name);
  if (row.rowCount() != 1 || !QFileInfo(path).isFile()) throw StorageError(404, "not_found", "Object not found");
  HttpReply reply = HttpReply::empty(200);
  // The reply names the file to send, so the object's content is not read here.
  reply.bodyFile = path;
  // A type stored before uploads were checked is served as plain bytes.
  reply.contentType = normalisedMediaType(row.value(0, 0)).value_or("application/octet-stream");
  // Only plain raster images show inline; anything else (HTML, SVG, scripts) downloads.
  if (!isInlineImageType(reply.contentType))
    reply.headers.append({"Content-Disposition", "attachment; filename=\"" + attachmentName(name) + "\""});
  return reply;
}
