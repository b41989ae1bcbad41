#pragma once

#include "pg_connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct ColumnInfo {
  QString name;
  QString type;  // as format_type() writes it, e.g. "text", "timestamp with time zone", "text[]"
};

struct TableInfo {
  QString name;
  QList<ColumnInfo> columns;
  QStringList primaryKey;

  const ColumnInfo* column(const QString& name) const;
};

struct FunctionArgument {
  QString name;
  QString type;
  bool hasDefault = false;
};

struct FunctionInfo {
  QString name;
  QList<FunctionArgument> arguments;  // input arguments only, in declared order
  QString returnType;
  bool returnsSet = false;
};

// The tables, views and functions of the public schema, read once from the system catalogue
// and re-read when a name is not found (a migration may have added it since).
// Only names found here ever reach generated SQL.
class Catalogue {
public:
  explicit Catalogue(PgConnection& connection) : connection_(connection) {}

  void reload();
  std::optional<TableInfo> table(const QString& name);
  QList<FunctionInfo> functions(const QString& name);

private:
  void ensureLoaded();
  PgConnection& connection_;
  bool loaded_ = false;
  QHash<QString, TableInfo> tables_;
  QHash<QString, QList<FunctionInfo>> functions_;
};

// "name" -> "\"name\"" with embedded quotes doubled.
QByteArray quoteIdentifier(const QString& name);
