/*
 * Translates a database error into an HTTP status by its SQLSTATE and writes the error as a
 * compact JSON body.
 */
#include "api_error.h"

#include <QJsonDocument>

namespace {

// Full codes are tested before their two-character classes, and the order matters: 25006 gives 405
// while the rest of class 25 gives 500, and P0001 gives 400 while the rest of P0 gives 500. A
// state matched by neither, such as 22P02, ends as 400.
int statusForSqlState(const QByteArray& state, bool anonymousCaller) {
  if (state == "23503" || state == "23505") return 409;
  if (state == "25006") return 405;
  if (state == "42883" || state == "42P01") return 404;
  if (state == "42P17") return 500;
  if (state == "42501") return anonymousCaller ? 401 : 403;
  if (state == "P0001") return 400;
  const QByteArray cls = state.left(2);
  if (cls == "08" || cls == "53") return 503;
  if (cls == "0L" || cls == "0P" || cls == "28") return 403;
  static const QList<QByteArray> serverClasses = {"09", "25", "2D", "38", "39", "3B", "40", "54",
                                                  "55", "57", "58", "F0", "HV", "P0", "XX"};
  if (serverClasses.contains(cls)) return 500;
  return 400;
}

// A default QJsonValue is null, so an empty text is sent as null and its key stays in the body.
QJsonValue textOrNull(const QString& s) { return s.isEmpty() ? QJsonValue() : QJsonValue(s); }

}  // namespace

ApiError ApiError::fromDatabase(const PgError& error, bool anonymousCaller) {
  return ApiError(statusForSqlState(error.sqlState, anonymousCaller), QString::fromUtf8(error.sqlState),
                  QString::fromUtf8(error.message), QString::fromUtf8(error.detail), QString::fromUtf8(error.hint));
}

HttpReply ApiError::reply() const {
  return jsonReply(
      status_,
      QJsonObject{
          {"code", code_}, {"message", message_}, {"details", textOrNull(details_)}, {"hint", textOrNull(hint_)}});
}

HttpReply jsonReply(int status, const QJsonObject& body) {
  return HttpReply::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}
