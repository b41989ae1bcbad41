/*
 * Calls a database function with a JSON body's members as its named arguments. The parsed body
 * serves to choose the overload and see which arguments are given; the values travel in the body
 * itself, bound whole as $1, and each argument's SQL takes its own member out of it. The call is
 * then wrapped to suit its return type and run in one transaction.
 */
#include "rpc_call.h"

#include "api_error.h"
#include "request_transaction.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

QJsonObject argumentsFromBody(const QByteArray& body) {
  // No body means no arguments, so a function whose arguments all have defaults can be called
  // without one.
  if (body.trimmed().isEmpty()) return {};
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    throw ApiError(400, "PGRST102", "Empty or invalid json", "function arguments must be one JSON object");
  return doc.object();
}

// Checks both ways: every argument without a default must be given, and every given name must
// exist. For f(a, b default), {a} and {a,b} fit, but {b} and {a,c} do not.
bool accepts(const FunctionInfo& f, const QStringList& given) {
  QStringList names;
  for (const FunctionArgument& a : f.arguments) {
    if (a.name.isEmpty()) return false;  // positional-only functions cannot be called by name
    names.append(a.name);
    if (!a.hasDefault && !given.contains(a.name)) return false;
  }
  return std::all_of(given.begin(), given.end(), [&](const QString& g) { return names.contains(g); });
}

// The argument's value taken out of the JSON body ($1) and converted to the argument's type.
QByteArray argumentExpression(const FunctionArgument& a) {
  QByteArray key = a.name.toUtf8();
  // The key stands inside a quoted SQL literal, where a quote is written twice.
  key.replace('\'', "''");
  const QByteArray member = "$1::jsonb -> '" + key + "'";
  const QByteArray memberText = "$1::jsonb ->> '" + key + "'";
  const QByteArray type = a.type.toUtf8();
  // Kept as jsonb, because ->> would strip a JSON string's quotes and leave text that is no longer
  // JSON.
  if (type == "jsonb") return "(" + member + ")";
  if (type == "json") return "(" + member + ")::json";
  // PostgreSQL has no cast from jsonb to an array type, so [1,2] for an integer[] is unpacked into
  // the texts 1 and 2, gathered and cast.
  if (type.endsWith("[]"))
    return "(SELECT array_agg(_e)::" + type + " FROM jsonb_array_elements_text(" + member + ") _e)";
  return "(" + memberText + ")::" + type;
}

}  // namespace

HttpReply callFunction(PgConnection& db, Catalogue& catalogue, const RequestIdentity& identity, const QString& name,
                       const QByteArray& body) {
  const QJsonObject arguments = argumentsFromBody(body);
  QStringList given = arguments.keys();
  const FunctionInfo* chosen = nullptr;
  // chosen points into this list, so the list must live as long as chosen is used.
  const QList<FunctionInfo> candidates = catalogue.functions(name);
  // The overload with the fewest arguments wins: for {a}, f(a) is taken before f(a, b default). On
  // a tie the earlier candidate stays.
  for (const FunctionInfo& f : candidates)
    if (accepts(f, given) && (!chosen || f.arguments.size() < chosen->arguments.size())) chosen = &f;
  if (!chosen) {
    given.sort();
    throw ApiError(404, "PGRST202",
                   QString("Could not find the function public.%1(%2) in the schema cache").arg(name, given.join(", ")),
                   "Searched for the function with the given parameter names");
  }
  QByteArray call = "\"public\"." + quoteIdentifier(chosen->name) + "(";
  bool first = true;
  for (const FunctionArgument& a : chosen->arguments) {
    // An argument left out of the call takes the function's own default, which passing null would
    // override.
    if (!arguments.contains(a.name)) continue;
    call += (first ? "" : ", ") + quoteIdentifier(a.name) + " => " + argumentExpression(a);
    first = false;
  }
  call += ")";
  QByteArray sql;
  // json_agg over no rows gives null, so coalesce makes an empty set answer [].
  if (chosen->returnsSet) sql = "SELECT coalesce(json_agg(_r), '[]')::text FROM " + call + " _r";
  else if (chosen->returnType == "void") sql = "SELECT " + call;
  else sql = "SELECT to_json(" + call + ")::text";

  RequestTransaction tx(db, identity);
  // The body goes as the one parameter only when an argument reads it: a statement given a
  // parameter it never uses is refused.
  PgParams parameters;
  if (!first) parameters.emplace_back(body.trimmed().isEmpty() ? QByteArray("{}") : body);
  const PgResult result = tx.exec(sql, parameters);
  tx.commit();
  if (chosen->returnType == "void") return HttpReply::empty(204);
  // to_json of a null result is an SQL null, which has to be written out as JSON null.
  return HttpReply::json(200, result.isNull(0, 0) ? QByteArray("null") : result.value(0, 0));
}
