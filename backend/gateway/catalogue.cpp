/*
 * Reads the public schema's relations, primary keys and functions from the PostgreSQL system
 * catalogue and answers lookups by name from memory. The first lookup loads everything; a later
 * one that misses reloads once and looks again, so a name that does not exist costs the three
 * queries on each lookup. Lookups return copies, which a later reload does not touch.
 */
#include "catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// System columns have attnum below 1, and dropped columns keep their row in pg_attribute, so both
// are filtered out.
const char* kColumnsSql = R"SQL(
SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod)
FROM pg_class c
JOIN pg_namespace n ON n.oid = c.relnamespace
JOIN pg_attribute a ON a.attrelid = c.oid
WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p', 'f')
  AND a.attnum > 0 AND NOT a.attisdropped
ORDER BY c.relname, a.attnum)SQL";

// Columns come in the order of the key, not of the table: a key declared (b, a) yields b, then a.
const char* kPrimaryKeySql = R"SQL(
SELECT c.relname, a.attname
FROM pg_index i
JOIN pg_class c ON c.oid = i.indrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = ANY (i.indkey)
WHERE i.indisprimary AND n.nspname = 'public'
ORDER BY c.relname, array_position(i.indkey::int2[], a.attnum))SQL";

// Arguments as JSON: [{"name","type","mode"}]; defaults belong to the last pronargdefaults inputs.
const char* kFunctionsSql = R"SQL(
SELECT p.proname, p.proretset, format_type(p.prorettype, NULL), p.pronargdefaults,
  coalesce((SELECT json_agg(json_build_object('name', coalesce(p.proargnames[u.i], ''),
                                              'type', format_type(u.t, NULL),
                                              'mode', coalesce(p.proargmodes[u.i], 'i')) ORDER BY u.i)
            FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY AS u(t, i)),
           '[]')::text
FROM pg_proc p
JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE n.nspname = 'public' AND p.prokind = 'f')SQL";

}  // namespace

// The pointer refers into this TableInfo's own list, so it must not outlive the object or a change
// to its columns.
const ColumnInfo* TableInfo::column(const QString& name) const {
  for (const ColumnInfo& c : columns)
    if (c.name == name) return &c;
  return nullptr;
}

QByteArray quoteIdentifier(const QString& name) {
  QByteArray quoted = name.toUtf8();
  quoted.replace('"', "\"\"");
  return '"' + quoted + '"';
}

// Builds both tables aside and moves them in at the end, so a query that throws leaves the
// previous contents and loaded_ as they were.
void Catalogue::reload() {
  QHash<QString, TableInfo> tables;
  const PgResult columns = connection_.exec(kColumnsSql);
  for (int r = 0; r < columns.rowCount(); ++r) {
    TableInfo& t = tables[columns.text(r, 0)];
    t.name = columns.text(r, 0);
    t.columns.append({columns.text(r, 1), columns.text(r, 2)});
  }
  const PgResult keys = connection_.exec(kPrimaryKeySql);
  for (int r = 0; r < keys.rowCount(); ++r) tables[keys.text(r, 0)].primaryKey.append(keys.text(r, 1));

  QHash<QString, QList<FunctionInfo>> functions;
  const PgResult procs = connection_.exec(kFunctionsSql);
  for (int r = 0; r < procs.rowCount(); ++r) {
    FunctionInfo f;
    f.name = procs.text(r, 0);
    f.returnsSet = procs.value(r, 1) == "t";
    f.returnType = procs.text(r, 2);
    const int defaults = procs.value(r, 3).toInt();
    for (const QJsonValue v : QJsonDocument::fromJson(procs.value(r, 4)).array()) {
      const QJsonObject a = v.toObject();
      const QString mode = a.value("mode").toString();
      // Input, inout and variadic arguments are what a caller passes; output and result-table
      // columns are skipped, which also keeps the count of defaults below aligned with the end of
      // the list.
      if (mode == "i" || mode == "b" || mode == "v")
        f.arguments.append({a.value("name").toString(), a.value("type").toString()});
    }
    // With three inputs and two defaults the loop starts at 1 and marks the second and third.
    for (qsizetype i = f.arguments.size() - defaults; i < f.arguments.size(); ++i)
      if (i >= 0) f.arguments[i].hasDefault = true;
    // Overloads share a name, so each is appended to that name's list.
    functions[f.name].append(f);
  }
  tables_ = std::move(tables);
  functions_ = std::move(functions);
  loaded_ = true;
}

void Catalogue::ensureLoaded() {
  if (!loaded_) reload();
}

std::optional<TableInfo> Catalogue::table(const QString& name) {
  ensureLoaded();
  if (!tables_.contains(name)) reload();
  auto it = tables_.constFind(name);
  if (it == tables_.constEnd()) return std::nullopt;
  return it.value();
}

QList<FunctionInfo> Catalogue::functions(const QString& name) {
  ensureLoaded();
  if (!functions_.contains(name)) reload();
  return functions_.value(name);
}
