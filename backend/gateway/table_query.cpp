/*
 * Turns a table request's query parameters into a TableQuery, or throws ApiError 400 at the first
 * fault. parseTableQuery picks a parser by key and treats an unreserved key as a column filter.
 * Column names pass through checkedColumn, so the names in the result are known to the table.
 * Filter operands stay text here; their fit with the column's type is not checked.
 */
#include "table_query.h"

#include "api_error.h"

namespace {

// Lookup is case-sensitive, so "EQ" is not an operator.
const QHash<QString, FilterOperator>& operators() {
  static const QHash<QString, FilterOperator> ops = {{"eq", FilterOperator::Eq}, {"neq", FilterOperator::Neq},
                                                     {"gt", FilterOperator::Gt}, {"gte", FilterOperator::Gte},
                                                     {"lt", FilterOperator::Lt}, {"lte", FilterOperator::Lte},
                                                     {"in", FilterOperator::In}, {"is", FilterOperator::Is}};
  return ops;
}

[[noreturn]] void parseFailure(const QString& what, const QString& text, const QString& details) {
  // The two-argument arg() fills both places in one pass, so a "%1" inside the caller's text is
  // left as it is.
  throw ApiError(400, "PGRST100", QString("failed to parse %1 (%2)").arg(what, text), details);
}

// Returns the name so that the check can wrap the value being stored. 42703 is PostgreSQL's own
// code for an undefined column.
QString checkedColumn(const TableInfo& table, const QString& name) {
  if (!table.column(name)) throw ApiError(400, "42703", QString("column %1.%2 does not exist").arg(table.name, name));
  return name;
}

// The list of in.(a,"b,c",d): values split on commas; double quotes keep commas and
// parentheses, a backslash escapes the next character inside quotes.
QStringList parseInList(const QString& text, const QString& filterText) {
  if (text.size() < 2 || !text.startsWith('(') || !text.endsWith(')'))
    parseFailure("filter", filterText, "in. expects a list in parentheses, e.g. in.(a,b)");
  const QString inner = text.mid(1, text.size() - 2);
  QStringList values;
  // "()" is an empty list, whereas (\"\") holds one empty value.
  if (inner.isEmpty()) return values;
  QString current;
  bool quoted = false;
  // Stays set from the opening quote to the next comma, so quoted values escape trimming: (" a ",
  // b) gives " a " and "b".
  bool wasQuoted = false;
  for (qsizetype i = 0; i < inner.size(); ++i) {
    const QChar c = inner[i];
    if (quoted) {
      if (c == '\\' && i + 1 < inner.size()) current += inner[++i];
      else if (c == '"') quoted = false;
      else current += c;
    } else if (c == '"') {
      // Blanks before an opening quote are allowed and dropped; other text there is an error.
      if (!current.trimmed().isEmpty()) parseFailure("filter", filterText, "a quote may only open a value");
      current.clear();
      quoted = wasQuoted = true;
    } else if (c == ',') {
      values.append(wasQuoted ? current : current.trimmed());
      current.clear();
      wasQuoted = false;
    } else if (c == '(' || c == ')') {
      parseFailure("filter", filterText, "parentheses inside a list must be quoted");
    } else {
      if (wasQuoted && !c.isSpace()) parseFailure("filter", filterText, "text after a closing quote");
      current += c;
    }
  }
  if (quoted) parseFailure("filter", filterText, "unterminated quote");
  // The last value has no comma after it to store it, so it is added here; "(a,)" therefore gives
  // "a" and an empty value.
  values.append(wasQuoted ? current : current.trimmed());
  return values;
}

Filter parseFilter(const TableInfo& table, const QString& column, const QString& text) {
  Filter f;
  f.column = checkedColumn(table, column);
  QString rest = text;
  // One "not." is taken off; in "not.not.eq.1" the second is then read as an operator and refused.
  if (rest.startsWith("not.")) {
    f.negated = true;
    rest = rest.mid(4);
  }
  const qsizetype dot = rest.indexOf('.');
  if (dot < 0 || !operators().contains(rest.left(dot)))
    parseFailure("filter", text, "expected an operator: eq, neq, gt, gte, lt, lte, in, is (optionally after not.)");
  f.op = operators().value(rest.left(dot));
  // The split is at the first dot, so later dots belong to the operand: "eq.1.5" compares with
  // "1.5".
  const QString operand = rest.mid(dot + 1);
  if (f.op == FilterOperator::In) {
    f.values = parseInList(operand, text);
  } else if (f.op == FilterOperator::Is) {
    static const QStringList keywords = {"null", "true", "false", "unknown"};
    if (!keywords.contains(operand.toLower())) parseFailure("filter", text, "is. expects null, true, false or unknown");
    f.values = {operand.toLower()};
  } else {
    f.values = {operand};
  }
  return f;
}

// what names the parameter in errors and also decides whether "*" expands to the table's columns,
// which happens for "select". An empty text still splits into one empty part and is refused.
QStringList parseColumnList(const TableInfo& table, const QString& text, const QString& what) {
  QStringList columns;
  for (const QString& part : text.split(',')) {
    const QString name = part.trimmed();
    if (name.isEmpty()) parseFailure(what, text, "empty column name");
    if (name == "*" && what == "select") {
      for (const ColumnInfo& c : table.columns) columns.append(c.name);
      continue;
    }
    // Checked before the column lookup, so such syntax is reported as unsupported rather than as a
    // missing column.
    static const QString special = "():->!";
    for (const QChar c : name)
      if (special.contains(c)) parseFailure(what, text, "only plain column names are supported");
    columns.append(checkedColumn(table, name));
  }
  return columns;
}

// A list of column names, each bare or in double quotes ("party_id","name"), as the official
// clients send columns= on every insert; a backslash escapes the next character inside quotes.
QStringList parseQuotedColumnList(const TableInfo& table, const QString& text, const QString& what) {
  QStringList columns;
  qsizetype i = 0;
  // Each turn reads one name and leaves i on the comma after it or at the end of the text. For
  // "id,name", i stops at 2, steps to 3, then ends at 7.
  while (true) {
    while (i < text.size() && text[i].isSpace()) ++i;
    QString name;
    if (i < text.size() && text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        const QChar c = text[i++];
        if (c == '\\' && i < text.size()) name += text[i++];
        else if (c == '"') {
          closed = true;
          break;
        } else name += c;
      }
      if (!closed) parseFailure(what, text, "unterminated quote");
      while (i < text.size() && text[i].isSpace()) ++i;
      if (i < text.size() && text[i] != ',') parseFailure(what, text, "text after a closing quote");
    } else {
      const qsizetype comma = text.indexOf(',', i);
      name = text.mid(i, comma < 0 ? -1 : comma - i).trimmed();
      i = comma < 0 ? text.size() : comma;
      if (name.contains('"')) parseFailure(what, text, "a quote may only open a name");
    }
    if (name.isEmpty()) parseFailure(what, text, "empty column name");
    // A repeated name is kept once, at its first position.
    if (!columns.contains(name)) columns.append(checkedColumn(table, name));
    // The end is tested before stepping over the comma, so a trailing comma leads to another turn,
    // which finds an empty name and fails.
    if (i >= text.size()) break;
    ++i;  // the comma
  }
  return columns;
}

// Modifiers may follow the column in either order, as in "name.nullslast.desc", and a later one
// overrides an earlier one of its kind. nullsFirst stays unset when not given, which differs from
// an explicit nullslast.
QList<OrderTerm> parseOrder(const TableInfo& table, const QString& text) {
  QList<OrderTerm> order;
  for (const QString& part : text.split(',')) {
    const QStringList pieces = part.trimmed().split('.');
    OrderTerm term;
    if (pieces.first().isEmpty()) parseFailure("order", text, "empty column name");
    term.column = checkedColumn(table, pieces.first());
    for (qsizetype i = 1; i < pieces.size(); ++i) {
      const QString& p = pieces[i];
      if (p == "asc") term.descending = false;
      else if (p == "desc") term.descending = true;
      else if (p == "nullsfirst") term.nullsFirst = true;
      else if (p == "nullslast") term.nullsFirst = false;
      else parseFailure("order", text, "expected asc, desc, nullsfirst or nullslast after the column");
    }
    order.append(term);
  }
  return order;
}

qint64 parseCount(const QString& what, const QString& text) {
  bool ok = false;
  const qint64 n = text.toLongLong(&ok);
  // Numbers too large for 64 bits also clear ok, so they are refused rather than wrapped; 0 is
  // accepted.
  if (!ok || n < 0) parseFailure(what, text, "expected a non-negative whole number");
  return n;
}

}  // namespace

TableQuery parseTableQuery(const QUrlQuery& query, const TableInfo& table) {
  TableQuery q;
  // Values are decoded before parsing, so an encoded comma separates list items just like a plain
  // one. Repeating a reserved key replaces the earlier value, while filters add up:
  // "age=gte.18&age=lt.65" gives two.
  for (const auto& [key, rawValue] : query.queryItems(QUrl::FullyDecoded)) {
    const QString& value = rawValue;
    if (key == "select") q.select = parseColumnList(table, value, "select");
    else if (key == "order") q.order = parseOrder(table, value);
    else if (key == "limit") q.limit = parseCount("limit", value);
    else if (key == "offset") q.offset = parseCount("offset", value);
    else if (key == "on_conflict") q.onConflict = parseQuotedColumnList(table, value, "on_conflict");
    else if (key == "columns") q.columns = parseQuotedColumnList(table, value, "columns");
    else q.filters.append(parseFilter(table, key, value));
  }
  return q;
}
