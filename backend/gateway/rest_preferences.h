#pragma once

#include "http_message.h"
#include "sql_builder.h"

// What the caller asked for through "Prefer" and "Accept".
struct RestPreferences {
  bool returnRepresentation = false;
  ConflictResolution resolution = ConflictResolution::None;
  bool singleObject = false;  // Accept: application/vnd.pgrst.object+json
};

RestPreferences readPreferences(const HttpRequest& request);

// How the rows are written: as an array, or as the one object asked for.
JsonRowsWriter::Shape answerShape(const RestPreferences& preferences);

// The written rows as a reply: a JSON array, or the one object when a single object was asked
// for (406 when there is not exactly one row).
HttpReply rowsReply(int status, JsonRowsWriter& rows, bool singleObject);
