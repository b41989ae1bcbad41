#pragma once

// The definitions of StoreCore's operations over one collection (store_core.h). Included by
// store/collection_operations.cpp, which compiles them once for every collection of the local
// database, and by the tests and benchmarks that declare records of their own.

#include "store/body_dictionaries.h"
#include "store/local_change_table.h"
#include "store/store_core.h"
#include "store/stored_body_codec.h"

#include <QCborMap>
#include <QCborStreamWriter>

#include <deque>

template <class R>
std::optional<R> StoreCore::getByKey(const QString& key) {
  StatementUse st(database().statement(sqlFor<R>().getByKey));
  st->bindText(1, key);
  if (!st->step()) return std::nullopt;
  return readRow<R>(*st);
}

template <class R>
bool StoreCore::containsKey(const QString& key) {
  StatementUse st(database().statement(sqlFor<R>().containsKey));
  st->bindText(1, key);
  return st->step();
}

template <class R>
void StoreCore::putByKey(R& record) {
  R* one[] = {&record};
  putRows<R>(one, true);
}

template <class R>
void StoreCore::putRows(std::span<R* const> records, bool byKey) {
  database().write([&] { writeRows(records, byKey); });
}

template <class R>
bool StoreCore::deleteByKey(const QString& key) {
  return database().write([&] {
    StatementUse st(database().statement(sqlFor<R>().deleteByKey));
    st->bindText(1, key);
    st->step();
    return sqlite3Changes() > 0;
  });
}

template <class R>
void StoreCore::clear() {
  database().write([&] {
    StatementUse st(database().statement(sqlFor<R>().clear));
    st->step();
  });
}

template <class R>
QList<R> StoreCore::findAll(const QList<Filter>& filters) {
  return query<R>(filters, QString(), -1);
}

template <class R>
std::optional<R> StoreCore::findFirst(const QList<Filter>& filters) {
  QList<R> rows = query<R>(filters, QString(), 1);
  if (rows.isEmpty()) return std::nullopt;
  return std::move(rows.first());
}

template <class R>
int StoreCore::count(const QList<Filter>& filters) {
  StatementUse st(database().statement(QStringLiteral("SELECT count(*) FROM ") +
                                       R::schema().quoted(R::schema().collection()) + whereClause<R>(filters)));
  bindFilters(*st, filters);
  st->step();
  return int(st->columnInt(0));
}

template <class R>
QList<Filter> StoreCore::ownedFilters(LoadOptions options) {
  const auto& s = R::schema();
  database();
  // In local-id order the table itself is walked, in that order: started from the owner's index,
  // SQLite would first copy every matching row into a sorter held in memory (for a large shop's
  // sales or stock journal, hundreds of megabytes beside the records made of them). A data folder
  // holds the rows of one owner, or of a guest and an account, so few rows are passed over.
  const auto where = [&options](QString column, const auto& value) {
    return options.newestFirst ? Filter::equals(std::move(column), value) : Filter::checked(std::move(column), value);
  };
  QList<Filter> filters{where(s.ownerColumn(), requireOwnerUid())};
  if (options.liveOnly && s.hasDeletedFlag()) filters << where(s.deletedColumn(), false);
  return filters;
}

template <class R>
QString StoreCore::ownedOrder(LoadOptions options) {
  const auto& s = R::schema();
  return options.newestFirst ? s.quoted(s.createdAtColumn()) + QStringLiteral(" DESC, \"id\"") : QString();
}

template <class R>
QList<R> StoreCore::loadOwned(LoadOptions options) {
  return query<R>(ownedFilters<R>(options), ownedOrder<R>(options), -1);
}

template <class R>
void StoreCore::visitOwned(LoadOptions options, const std::function<void(qsizetype)>& expect,
                           const std::function<void(const R&)>& take) {
  const QList<Filter> filters = ownedFilters<R>(options);
  const QString order = ownedOrder<R>(options);
  StatementUse st(database().statement(selectSql<R>(filters, order, -1, options.columnsRead)));
  bindFilters(*st, filters);
  const qsizetype rows = count<R>(filters);
  expect(rows);
  // Only the records of the batches being read are held at a time.
  readRows<R>(*st, rows, [&](R& record) { take(record); });
}

template <class R>
QList<R> StoreCore::loadForSync(const SyncRowSelection& rows) {
  const auto& s = R::schema();
  database();
  if (const std::optional<std::int64_t> mark = rows.unsentUpTo()) {
    if (!entersLocalChanges<R>()) return {};
    return query<R>({Filter::enteredUpTo(s.keyColumn(), *mark), Filter::checked(s.ownerColumn(), requireOwnerUid())},
                    QString(), -1);
  }
  return query<R>(
      {Filter::equals(s.ownerColumn(), requireOwnerUid()), Filter::after(s.updatedAtColumn(), rows.updatedAfter())},
      QString(), -1);
}

template <class R>
bool StoreCore::entersLocalChanges() {
  const auto& s = R::schema();
  const bool synchronised = s.kind() == CollectionKind::business || s.kind() == CollectionKind::access;
  return synchronised && !s.isRewrittenWhole() && s.hasKey() && s.hasOwner() && s.hasUpdatedAt();
}

template <class R>
void StoreCore::forgetSentChanges(const QStringList& keys, std::int64_t mark) {
  LocalChangeTable::forget(database(), R::schema().collection(), keys, mark);
}

template <class R>
void StoreCore::enterRowsUpdatedAfter(const DateTime& since) {
  if (!entersLocalChanges<R>()) return;
  const auto& s = R::schema();
  database().write([&] {
    for (const R& row : loadForSync<R>(since)) LocalChangeTable::enter(database(), s.collection(), s.keyOf(row));
  });
}

template <class R>
MergeOutcome StoreCore::mergeRows(std::span<R* const> rows, MergeRule rule, const MergeHooks<R>& hooks) {
  if (rows.empty()) return {};
  const auto& s = R::schema();
  auto& db = database();
  return db.read([&] {
    std::vector<R*> accepted;
    MergeOutcome outcome;
    for (R* element : rows) {
      R& row = *element;
      s.setOwner(row, requireOwnerUid());
      if (std::optional<QString> refusal = s.refusal(row)) {
        outcome.skipped.append({s.keyOf(row), *refusal});
        continue;
      }
      const std::optional<R> stored = getByKey<R>(s.keyOf(row));
      const MergeSide incoming{s.isDeleted(row), s.updatedAtOf(row)};
      std::optional<MergeSide> storedSide;
      if (stored) storedSide = MergeSide{s.isDeleted(*stored), s.updatedAtOf(*stored)};
      bool accept = mergeAccepts(rule, storedSide ? &*storedSide : nullptr, incoming);
      if (stored && storingPulledRows_ && entersLocalChanges<R>())
        accept = mergeAcceptsVersion(rule, *storedSide, incoming.deleted,
                                     pulledIsLaterVersion<R>(s.keyOf(row), storedSide->updatedAt, incoming.updatedAt));
      const R* storedRow = stored ? &*stored : nullptr;
      if (hooks.decide) accept = hooks.decide(row, storedRow, accept);
      if (!accept) continue;
      if (hooks.prepare) hooks.prepare(row, storedRow);
      accepted.push_back(&row);
    }
    if (!accepted.empty()) {
      db.write([&] {
        writeRows<R>(accepted, true);
        if (hooks.written) hooks.written(accepted);
      });
    }
    outcome.written = int(accepted.size());
    return outcome;
  });
}

template <class R>
bool StoreCore::pulledIsLaterVersion(const QString& key, const DateTime& storedAt, const DateTime& pulledAt) {
  const std::optional<std::int64_t> entry = LocalChangeTable::numberOf(database(), R::schema().collection(), key);
  if (!entry) return true;
  return *entry <= pulledSentUpTo_ && pulledAt != storedAt;
}

template <class R>
void StoreCore::upsertLocalEdit(R& record, const LocalEditHooks<R>& hooks) {
  const auto& s = R::schema();
  auto& db = database();
  s.setOwner(record, requireOwnerUid());
  db.write([&] {
    std::optional<R> stored;
    std::optional<DateTime> storedAt;
    bool isNew;
    if (hooks.prepare) {
      stored = getByKey<R>(s.keyOf(record));
      isNew = !stored;
      if (stored && s.hasUpdatedAt()) storedAt = s.updatedAtOf(*stored);
    } else if (s.hasUpdatedAt()) {
      storedAt = storedUpdatedAt<R>(s.keyOf(record));
      isNew = !storedAt;
    } else {
      isNew = !containsKey<R>(s.keyOf(record));
    }
    // An edit stamped at or before the stored row (the same instant counts: merges want a strictly
    // later time) is stamped just after it.
    if (storedAt && !(s.updatedAtOf(record) > *storedAt)) s.setUpdatedAt(record, storedAt->addMicroseconds(1));
    const RecordAuditStamper stamper = auditStamper();
    if constexpr (std::is_base_of_v<AuditedRecord, R>) stamper.stamp(record, isNew);
    if (hooks.stampEmbedded) hooks.stampEmbedded(record, isNew, stamper);
    if (hooks.prepare) hooks.prepare(record, stored ? &*stored : nullptr);
    R* one[] = {&record};
    writeRows<R>(one, true);
    if (hooks.written) hooks.written(record);
  });
}

template <class R>
SkippedRows StoreCore::bulkUpsertRows(std::span<R* const> rows) {
  if (rows.empty()) return {};
  database();
  stampOwnerOf(rows);
  SkippedRows skipped;
  putRows<R>(storableOf(rows, skipped), true);
  return skipped;
}

template <class R>
std::vector<R*> StoreCore::storableOf(std::span<R* const> rows, SkippedRows& skipped) const {
  const auto& s = R::schema();
  std::vector<R*> storable;
  for (R* row : rows) {
    if (std::optional<QString> refusal = s.refusal(*row)) skipped.append({s.keyOf(*row), *refusal});
    else storable.push_back(row);
  }
  return storable;
}

template <class R>
void StoreCore::stampOwnerOf(std::span<R* const> rows) {
  if (rows.empty()) return;
  const QString owner = requireOwnerUid();
  for (R* r : rows) R::schema().setOwner(*r, owner);
}

template <class R>
const StoreCore::CollectionSql& StoreCore::sqlFor() {
  static const CollectionSql sql = buildSql(R::schema());
  return sql;
}

template <class R>
QString StoreCore::selectClause(const RecordSchema<R>& s, const QStringList& columnsRead) {
  // The key comes third (NULL without one), to name a row whose body does not decode
  // (stored_body.h); then the other fields the columns alone keep (readColumns), each in its
  // place whether it is read or not.
  QStringList selected{QStringLiteral("\"id\""), QStringLiteral("\"data\""),
                       s.hasKey() ? s.quoted(s.keyColumn()) : QStringLiteral("NULL")};
  for (const auto* f : s.columnOnlyFields()) {
    if (f->name == s.keyColumn()) continue;
    const bool read = columnsRead.isEmpty() || columnsRead.contains(f->name);
    selected << (read ? s.quoted(f->name) : QStringLiteral("NULL"));
  }
  return QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
         s.quoted(s.collection());
}

template <class R>
StoreCore::CollectionSql StoreCore::buildSql(const RecordSchema<R>& s) {
  const QString table = s.quoted(s.collection());
  QStringList names{QStringLiteral("\"id\"")}, marks{QStringLiteral("?")}, updates;
  for (const auto* c : s.columns()) {
    names << s.quoted(c->name);
    marks << QStringLiteral("?");
    updates << s.quoted(c->name) + QStringLiteral("=excluded.") + s.quoted(c->name);
  }
  names << QStringLiteral("\"data\"");
  marks << QStringLiteral("?");
  updates << QStringLiteral("\"data\"=excluded.\"data\"");
  const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
  const QString set = updates.join(QLatin1Char(','));
  CollectionSql sql;
  // The key comes third (NULL without one), to name a row whose body does not decode
  // (stored_body.h); then the other fields the columns alone keep (readColumns).
  sql.select = selectClause(s, {});
  sql.putById = insert + QStringLiteral(" ON CONFLICT(\"id\") DO UPDATE SET ") + set;
  sql.clear = QStringLiteral("DELETE FROM ") + table;
  sql.dictionary = bodyDictionaryOf(s.collection());
  if (s.hasKey()) {
    const QString key = s.quoted(s.keyColumn());
    sql.getByKey = sql.select + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    sql.idByKey =
        QStringLiteral("SELECT \"id\" FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    sql.containsKey =
        QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    if (s.hasUpdatedAt())
      sql.updatedAtByKey = QStringLiteral("SELECT ") + s.quoted(s.updatedAtColumn()) + QStringLiteral(" FROM ") +
                           table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    sql.putByKey = insert + QStringLiteral(" ON CONFLICT(") + key + QStringLiteral(") DO UPDATE SET ") + set +
                   QStringLiteral(" ON CONFLICT(\"id\") DO UPDATE SET ") + set;
    sql.deleteByKey = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
  }
  return sql;
}

template <class R>
void StoreCore::writeRows(std::span<R* const> rows, bool byKey) {
  const auto& sql = sqlFor<R>();
  const QString& text = byKey ? sql.putByKey : sql.putById;
  if (text.isEmpty())
    throw std::logic_error("collection has no business key: " + R::schema().collection().toStdString());
  SqlStatement& st = database().statement(text);
  if (storingPulledRows_ || !entersLocalChanges<R>()) {
    for (R* row : rows) writeRow(*row, st, byKey);
    return;
  }
  // A local write: a row added, or given a new update time, takes its place in the change order.
  const auto& s = R::schema();
  for (R* row : rows) {
    const std::optional<DateTime> before = storedUpdatedAt<R>(s.keyOf(*row));
    writeRow(*row, st, byKey);
    if (!before || *before != s.updatedAtOf(*row)) LocalChangeTable::enter(database(), s.collection(), s.keyOf(*row));
  }
}

template <class R>
void StoreCore::writeRow(R& record, SqlStatement& statement, bool byKey) {
  const auto& s = R::schema();
  if (std::optional<QString> refusal = s.refusal(record)) throw StoreError(*refusal, kRefusedCode);
  StatementUse st(statement);
  const std::int64_t id = s.localId(record);
  if (id == kAutoIncrementId) st->bindNull(1);
  else st->bindInt(1, id);
  int index = 2;
  for (const auto* c : s.columns()) {
    const SqlValue value = c->columnValue(record);
    requireWellFormedText(s.collection(), c->name, value);
    st->bind(index++, value);
  }
  encodeBuffer_.truncate(0);
  {
    QCborStreamWriter out(&encodeBuffer_);
    encodeStoredBodyInto(out, s, record);
  }
  if (const auto* secret = s.sealedSecret(); secret && secret->holdsSecret(record))
    encodeBuffer_ = withSealedSecret(encodeBuffer_, secret->name, record.*(secret->member));
  st->bindBlob(index, deflater_.storedForm(encodeBuffer_, compactBuffer_, sqlFor<R>().dictionary));
  // (RETURNING would make SQLite buffer every row in a temporary table; the last insert
  // rowid tells an insert from an update instead: an update leaves it unchanged. A row
  // without an id written by id is always an insert, whose rowid may equal the one an insert
  // into another table left.)
  const std::int64_t lastInsertBefore = lastInsertRowId();
  st->step();
  const std::int64_t lastInsertAfter = lastInsertRowId();
  if (lastInsertAfter != lastInsertBefore || (!byKey && id == kAutoIncrementId)) s.setLocalId(record, lastInsertAfter);
  else if (byKey) s.setLocalId(record, storedIdOf<R>(s.keyOf(record)));
}

template <class R>
std::optional<DateTime> StoreCore::storedUpdatedAt(const QString& key) {
  StatementUse st(database().statement(sqlFor<R>().updatedAtByKey));
  st->bindText(1, key);
  if (!st->step()) return std::nullopt;
  return DateTime::fromMicrosecondsSinceEpoch(st->columnInt(0), false);
}

template <class R>
std::int64_t StoreCore::storedIdOf(const QString& key) {
  StatementUse st(database().statement(sqlFor<R>().idByKey));
  st->bindText(1, key);
  return st->step() ? st->columnInt(0) : kAutoIncrementId;
}

template <class R>
R StoreCore::readRow(const SqlStatement& st) {
  CapturedRows row;
  row.capture(st);
  R record{};
  if (const std::optional<QString> why = decodeRow(row, 0, record, reading_)) failUndecodable<R>(row, 0, *why);
  return record;
}

template <class R>
class StoreCore::RowBatch final : public DecodeJob {
public:
  RowBatch(const StoreCore& core, qsizetype expected) : core_(core), expected_(expected) {}

  // Empties the batch for the next rows of the load, keeping its room.
  void clear() {
    rows.clear();
    records.clear();
    undecodable = -1;
    why.clear();
  }

  CapturedRows rows;
  std::vector<R> records;
  // The first row that does not decode (none: -1) and why; the rows after it are left unread.
  qsizetype undecodable = -1;
  QString why;

private:
  void run(RowDecoding& decoding) override {
    decoding.texts.expect(expected_);  // on the thread that uses the texts, so that making room is shared too
    records.resize(std::size_t(rows.size()));
    for (qsizetype row = 0; row < rows.size(); ++row) {
      if (std::optional<QString> failure = core_.decodeRow(rows, row, records[std::size_t(row)], decoding)) {
        undecodable = row;
        why = *std::move(failure);
        return;
      }
    }
  }

  const StoreCore& core_;
  qsizetype expected_;
};

template <class R>
void StoreCore::readRows(SqlStatement& st, qsizetype expected, const std::function<void(R&)>& take) {
  // Rows per batch: enough that handing a batch over costs little beside decoding it, few enough
  // that a load of a few thousand rows is shared among the workers.
  constexpr qsizetype kRowsPerBatch = 256;
  // Batches read ahead of the decoding before this thread decodes too.
  constexpr std::size_t kMostWaiting = 8;
  // (A sealed credential is opened by this thread's data protection: such rows are read here.)
  const bool spread = expected > kRowsPerBatch && !R::schema().sealedSecret();
  // Made before the workers, so that the batches outlive them. A batch whose records were taken is
  // used again for later rows, with the room its rows and records took.
  std::deque<std::unique_ptr<RowBatch<R>>> batches, spare;
  DecodeWorkers workers(decodingsFor(spread ? decodeWorkerCount() : 0));
  const auto takeOldest = [&] {
    RowBatch<R>& batch = *batches.front();
    workers.finish(batch);
    for (qsizetype row = 0; row < batch.rows.size(); ++row) {
      if (row == batch.undecodable) failUndecodable<R>(batch.rows, row, batch.why);
      take(batch.records[std::size_t(row)]);
    }
    batch.clear();
    spare.push_back(std::move(batches.front()));
    batches.pop_front();
  };
  RowBatch<R>* filling = nullptr;
  while (st.step()) {
    if (!filling) {
      if (spare.empty()) spare.push_back(std::make_unique<RowBatch<R>>(*this, expected));
      filling = batches.emplace_back(std::move(spare.front())).get();
      spare.pop_front();
    }
    filling->rows.capture(st);
    if (filling->rows.size() < kRowsPerBatch) continue;
    workers.submit(*filling);
    filling = nullptr;
    while (!batches.empty() && workers.isDone(*batches.front())) takeOldest();
    workers.helpWhileMoreThan(kMostWaiting);
  }
  if (filling) workers.submit(*filling);
  while (!batches.empty()) takeOldest();
}

template <class R>
std::optional<QString> StoreCore::decodeRow(const CapturedRows& rows, qsizetype row, R& record,
                                            RowDecoding& decoding) const {
  const auto& s = R::schema();
  const QByteArrayView bytes = storedBytes(rows, row);
  if (s.sealedSecret() || !readStoredBytes(bytes, record, decoding.texts, decoding.inflater)) {
    QString why;
    const std::optional<QCborValue> body = decodedBody(bytes, decoding.inflater, why);
    if (!body) return why;
    record = decodeStored(s, *body);
    readColumns(rows, row, record, decoding.texts);  // before the secret, whose unreadable form may name the key
    if (const auto* secret = s.sealedSecret()) {
      const QCborValue sealed = body->toMap().value(secret->name);
      if (sealed.isByteArray()) {
        const std::optional<QString> plain = unsealedSecret(sealed.toByteArray());
        record.*(secret->member) = plain ? *plain : secret->unreadable(record);
      }
    }
  } else {
    readColumns(rows, row, record, decoding.texts);
  }
  s.setLocalId(record, rows.integer(row, 0));
  return std::nullopt;
}

template <class R>
void StoreCore::readColumns(const CapturedRows& rows, qsizetype row, R& record, TextPool& texts) {
  // The selected column of each field the columns alone keep: the key's is the third, the others
  // follow it (buildSql).
  static const std::vector<int> selected = [] {
    const auto& s = R::schema();
    std::vector<int> at;
    int next = 3;
    for (const auto* f : s.columnOnlyFields()) at.push_back(f->name == s.keyColumn() ? 2 : next++);
    return at;
  }();
  const auto& fields = R::schema().columnOnlyFields();
  for (std::size_t i = 0; i < fields.size(); ++i)
    fields[i]->readColumn(record, rows.value(row, selected[i], fields[i]->uniqueText() ? nullptr : &texts));
}

template <class R>
void StoreCore::failUndecodable(const CapturedRows& rows, qsizetype row, const QString& why) {
  throwUndecodableRow(R::schema().collection(), rows, row, why,
                      R::schema().isRewrittenWhole() ? nullptr : &database());
}

template <class R>
QString StoreCore::whereClause(const QList<Filter>& filters) {
  const auto& s = R::schema();
  QStringList conditions;
  for (const auto& f : filters) {
    if (!s.hasColumn(f.column))
      throw std::invalid_argument("no such column in " + s.collection().toStdString() + ": " + f.column.toStdString());
    // A unary plus keeps the condition out of the index choice; the values compare alike, as
    // both sides are bound or stored in the column's own type.
    const QString column = f.lookup ? s.quoted(f.column) : QStringLiteral("+") + s.quoted(f.column);
    switch (f.op) {
      case Filter::Op::Equals:
        conditions << column + QStringLiteral(" = ?");
        break;
      case Filter::Op::Prefix:
        conditions << QStringLiteral("substr(%1, 1, length(?)) = ?").arg(column);
        break;
      case Filter::Op::After:
        conditions << column + QStringLiteral(" > ?");
        break;
      case Filter::Op::EnteredUpTo:
        conditions << LocalChangeTable::enteredUpToCondition(s.collection(), column);
        break;
    }
  }
  return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

template <class R>
QString StoreCore::selectSql(const QList<Filter>& filters, const QString& order, int limit,
                             const QStringList& columnsRead) {
  const QString select = columnsRead.isEmpty() ? sqlFor<R>().select : selectClause(R::schema(), columnsRead);
  QString sql = select + whereClause<R>(filters) + QStringLiteral(" ORDER BY ") +
                (order.isEmpty() ? QStringLiteral("\"id\"") : order);
  if (limit >= 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
  return sql;
}

template <class R>
QList<R> StoreCore::query(const QList<Filter>& filters, const QString& order, int limit) {
  StatementUse st(database().statement(selectSql<R>(filters, order, limit)));
  bindFilters(*st, filters);
  QList<R> rows;
  // Counted first, a long list is made once instead of being moved as it grows.
  const qsizetype expected = limit < 0 ? count<R>(filters) : -1;
  if (expected > 0) rows.reserve(expected);
  readRows<R>(*st, expected, [&](R& record) { rows.push_back(std::move(record)); });
  return rows;
}
