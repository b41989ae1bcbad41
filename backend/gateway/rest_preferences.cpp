/*
 * Reads the caller's Prefer and Accept headers and shapes the reply to match. answerShape picks
 * the writer's form before the rows are written and rowsReply checks their count afterwards, so
 * both must work from the same singleObject.
 */
#include "rest_preferences.h"

#include "api_error.h"

RestPreferences readPreferences(const HttpRequest& request) {
  RestPreferences p;
  for (const auto& [name, value] : request.headers) {
    if (name.compare("prefer", Qt::CaseInsensitive) != 0) continue;
    // Tokens apply in the order they come, across repeated headers too: "return=representation,
    // return=minimal" ends as minimal. Unknown tokens are skipped.
    for (const QByteArray& item : value.split(',')) {
      const QByteArray token = item.trimmed();
      if (token == "return=representation") p.returnRepresentation = true;
      else if (token == "return=minimal") p.returnRepresentation = false;
      else if (token == "resolution=merge-duplicates") p.resolution = ConflictResolution::MergeDuplicates;
      else if (token == "resolution=ignore-duplicates") p.resolution = ConflictResolution::IgnoreDuplicates;
    }
  }
  p.singleObject = request.header("accept").contains("application/vnd.pgrst.object+json");
  return p;
}

JsonRowsWriter::Shape answerShape(const RestPreferences& preferences) {
  return preferences.singleObject ? JsonRowsWriter::Shape::SingleObject : JsonRowsWriter::Shape::Array;
}

HttpReply rowsReply(int status, JsonRowsWriter& rows, bool singleObject) {
  // Checked before finish(), as neither zero nor two rows make one object.
  if (singleObject && rows.rowCount() != 1)
    throw ApiError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
                   QString("The result contains %1 rows").arg(rows.rowCount()));
  HttpReply reply = HttpReply::json(status, {});
  reply.bodyParts = rows.finish();
  if (singleObject) reply.contentType = "application/vnd.pgrst.object+json; charset=utf-8";
  return reply;
}
