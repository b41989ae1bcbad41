#pragma once

// The shared core of the local store: the database handle, the owner scope, the generic
// collection operations and the store patterns that every collection's operations reuse.
// See record_schema.h for how a record declares its stored form and for usage examples.
//
// All operations are synchronous: SQLite runs on the UI thread, so an operation that reads
// and then writes (a merge, a local-edit upsert) cannot be interleaved with another write.
// Rows passed in are changed in place (owner, audit fields, local id); rows read come back as
// new objects in local form.

#include "base/date_time.h"
#include "records/audited_record.h"
#include "store/record_audit_stamper.h"
#include "store/merge_rule.h"
#include "records/record_schema.h"
#include "store/skipped_row.h"
#include "store/sqlite_database.h"
#include "store/stored_body.h"
#include "store/stored_text.h"

#include <QCborValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

// One condition of a filter query over a real column (case-sensitive for text).
struct Filter {
  enum class Op { Equals, Prefix, After };
  QString column;
  Op op = Op::Equals;
  SqlValue value;

  static Filter equals(QString column, const QString& text) { return {std::move(column), Op::Equals, text}; }
  static Filter equals(QString column, bool flag) {
    return {std::move(column), Op::Equals, std::int64_t(flag ? 1 : 0)};
  }
  static Filter equals(QString column, std::int64_t number) { return {std::move(column), Op::Equals, number}; }
  static Filter prefix(QString column, const QString& text) { return {std::move(column), Op::Prefix, text}; }
  // A date-time column strictly after the instant.
  static Filter after(QString column, const DateTime& time) {
    return {std::move(column), Op::After, std::int64_t(time.microsecondsSinceEpoch())};
  }
};

// Owner-scoped load: the bound owner's rows, live only or tombstones too, in local-id order
// or newest first by creation time (equal times keep local-id order).
struct LoadOptions {
  bool liveOnly = true;
  bool newestFirst = false;
};

// What a merge did: the rows it wrote and the rows it could not store.
struct MergeOutcome {
  int written = 0;
  SkippedRows skipped;
};

// A merge pattern's differences for one collection.
template <class R>
struct MergeHooks {
  // Overrides the rule's verdict (for example a forced write); gets the stored row (null when
  // none) and the rule's verdict.
  std::function<bool(const R& incoming, const R* stored, bool ruleAccepts)> decide = nullptr;
  // Adjusts an accepted row against the stored one before it is written (for example keeping
  // the stored embedded lines).
  std::function<void(R& incoming, const R* stored)> prepare = nullptr;
};

// A local-edit upsert's differences for one collection.
template <class R>
struct LocalEditHooks {
  // Stamps embedded audited lines or payments (RecordAuditStamper::stampAll) with the same flag.
  std::function<void(R& record, bool isNew, const RecordAuditStamper& stamper)> stampEmbedded = nullptr;
  // Adjusts the record against the stored row (null when none) before the write.
  std::function<void(R& record, const R* stored)> prepare = nullptr;
};

namespace store_detail {

template <class T>
T& deref(T& value) {
  return value;
}
template <class T>
T& deref(T* value) {
  return *value;
}
template <class T>
T& deref(const std::shared_ptr<T>& value) {
  return *value;
}

template <class Range>
using RecordOf = std::remove_cvref_t<decltype(deref(*std::begin(std::declval<Range&>())))>;

}  // namespace store_detail

class LocalDatabase;

class StoreCore {
public:
  static inline const QString kNoUserBound = QStringLiteral("LocalStorageService: no user bound");

  // A store over `database`, which must outlive it.
  explicit StoreCore(LocalDatabase& database) : localDatabase_(database) {}
  virtual ~StoreCore() = default;
  StoreCore(const StoreCore&) = delete;
  StoreCore& operator=(const StoreCore&) = delete;

  // ---- Handle and owner scope ----

  // Opens the database unless it is open.
  void init() { database(); }
  // The open database, opening it on first use (failures propagate; the next call retries).
  SqliteDatabase& database();

  // Binds the owner: trimmed; none or blank unbinds. Touches no database.
  void setScope(const std::optional<QString>& uid);
  // The bound owner, or none. Never fails.
  std::optional<QString> currentOwnerUid() const { return scope_; }
  // The bound owner; a StateError "LocalStorageService: no user bound" when none is bound.
  QString requireOwnerUid() const;

  // Runs `work` (several writes, over several collections) as one transaction: all of it is
  // stored or none. Inside another transaction it becomes a savepoint: when it throws, only its
  // own writes are undone, and the caller may catch the error and go on.
  template <class F>
  decltype(auto) transaction(F&& work) {
    return database().write(std::forward<F>(work));
  }

  // ---- Audit actor ----

  // The actor the local-edit writes stamp (MutationActorScope binds it); none outside a business
  // mutation, and then nothing is stamped.
  const std::optional<MutationActorContext>& auditActor() const { return auditActor_; }
  RecordAuditStamper auditStamper() const { return RecordAuditStamper(auditActor_); }

  // ---- Generic collection operations ----

  template <class R>
  std::optional<R> getByKey(const QString& key) {
    StatementUse st(database().statement(sqlFor<R>().getByKey));
    st->bindText(1, key);
    if (!st->step()) return std::nullopt;
    return readRow<R>(*st);
  }
  template <class R>
  bool containsKey(const QString& key) {
    StatementUse st(database().statement(sqlFor<R>().containsKey));
    st->bindText(1, key);
    return st->step();
  }
  // Writes the row by its key: a stored row with the same key is overwritten and keeps its
  // local id; otherwise the row is inserted (with its own local id when it carries one).
  template <class R>
  void putByKey(R& record) {
    database().write([&] {
      R* one[] = {&record};
      writeRows(one, true);
    });
  }
  template <class Range>
  void putAllByKey(Range& records) {
    database().write([&] { writeRows(records, true); });
  }
  // Writes rows by local id: a row with the same id is overwritten; a row without an id is
  // inserted. A key already stored under another id is refused and nothing is written.
  template <class Range>
  void putAllById(Range& records) {
    database().write([&] { writeRows(records, false); });
  }
  // Deletes the row with this key; answers whether there was one.
  template <class R>
  bool deleteByKey(const QString& key) {
    return database().write([&] {
      StatementUse st(database().statement(sqlFor<R>().deleteByKey));
      st->bindText(1, key);
      st->step();
      return sqlite3Changes() > 0;
    });
  }
  template <class R>
  void clear() {
    database().write([&] {
      StatementUse st(database().statement(sqlFor<R>().clear));
      st->step();
    });
  }
  // Rows matching every filter, in local-id order.
  template <class R>
  QList<R> findAll(const QList<Filter>& filters) {
    return query<R>(filters, QString(), -1);
  }
  template <class R>
  std::optional<R> findFirst(const QList<Filter>& filters) {
    QList<R> rows = query<R>(filters, QString(), 1);
    if (rows.isEmpty()) return std::nullopt;
    return std::move(rows.first());
  }
  template <class R>
  int count(const QList<Filter>& filters = {}) {
    StatementUse st(database().statement(QStringLiteral("SELECT count(*) FROM ") +
                                         R::schema().quoted(R::schema().collection()) + whereClause<R>(filters)));
    bindFilters(*st, filters);
    st->step();
    return int(st->columnInt(0));
  }

  // ---- Store patterns ----

  // Owner-scoped load of the bound owner's rows.
  template <class R>
  QList<R> loadOwned(LoadOptions options = {}) {
    const auto& s = R::schema();
    database();
    QList<Filter> filters{Filter::equals(s.ownerColumn(), requireOwnerUid())};
    if (options.liveOnly && s.hasDeletedFlag()) filters << Filter::equals(s.deletedColumn(), false);
    const QString order =
        options.newestFirst ? R::schema().quoted(s.createdAtColumn()) + QStringLiteral(" DESC, \"id\"") : QString();
    return query<R>(filters, order, -1);
  }
  // Sync load: every row of the bound owner, tombstones included, updated strictly after `since`.
  template <class R>
  QList<R> loadForSync(const DateTime& since) {
    const auto& s = R::schema();
    database();
    return query<R>({Filter::equals(s.ownerColumn(), requireOwnerUid()), Filter::after(s.updatedAtColumn(), since)},
                    QString(), -1);
  }
  // The three merge patterns: each incoming row gets the bound owner, is judged against the
  // stored row with its key, and the accepted rows are written together in one transaction
  // (none when nothing is accepted). Reads and write share one transaction. An empty list
  // writes nothing and needs no owner. A row that cannot be stored (a blank key, a non-finite
  // amount: pulled rows may decode so) is passed over and reported; the others are merged.
  template <class Range, class R = store_detail::RecordOf<Range>>
  MergeOutcome merge(Range& rows, MergeRule rule, const MergeHooks<R>& hooks = {}) {
    if (std::begin(rows) == std::end(rows)) return {};
    const auto& s = R::schema();
    auto& db = database();
    return db.read([&] {
      std::vector<R*> accepted;
      MergeOutcome outcome;
      for (auto& element : rows) {
        R& row = store_detail::deref(element);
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
        const R* storedRow = stored ? &*stored : nullptr;
        if (hooks.decide) accept = hooks.decide(row, storedRow, accept);
        if (!accept) continue;
        if (hooks.prepare) hooks.prepare(row, storedRow);
        accepted.push_back(&row);
      }
      if (!accepted.empty()) {
        db.write([&] { writeRows(accepted, true); });
      }
      outcome.written = int(accepted.size());
      return outcome;
    });
  }
  // Local-edit upsert: stamps the bound owner and the audit fields (new = no stored row with
  // the key) and writes the record unconditionally, all in one write transaction.
  template <class R>
  void upsertLocalEdit(R& record, const LocalEditHooks<R>& hooks = {}) {
    const auto& s = R::schema();
    auto& db = database();
    s.setOwner(record, requireOwnerUid());
    db.write([&] {
      std::optional<R> stored;
      bool isNew;
      if (hooks.prepare) {
        stored = getByKey<R>(s.keyOf(record));
        isNew = !stored;
      } else {
        isNew = !containsKey<R>(s.keyOf(record));
      }
      const RecordAuditStamper stamper = auditStamper();
      if constexpr (std::is_base_of_v<AuditedRecord, R>) stamper.stamp(record, isNew);
      if (hooks.stampEmbedded) hooks.stampEmbedded(record, isNew, stamper);
      if (hooks.prepare) hooks.prepare(record, stored ? &*stored : nullptr);
      R* one[] = {&record};
      writeRows(one, true);
    });
  }
  // Bulk upsert: every row gets the bound owner and all are written by key in one
  // transaction, without reading or stamping. An empty list writes nothing and needs no owner.
  // A row that cannot be stored is passed over and reported, as by a merge.
  template <class Range>
  SkippedRows bulkUpsert(Range& rows) {
    if (std::begin(rows) == std::end(rows)) return {};
    database();
    stampOwner(rows);
    SkippedRows skipped;
    auto storable = storableRows(rows, skipped);
    putAllByKey(storable);
    return skipped;
  }
  // The rows that can be stored; each other row (a blank key, a non-finite amount) is added to
  // `skipped` with its reason.
  template <class Range, class R = store_detail::RecordOf<Range>>
  std::vector<R*> storableRows(Range& rows, SkippedRows& skipped) const {
    const auto& s = R::schema();
    std::vector<R*> storable;
    for (auto& element : rows) {
      R& row = store_detail::deref(element);
      if (std::optional<QString> refusal = s.refusal(row)) skipped.append({s.keyOf(row), *refusal});
      else storable.push_back(&row);
    }
    return storable;
  }
  // Sets the bound owner on every row (the state error when unbound, before any change).
  template <class Range>
  void stampOwner(Range& rows) {
    using R = store_detail::RecordOf<Range>;
    if (std::begin(rows) == std::end(rows)) return;
    const QString owner = requireOwnerUid();
    for (auto& r : rows) R::schema().setOwner(store_detail::deref(r), owner);
  }

private:
  // The error code of a refused record (SQLite's constraint code).
  static constexpr int kRefusedCode = 19;

  struct CollectionSql {
    QString select, getByKey, containsKey, idByKey, putByKey, putById, deleteByKey, clear;
  };

  template <class R>
  static const CollectionSql& sqlFor() {
    static const CollectionSql sql = buildSql(R::schema());
    return sql;
  }
  template <class R>
  static CollectionSql buildSql(const RecordSchema<R>& s) {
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
    // The key comes third, to name a row whose body does not decode (stored_body.h).
    sql.select = QStringLiteral("SELECT \"id\", \"data\"") +
                 (s.hasKey() ? QStringLiteral(", ") + s.quoted(s.keyColumn()) : QString()) + QStringLiteral(" FROM ") +
                 table;
    sql.putById = insert + QStringLiteral(" ON CONFLICT(\"id\") DO UPDATE SET ") + set;
    sql.clear = QStringLiteral("DELETE FROM ") + table;
    if (s.hasKey()) {
      const QString key = s.quoted(s.keyColumn());
      sql.getByKey = sql.select + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
      sql.idByKey =
          QStringLiteral("SELECT \"id\" FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
      sql.containsKey =
          QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
      sql.putByKey = insert + QStringLiteral(" ON CONFLICT(") + key + QStringLiteral(") DO UPDATE SET ") + set +
                     QStringLiteral(" ON CONFLICT(\"id\") DO UPDATE SET ") + set;
      sql.deleteByKey =
          QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?");
    }
    return sql;
  }

  // Runs one kind of put over rows, preparing the statement once. A row that cannot be stored
  // (a blank key, a non-finite amount) fails the whole write with a StoreError naming it.
  template <class Range>
  void writeRows(Range& rows, bool byKey) {
    using R = store_detail::RecordOf<Range>;
    const auto& sql = sqlFor<R>();
    const QString& text = byKey ? sql.putByKey : sql.putById;
    if (text.isEmpty())
      throw std::logic_error("collection has no business key: " + R::schema().collection().toStdString());
    SqlStatement& st = database().statement(text);
    for (auto& row : rows) writeRow(store_detail::deref(row), st, byKey);
  }

  // Binds and runs one put, then gives the record the local id of the row it landed in.
  template <class R>
  void writeRow(R& record, SqlStatement& statement, bool byKey) {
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
      s.encodeInto(out, record);
    }
    if (const auto* secret = s.sealedSecret(); secret && secret->holdsSecret(record))
      encodeBuffer_ = withSealedSecret(encodeBuffer_, secret->name, record.*(secret->member));
    st->bindBlob(index, encodeBuffer_);
    // (RETURNING would make SQLite buffer every row in a temporary table; the last insert
    // rowid tells an insert from an update instead: an update leaves it unchanged. A row
    // without an id written by id is always an insert, whose rowid may equal the one an insert
    // into another table left.)
    const std::int64_t lastInsertBefore = lastInsertRowId();
    st->step();
    const std::int64_t lastInsertAfter = lastInsertRowId();
    if (lastInsertAfter != lastInsertBefore || (!byKey && id == kAutoIncrementId))
      s.setLocalId(record, lastInsertAfter);
    else if (byKey) s.setLocalId(record, storedIdOf<R>(s.keyOf(record)));
  }

  template <class R>
  std::int64_t storedIdOf(const QString& key) {
    StatementUse st(database().statement(sqlFor<R>().idByKey));
    st->bindText(1, key);
    return st->step() ? st->columnInt(0) : kAutoIncrementId;
  }

  // The record of the row `st` stands on. A row is read straight from its body's bytes, its
  // texts shared with the rows read before; a row with a sealed credential, or one whose body
  // the direct read cannot take, is read through the decoded body.
  template <class R>
  R readRow(const SqlStatement& st) {
    R record{};
    if (R::schema().sealedSecret() || !readStoredRecord(st, record, textPool_)) record = decodedRow<R>(st);
    R::schema().setLocalId(record, st.columnInt(0));
    return record;
  }
  template <class R>
  static R decodedRow(const SqlStatement& st) {
    const QCborValue stored = storedBody(st, R::schema().collection());
    R record = R::schema().decode(stored);
    if (const auto* secret = R::schema().sealedSecret()) {
      const QCborValue sealed = stored.toMap().value(secret->name);
      if (sealed.isByteArray()) {
        const std::optional<QString> plain = unsealedSecret(sealed.toByteArray());
        record.*(secret->member) = plain ? *plain : secret->unreadable(record);
      }
    }
    return record;
  }

  template <class R>
  static QString whereClause(const QList<Filter>& filters) {
    const auto& s = R::schema();
    QStringList conditions;
    for (const auto& f : filters) {
      if (!s.hasColumn(f.column))
        throw std::invalid_argument("no such column in " + s.collection().toStdString() + ": " +
                                    f.column.toStdString());
      const QString column = s.quoted(f.column);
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
      }
    }
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  }
  static void bindFilters(SqlStatement& st, const QList<Filter>& filters);

  // A declared credential text is stored sealed by the platform's data protection, as a byte
  // string; an empty or redacted text is stored as plain text and a plain text read back is
  // taken as it stands. A sealed value this user cannot open (another account's key, a damaged
  // value) reads as the declaration's unreadable form, so the next pull can bring it back.
  // The stored body with the text under `name` replaced by its sealed form.
  static QByteArray withSealedSecret(const QByteArray& body, const QString& name, const QString& text);
  // The opened text, or nothing when it cannot be opened.
  static std::optional<QString> unsealedSecret(const QByteArray& sealed);

  template <class R>
  QList<R> query(const QList<Filter>& filters, const QString& order, int limit) {
    QString sql = sqlFor<R>().select + whereClause<R>(filters) + QStringLiteral(" ORDER BY ") +
                  (order.isEmpty() ? QStringLiteral("\"id\"") : order);
    if (limit >= 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    StatementUse st(database().statement(sql));
    bindFilters(*st, filters);
    QList<R> rows;
    // Counted first, a long list is made once instead of being moved as it grows.
    if (limit < 0) rows.reserve(count<R>(filters));
    while (st->step()) rows.push_back(readRow<R>(*st));
    return rows;
  }

  int sqlite3Changes();
  std::int64_t lastInsertRowId();

  friend class MutationActorScope;
  void setAuditActor(std::optional<MutationActorContext> actor) { auditActor_ = std::move(actor); }

  LocalDatabase& localDatabase_;
  std::optional<QString> scope_;
  std::optional<MutationActorContext> auditActor_;
  QByteArray encodeBuffer_;
  TextPool textPool_;
};
