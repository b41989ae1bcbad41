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
#include "platform/data_protection.h"
#include "records/audited_record.h"
#include "store/record_audit_stamper.h"
#include "store/merge_rule.h"
#include "records/record_schema.h"
#include "store/captured_rows.h"
#include "store/decode_workers.h"
#include "store/skipped_row.h"
#include "store/sqlite_database.h"
#include "store/stored_body.h"
#include "store/stored_text.h"
#include "store/sync_row_selection.h"
#include "records/all_collections.h"

#include <QCborValue>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>

// One condition of a filter query over a real column (case-sensitive for text).
struct Filter {
  enum class Op { Equals, Prefix, After, EnteredUpTo };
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
  // The rows whose key is entered in this device's change order at or below the mark
  // (store/local_change_table.h); `keyColumn` is the collection's key column.
  static Filter enteredUpTo(QString keyColumn, std::int64_t mark) {
    return {std::move(keyColumn), Op::EnteredUpTo, mark};
  }
  // The same equality, only checked on the rows another condition's index finds: for a column
  // that many rows share one value of (the owner, a kind). SQLite keeps no statistics here, so
  // it may start from such a column's index and read most of the table to find a few rows.
  template <class V>
  static Filter checked(QString column, const V& value) {
    Filter filter = equals(std::move(column), value);
    filter.lookup = false;
    return filter;
  }

  // Whether the query may start from this column's index.
  bool lookup = true;
};

// Owner-scoped load: the bound owner's rows, live only or tombstones too, in local-id order
// or newest first by creation time (equal times keep local-id order).
struct LoadOptions {
  bool liveOnly = true;
  bool newestFirst = false;
  // Of the fields the columns alone keep, the ones a visit reads (empty: all). The others are
  // left where they are in the file and read as their defaults: a caller that keeps a few fields
  // of each row does not pay for making the rest.
  QStringList columnsRead = {};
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
  // Writes what belongs with the rows just written, in their transaction (for example a list
  // kept apart from their bodies).
  std::function<void(std::span<R* const> written)> written = nullptr;
};

// A local-edit upsert's differences for one collection.
template <class R>
struct LocalEditHooks {
  // Stamps embedded audited lines or payments (RecordAuditStamper::stampAll) with the same flag.
  std::function<void(R& record, bool isNew, const RecordAuditStamper& stamper)> stampEmbedded = nullptr;
  // Adjusts the record against the stored row (null when none) before the write.
  std::function<void(R& record, const R* stored)> prepare = nullptr;
  // Writes what belongs with the record just written, in its transaction.
  std::function<void(const R& record)> written = nullptr;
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

// The operations over one collection are member templates declared here and defined in
// store/store_core_templates.h. They are compiled once per collection of the local database
// (store/collection_operations.cpp, declared `extern template` at the end of this header), so a
// file that uses them compiles none of their code; a test or benchmark record includes the
// definitions itself.
class StoreCore {
public:
  static inline const QString kNoUserBound = QStringLiteral("LocalStorageService: no user bound");

  // A store over `database`, which must outlive it.
  explicit StoreCore(LocalDatabase& database);
  virtual ~StoreCore() = default;
  StoreCore(const StoreCore&) = delete;
  StoreCore& operator=(const StoreCore&) = delete;

  // ---- Handle and owner scope ----

  // Opens the database unless it is open.
  void init() { database(); }
  // The open database, opening it on first use (failures propagate; the next call retries).
  SqliteDatabase& database();
  // The folder holding the database file, for a reader on another thread that opens a connection
  // of its own to the same file.
  const QString& databaseFolder() const;

  // Binds the owner: trimmed; none or blank unbinds. Touches no database.
  void setScope(const std::optional<QString>& uid);
  // The bound owner, or none. Never fails.
  std::optional<QString> currentOwnerUid() const { return scope_; }
  // The bound owner; a StateError "LocalStorageService: no user bound" when none is bound.
  QString requireOwnerUid() const;
  // Ends a run of loads: the texts they shared are left to the records that hold them, and the
  // room that shared them is given back.
  void endSharedTexts();

  // Runs `work` (several writes, over several collections) as one transaction: all of it is
  // stored or none. Inside another transaction it becomes a savepoint: when it throws, only its
  // own writes are undone, and the caller may catch the error and go on.
  template <class F>
  decltype(auto) transaction(F&& work) {
    return database().write(std::forward<F>(work));
  }

  // The same, for a write that must not fail for want of room (a delete): it may use the room
  // the database keeps back below its size limit.
  template <class F>
  decltype(auto) transactionUsingReserve(F&& work) {
    return database().writeUsingReserve(std::forward<F>(work));
  }
  // What to tell the owner about the room the stored data takes: a notice from 80 % of the size
  // limit on, nothing below (store/room_notice.h).
  std::optional<QString> roomNotice();

  // ---- Audit actor ----

  // The actor the local-edit writes stamp (MutationActorScope binds it); none outside a business
  // mutation, and then nothing is stamped.
  const std::optional<MutationActorContext>& auditActor() const { return auditActor_; }
  RecordAuditStamper auditStamper() const { return RecordAuditStamper(auditActor_); }

  // ---- Generic collection operations ----

  template <class R>
  std::optional<R> getByKey(const QString& key);
  template <class R>
  bool containsKey(const QString& key);
  // Writes the row by its key: a stored row with the same key is overwritten and keeps its
  // local id; otherwise the row is inserted (with its own local id when it carries one).
  template <class R>
  void putByKey(R& record);
  template <class Range>
  void putAllByKey(Range& records) {
    putRows<store_detail::RecordOf<Range>>(pointersTo(records), true);
  }
  // Writes rows by local id: a row with the same id is overwritten; a row without an id is
  // inserted. A key already stored under another id is refused and nothing is written.
  template <class Range>
  void putAllById(Range& records) {
    putRows<store_detail::RecordOf<Range>>(pointersTo(records), false);
  }
  // Writes the rows in one transaction, by key or by local id as above.
  template <class R>
  void putRows(std::span<R* const> records, bool byKey);
  // Deletes the row with this key; answers whether there was one.
  template <class R>
  bool deleteByKey(const QString& key);
  template <class R>
  void clear();
  // Rows matching every filter, in local-id order.
  template <class R>
  QList<R> findAll(const QList<Filter>& filters);
  template <class R>
  std::optional<R> findFirst(const QList<Filter>& filters);
  template <class R>
  int count(const QList<Filter>& filters = {});

  // ---- Store patterns ----

  // Owner-scoped load of the bound owner's rows.
  template <class R>
  QList<R> loadOwned(LoadOptions options = {});
  // The same rows handed to `take` one by one, each read into one record that is then reused, so
  // that a caller keeping the rows in a form of its own never holds them all as records. `expect`
  // is told the number of rows first.
  template <class R>
  void visitOwned(LoadOptions options, const std::function<void(qsizetype)>& expect,
                  const std::function<void(const R&)>& take);
  // Sync load: every row of the bound owner, tombstones included, that `rows` selects.
  template <class R>
  QList<R> loadForSync(const SyncRowSelection& rows);

  // ---- This device's change order (store/local_change_table.h) ----

  // The highest number of the change order so far: the mark up to which a sync reads.
  std::int64_t localChangeMark();
  // Forgets the entries of the collection's rows `keys` numbered at or below `mark`: the backend
  // took them as they were then.
  template <class R>
  void forgetSentChanges(const QStringList& keys, std::int64_t mark);
  // Enters the bound owner's rows of the collection updated strictly after `since`, in one
  // transaction: for a file from before the change order, the rows its last sync had not sent.
  template <class R>
  void enterRowsUpdatedAfter(const DateTime& since);
  // Whether the collection's local writes are entered in the change order: the synchronised
  // (business and access) rows with a key, an owner and an update time.
  template <class R>
  static bool entersLocalChanges();
  // The three merge patterns: each incoming row gets the bound owner, is judged against the
  // stored row with its key, and the accepted rows are written together in one transaction
  // (none when nothing is accepted). Reads and write share one transaction. An empty list
  // writes nothing and needs no owner. A row that cannot be stored (a blank key, a non-finite
  // amount: pulled rows may decode so) is passed over and reported; the others are merged.
  // Rows pulled from the backend (PulledRowsScope) are its last accepted versions: which of a
  // pulled and a stored row is the later version is decided by pulledIsLaterVersion, not by
  // their update times, which devices with clocks apart stamp.
  template <class Range, class R = store_detail::RecordOf<Range>>
  MergeOutcome merge(Range& rows, MergeRule rule, const MergeHooks<R>& hooks = {}) {
    return mergeRows<R>(pointersTo(rows), rule, hooks);
  }
  template <class R>
  MergeOutcome mergeRows(std::span<R* const> rows, MergeRule rule, const MergeHooks<R>& hooks);
  // Whether the pulled row with the key is a later version than the stored one. The backend's
  // row is the last write it accepted, later than any copy stored here, unless this device holds
  // a change of the row that the backend has not taken yet (entered after the change order's
  // `pulledSentUpTo_`): that change goes to the backend next and becomes its last accepted write.
  // A row this sync sent comes back with its pull; with the update time it went with, it is the
  // copy sent, not a later one.
  template <class R>
  bool pulledIsLaterVersion(const QString& key, const DateTime& storedAt, const DateTime& pulledAt);
  // Whether an incoming row is a later version than the stored one with the same key: for a
  // pulled row the backend's order (pulledIsLaterVersion), for any other the later update time.
  template <class R>
  bool incomingIsLaterVersion(const QString& key, const DateTime& storedAt, const DateTime& incomingAt) {
    if (storingPulledRows_ && entersLocalChanges<R>()) return pulledIsLaterVersion<R>(key, storedAt, incomingAt);
    return storedAt < incomingAt;
  }
  // Local-edit upsert: stamps the bound owner and the audit fields (new = no stored row with
  // the key) and writes the record unconditionally, all in one write transaction. The edit is
  // stamped after the stored row it replaces: every device and the backend keep the row with the
  // later update time, and a clock that stands behind the held row's writer would otherwise make
  // the edit lose to (or hide behind) the very version it changed.
  template <class R>
  void upsertLocalEdit(R& record, const LocalEditHooks<R>& hooks = {});
  // Bulk upsert: every row gets the bound owner and all are written by key in one
  // transaction, without reading or stamping. An empty list writes nothing and needs no owner.
  // A row that cannot be stored is passed over and reported, as by a merge.
  template <class Range>
  SkippedRows bulkUpsert(Range& rows) {
    return bulkUpsertRows<store_detail::RecordOf<Range>>(pointersTo(rows));
  }
  template <class R>
  SkippedRows bulkUpsertRows(std::span<R* const> rows);
  // The rows that can be stored; each other row (a blank key, a non-finite amount) is added to
  // `skipped` with its reason.
  template <class Range, class R = store_detail::RecordOf<Range>>
  std::vector<R*> storableRows(Range& rows, SkippedRows& skipped) const {
    return storableOf<R>(pointersTo(rows), skipped);
  }
  template <class R>
  std::vector<R*> storableOf(std::span<R* const> rows, SkippedRows& skipped) const;
  // Sets the bound owner on every row (the state error when unbound, before any change).
  template <class Range>
  void stampOwner(Range& rows) {
    stampOwnerOf<store_detail::RecordOf<Range>>(pointersTo(rows));
  }
  template <class R>
  void stampOwnerOf(std::span<R* const> rows);

private:
  // The error code of a refused record (SQLite's constraint code).
  static constexpr int kRefusedCode = 19;

  struct CollectionSql {
    QString select, getByKey, containsKey, idByKey, updatedAtByKey, putByKey, putById, deleteByKey, clear;
    // The dictionary the collection's bodies are compacted from (none for one without).
    const BodyDictionary* dictionary = nullptr;
  };

  // The records of a range (of records, pointers or shared pointers), as pointers.
  template <class Range, class R = store_detail::RecordOf<Range>>
  static std::vector<R*> pointersTo(Range& rows) {
    std::vector<R*> pointers;
    for (auto& element : rows) pointers.push_back(&store_detail::deref(element));
    return pointers;
  }

  template <class R>
  static const CollectionSql& sqlFor();
  template <class R>
  static CollectionSql buildSql(const RecordSchema<R>& s);
  // The SELECT of a row's local id, body, key and the fields its columns alone keep, FROM its
  // table; of those fields only `columnsRead` (empty: all), the others selected as NULL.
  template <class R>
  static QString selectClause(const RecordSchema<R>& s, const QStringList& columnsRead);
  // Runs one kind of put over rows, preparing the statement once. A row that cannot be stored
  // (a blank key, a non-finite amount) fails the whole write with a StoreError naming it.
  template <class R>
  void writeRows(std::span<R* const> rows, bool byKey);
  // Binds and runs one put, then gives the record the local id of the row it landed in.
  template <class R>
  void writeRow(R& record, SqlStatement& statement, bool byKey);
  template <class R>
  std::int64_t storedIdOf(const QString& key);
  // The update time of the stored row with the key; none without such a row.
  template <class R>
  std::optional<DateTime> storedUpdatedAt(const QString& key);
  // The record of the row `st` stands on (a StoreError naming the row when it does not decode).
  template <class R>
  R readRow(const SqlStatement& st);
  // Reads the rows `st` steps through and hands each record to `take`, in the select's order. The
  // rows are copied out of the statement in batches and decoded by DecodeWorkers: a long select
  // (more than one batch, `expected` rows counted first; -1 when not counted) is decoded on
  // worker threads while this thread steps on, a short one here, the same way. The first row
  // that does not decode stops the read with its error (failUndecodable), after the rows before
  // it were taken, as a row-by-row read would.
  template <class R>
  void readRows(SqlStatement& st, qsizetype expected, const std::function<void(R&)>& take);
  // Reads row `row` of `rows` into `record` (built by its default constructor). A row is read
  // straight from its body's bytes, its texts shared with the rows read before on this thread; a
  // row with a sealed credential, or one whose body the direct read cannot take, is read through
  // the decoded body. Answers why the body does not decode, or nothing once it is read. Touches
  // nothing but `decoding` and the record, so that worker threads can run it.
  template <class R>
  std::optional<QString> decodeRow(const CapturedRows& rows, qsizetype row, R& record, RowDecoding& decoding) const;
  // Gives `record` the fields its row's columns alone keep (selected after the key, in
  // declaration order), over what a body of an earlier layout held of them.
  template <class R>
  static void readColumns(const CapturedRows& rows, qsizetype row, R& record, TextPool& texts);
  // Throws the StoreError of a row whose body does not decode (store/stored_body.h), marking the
  // database damaged unless the collection is a cache rewritten whole.
  template <class R>
  [[noreturn]] void failUndecodable(const CapturedRows& rows, qsizetype row, const QString& why);
  // A batch of rows and the records they decode into (store_core_templates.h).
  template <class R>
  class RowBatch;
  // The caller's decoding, then one for each of `workers` worker threads.
  std::vector<RowDecoding*> decodingsFor(int workers);
  // The worker threads a long load is decoded on beside this one.
  static int decodeWorkerCount();
  template <class R>
  static QString whereClause(const QList<Filter>& filters);
  static void bindFilters(SqlStatement& st, const QList<Filter>& filters);

  // A declared credential text is stored sealed by the platform's data protection, as a byte
  // string; an empty or redacted text is stored as plain text and a plain text read back is
  // taken as it stands. A sealed value this user cannot open (another account's key, a damaged
  // value) reads as the declaration's unreadable form, so the next pull can bring it back.
  // The stored body with the text under `name` replaced by its sealed form.
  QByteArray withSealedSecret(const QByteArray& body, const QString& name, const QString& text) const;
  // The opened text, or nothing when it cannot be opened.
  std::optional<QString> unsealedSecret(const QByteArray& sealed) const;

  template <class R>
  QList<R> query(const QList<Filter>& filters, const QString& order, int limit);
  // The query's text: the filters, in `order` (local-id order when empty), at most `limit` rows
  // (all when negative).
  template <class R>
  static QString selectSql(const QList<Filter>& filters, const QString& order, int limit,
                           const QStringList& columnsRead = {});
  // The filters and order of an owner-scoped load.
  template <class R>
  QList<Filter> ownedFilters(LoadOptions options);
  template <class R>
  static QString ownedOrder(LoadOptions options);

  int sqlite3Changes();
  std::int64_t lastInsertRowId();

  friend class MutationActorScope;
  void setAuditActor(std::optional<MutationActorContext> actor) { auditActor_ = std::move(actor); }
  friend class PulledRowsScope;
  // While true, writes store pulled rows and enter nothing in the change order.
  bool storingPulledRows_ = false;
  // While storing pulled rows, the change order's mark of what the running sync has sent.
  std::int64_t pulledSentUpTo_ = 0;

  LocalDatabase& localDatabase_;
  // Seals the declared credentials with the key kept in the database's folder.
  DataProtection dataProtection_;
  std::optional<QString> scope_;
  std::optional<MutationActorContext> auditActor_;
  QByteArray encodeBuffer_;
  // Bodies are written compact and read in either form (store/compact_body.h).
  BodyDeflater deflater_;
  QByteArray compactBuffer_;
  // The decoding of the rows read on this thread, and of those read on worker threads (made for
  // a long load, kept until endSharedTexts so that a run of loads shares its texts).
  RowDecoding reading_;
  std::vector<std::unique_ptr<RowDecoding>> workerReading_;
};

// The operations over one collection, as store/collection_operations.cpp compiles them for each
// collection of the local database (`extern template` here, `template` there).
#define MEROVANE_STORE_OPERATIONS(INSTANTIATION, R)                                                         \
  INSTANTIATION std::optional<R> StoreCore::getByKey<R>(const QString&);                                    \
  INSTANTIATION bool StoreCore::containsKey<R>(const QString&);                                             \
  INSTANTIATION void StoreCore::putByKey<R>(R&);                                                            \
  INSTANTIATION void StoreCore::putRows<R>(std::span<R* const>, bool);                                      \
  INSTANTIATION bool StoreCore::deleteByKey<R>(const QString&);                                             \
  INSTANTIATION void StoreCore::clear<R>();                                                                 \
  INSTANTIATION QList<R> StoreCore::findAll<R>(const QList<Filter>&);                                       \
  INSTANTIATION std::optional<R> StoreCore::findFirst<R>(const QList<Filter>&);                             \
  INSTANTIATION int StoreCore::count<R>(const QList<Filter>&);                                              \
  INSTANTIATION QList<R> StoreCore::loadOwned<R>(LoadOptions);                                              \
  INSTANTIATION void StoreCore::visitOwned<R>(LoadOptions, const std::function<void(qsizetype)>&,           \
                                              const std::function<void(const R&)>&);                        \
  INSTANTIATION QList<R> StoreCore::loadForSync<R>(const SyncRowSelection&);                                \
  INSTANTIATION void StoreCore::forgetSentChanges<R>(const QStringList&, std::int64_t);                     \
  INSTANTIATION void StoreCore::enterRowsUpdatedAfter<R>(const DateTime&);                                  \
  INSTANTIATION MergeOutcome StoreCore::mergeRows<R>(std::span<R* const>, MergeRule, const MergeHooks<R>&); \
  INSTANTIATION void StoreCore::upsertLocalEdit<R>(R&, const LocalEditHooks<R>&);                           \
  INSTANTIATION SkippedRows StoreCore::bulkUpsertRows<R>(std::span<R* const>);                              \
  INSTANTIATION std::vector<R*> StoreCore::storableOf<R>(std::span<R* const>, SkippedRows&) const;          \
  INSTANTIATION void StoreCore::stampOwnerOf<R>(std::span<R* const>);

#define MEROVANE_DECLARE_STORE_OPERATIONS(R) MEROVANE_STORE_OPERATIONS(extern template, R)
MEROVANE_FOR_EACH_COLLECTION(MEROVANE_DECLARE_STORE_OPERATIONS)
#undef MEROVANE_DECLARE_STORE_OPERATIONS
