/*
 * Supplies the fallback instant and the column names for backend rows.
 */
#include "records/row_form.h"

DateTime defaultRowInstant(RowDates dates) {
  return dates == RowDates::business ? DateTime::local(2020, 1, 1) : DateTime::now();
}

QString snakeCase(const QString& name) {
  QString column;
  column.reserve(name.size() + 4);
  for (const QChar c : name) {
    if (c.isUpper()) {
      // A leading capital gets no underscore, each later one does: "roleID" gives "role_i_d".
      if (!column.isEmpty()) column += QLatin1Char('_');
      column += c.toLower();
    } else {
      column += c;
    }
  }
  return column;
}
