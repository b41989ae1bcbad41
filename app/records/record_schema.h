#pragma once

// One declaration per record drives its table, its binding and its reading.
//
// A record is a plain struct with a cheap default constructor (no new id, no clock reading:
// rows read from the store are built through it and then filled field by field). It declares
// its stored form once, in its own source file; a collection is then named in the one list of
// all collections (records/all_collections.h):
//
//   // party.h
//   struct Party : AuditedRecord, ReviewableRecord {
//     std::int64_t id = kAutoIncrementId;
//     QString partyId, ownerUid, name;
//     double openingBalance = 0;
//     DateTime createdAt, updatedAt;
//     bool deleted = false;
//     std::optional<DateTime> deletedAt;
//     static const RecordSchema<Party>& schema();
//   };
//
//   // party.cpp
//   const RecordSchema<Party>& Party::schema() {
//     static const auto s = RecordSchema<Party>("Party", CollectionKind::business)  // collection name, kind
//         .id(&Party::id)
//         .key("partyId", &Party::partyId)                       // unique, case-sensitive
//         .owner("ownerUid", &Party::ownerUid)
//         .field("name", &Party::name, {.indexed = true})        // a real column with an index
//         .field("openingBalance", &Party::openingBalance, {.readDefault = 0.0})  // missing/NaN -> 0
//         .createdAt("createdAt", &Party::createdAt)
//         .updatedAt("updatedAt", &Party::updatedAt)
//         .deletedFlag("deleted", &Party::deleted)
//         .field("deletedAt", &Party::deletedAt)                 // optional: null stays null
//         .auditFields()
//         .reviewFields();
//     return s;
//   }
//
// Other field forms:
//   .field("status", &BusinessMutationOutbox::status, {.enumCount = 3})   // enum: out of range -> first value
//   .list("lines", &Sale::lines, SaleLine::schema())   // embedded records; SaleLine's schema is
//                                                      // RecordSchema<SaleLine>() (no collection)
//   .computed("isOpen", [](const BusinessMutationOutbox& r) { return r.isOpen(); }, {.indexed = false})
//                                                      // written on every save, never read back
//
// The backend row form (records/row_form.h; the row codec is sync/row_codec.h) comes from the
// same declaration. Columns are the snake_case of the field names; lists travel as arrays of
// their elements' rows; computed and custom fields stay local:
//   RecordSchema<Sale>("Sale", CollectionKind::business)
//       .backend({.table = "sales", .conflictTarget = "sale_id"})  // instants default to 2020
//       .key("saleId", &Sale::saleId, {.required = true})          // missing or null fails
//       .field("method", &P::method, {.readDefault = QStringLiteral("Cash")})  // both forms' default
//       .field("status", &R::status, {.rowDefault = QStringLiteral("present")})  // the row's only
//       .key("roleId", &Role::roleId, {.column = "id", .newIdWhenMissing = true})
//       .field("type", &M::type, {.enumCount = 5, .column = "movement_type", .names = {...}})
//       .field("calculatedSalary", &S::calculatedSalary, {.row = RowSide::writeOnly})
//       .field("quantity", &M::quantity, {.row = RowSide::localOnly})
//       .rowColumns(writeFn, readFn)   // columns in another form than the record's fields
//
// A store mixin then implements an operation by naming a pattern of StoreCore (store_core.h):
//
//   QList<Party> PurchaseStore::loadParties() { return core_.loadOwned<Party>({.newestFirst = true}); }
//   void PurchaseStore::saveParties(QList<Party>& rows) { core_.merge(rows, MergeRule::TombstoneSafe); }
//   void SalesStore::saveSales(QList<Sale>& rows, bool force) {
//     core_.merge(rows, MergeRule::TombstoneSafe, MergeHooks<Sale>{
//         .decide = [&](const Sale& in, const Sale* stored, bool accepted) { return accepted || ...; },
//         .prepare = [](Sale& in, const Sale* stored) { if (stored && in.lines.isEmpty()) in.lines = stored->lines;
//         }});
//   }
//   void PurchaseStore::upsertParty(Party& p) { core_.upsertLocalEdit(p); }
//
// Stored form: one SQLite table per collection named after it, with "id" (the local
// auto-increment id), one real column per key/role/indexed field, and "data", the body holding
// every other stored field by name (a column that keeps its field's value exactly is its only
// copy; a number column is not one, and its body keeps the number too). Each field writes its value into a StoredSink and reads it back
// from a StoredSource (records/stored_form.h); the store gives the body its form
// (store/stored_body_codec.h), which keeps NaN, null and a missing value apart, as the read
// defaults need.

#include "base/date_time.h"
#include "records/audited_record.h"
#include "records/field_column.h"
#include "records/row_value.h"
#include "records/stored_form.h"
#include "records/stored_value_checks.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

// The local id of a record that has not been stored yet: the database assigns one on insert.
inline constexpr std::int64_t kAutoIncrementId = std::numeric_limits<std::int64_t>::min();

template <class R>
class RecordSchema;

// What a collection holds, which decides the whole-database operations that take it in.
enum class CollectionKind {
  // An owner's business data: inspected for a guest's data and moved to the signed-in account.
  business,
  // Derived from the business data (balances): moved with it, never inspected.
  businessSummary,
  // Roles, permissions, users and credentials: left with their owner.
  access,
  // Device-local bookkeeping (settings, the outbox, test collections).
  local,
};

// How one declared field is stored.
template <class T>
struct FieldOptions {
  // Also a real column with a (non-unique) index, for filters and lookups.
  bool indexed = false;
  // Also a real column, without an index: for a filter too rare to keep an index up to date on
  // every write (or a column earlier layouts had, which a file's table still holds).
  bool unindexedColumn = false;
  // Text that differs in every row (an id): read as a text of its own, never looked up among the
  // texts a load shares, which it would only push out. Business keys are read so by default.
  bool unique = false;
  // What a missing value (or a stored NaN) reads as; the type's general default otherwise
  // ("" for text, false, NaN, the minimum 64-bit integer, the epoch, null, empty list).
  // A number with a finite read default must be finite: NaN and infinity are refused on write
  // (without one, NaN is the field's "no value" and is kept).
  std::optional<T> readDefault = std::nullopt;
  // An optional number (which has no finite read default): when it holds a value, that value must
  // be finite, or the record is refused on write as above.
  bool finite = false;
  // A number that must not be below 0 (a quantity left in stock): a negative value is refused on
  // write.
  bool notNegative = false;
  // For enumerations: the number of values; a stored index outside 0..enumCount-1 reads as the
  // first value (or the read default).
  int enumCount = 0;

  // The backend row form (records/row_form.h).
  // The column, when it is not the snake_case of the field name.
  const char* column = nullptr;
  // A row without the value (or with null) fails to decode.
  bool required = false;
  // What a row without the value reads as; the read default when not given, else "", 0, false,
  // none or an empty list (instants: the row's default instant).
  std::optional<T> rowDefault = std::nullopt;
  RowSide row = RowSide::both;
  // Text: a row without the value reads a new id, a different one at every decode.
  bool newIdWhenMissing = false;
  // Optional instant: unreadable text reads as none, in business rows too.
  bool unparseableIsNone = false;
  // Enumeration: the backend names of the values, in order; another name fails the decode.
  QStringList names = {};
};

struct ComputedOptions {
  bool indexed = false;
};

struct ListOptions {
  // Kept out of the row's body: the collection's store keeps the elements in a table of their own
  // (a list that grows with every change of the record would otherwise be written again whole at
  // each one). The record in memory and its backend row still hold the list.
  bool keptApart = false;
};

// One declared field, type-erased so that a schema is a plain list of them.
template <class R>
class FieldSpec {
public:
  FieldSpec(QString name, const char* sqlType, bool column, bool indexed, bool readable, bool exactColumn = false,
            bool keptApart = false)
      : name(std::move(name)),
        sqlType(sqlType),
        column(column),
        indexed(indexed),
        readable(readable),
        columnOnly(column && readable && exactColumn),
        keptApart(keptApart) {}
  virtual ~FieldSpec() = default;

  // Writes the value into the stored body (the name is written by the caller).
  virtual void writeStored(StoredSink& out, const R& record) const = 0;
  // Reads the value the source stands on (moving past it); an unusable value reads as the
  // field's read default.
  virtual void readStored(R& record, StoredSource& in) const = 0;
  // Gives the field the value of a body that does not hold it.
  virtual void readMissing(R& record) const = 0;
  virtual SqlValue columnValue(const R& record) const = 0;
  // Reads the value back from its column (a field kept in its column only); a value of another
  // kind reads as the field's read default.
  virtual void readColumn(R&, const SqlValue&) const {}
  // A text that differs in every row (FieldOptions::unique).
  virtual bool uniqueText() const { return false; }
  // Why the record's value cannot be stored (a non-finite number where the declaration wants a
  // finite one, an instant its wire text could not carry), naming the field; nothing when it can.
  virtual std::optional<QString> refusal(const R&) const { return std::nullopt; }
  // The backend row form: writes the field's columns; reads them back (local-only fields do
  // neither).
  virtual void writeRow(RowSink&, const R&) const {}
  virtual void readRow(R&, const RowSource&, RowDates) const {}

  const QString name;
  const char* const sqlType;
  const bool column;    // a real table column
  const bool indexed;   // with a non-unique index
  const bool readable;  // false for stored computed values
  // Kept in its column alone, not in the stored body: a real column that holds the value exactly
  // (FieldColumn::exact) and is read back.
  const bool columnOnly;
  // Kept out of the body, in a table of its own (ListOptions::keptApart).
  const bool keptApart;

  // Whether a row's body as written now holds the field.
  bool inBody() const { return !columnOnly && !keptApart; }
};

namespace record_schema_detail {

// Text with nothing visible: blank characters only (stored_value_checks::isBlankInKey).
inline bool isBlankKey(const QString& key) {
  for (const QChar c : key)
    if (!stored_value_checks::isBlankInKey(c)) return false;
  return true;
}

// The refusal of a text of a field kept in the body alone that is not well-formed UTF-16 (a text
// kept in a column is checked as it is bound, with the column named).
template <class T>
std::optional<QString> malformedText(const QString& name, const T& value) {
  if constexpr (std::is_same_v<T, QString>) {
    return stored_value_checks::malformedText(name, value);
  } else if constexpr (std::is_same_v<T, std::optional<QString>> || std::is_same_v<T, OptionalText>) {
    if (value) return stored_value_checks::malformedText(name, *value);
  } else if constexpr (std::is_same_v<T, QStringList>) {
    for (const QString& text : value)
      if (std::optional<QString> problem = stored_value_checks::malformedText(name, text)) return problem;
  }
  return std::nullopt;
}

// Whether an instant lies within the years 1 to 9999 in UTC: the years its wire text (ISO 8601,
// in UTC) is read back in. An instant beyond them would be stored but never pulled again.
inline bool withinWireYears(const DateTime& instant) {
  static const DateTime earliest = DateTime::utc(1, 1, 1);
  static const DateTime latest = DateTime::utc(9999, 12, 31, 23, 59, 59, 999, 999);
  return instant >= earliest && instant <= latest;
}

template <class R, class T>
class MemberField final : public FieldSpec<R> {
  using Column = FieldColumn<T>;

public:
  MemberField(QString name, T R::*member, const FieldOptions<T>& options, bool column)
      : FieldSpec<R>(std::move(name), Column::sqlType, column, options.indexed, true, Column::exact),
        member_(member),
        readDefault_(options.readDefault ? *options.readDefault : Column::fallback()),
        side_(options.row),
        unique_(options.unique),
        rowRule_{.column = options.column ? QString::fromUtf8(options.column) : snakeCase(this->name),
                 .required = options.required,
                 .fallback = options.rowDefault    ? *options.rowDefault
                             : options.readDefault ? *options.readDefault
                                                   : row_value::zero<T>(),
                 .newIdWhenMissing = options.newIdWhenMissing,
                 .unparseableIsNone = options.unparseableIsNone} {
    if constexpr (std::is_same_v<T, double>) finite_ = options.readDefault && std::isfinite(*options.readDefault);
    if constexpr (std::is_same_v<T, std::optional<double>>) finite_ = options.finite;
    notNegative_ = options.notNegative;
  }
  // A type without a row form (a list of numbers) never travels.
  void writeRow(RowSink& sink, const R& r) const override {
    if constexpr (row_value::hasRowForm<T>)
      if (side_ != RowSide::localOnly) row_value::write(sink, rowRule_.column, r.*member_);
  }
  void readRow(R& r, const RowSource& row, RowDates dates) const override {
    if constexpr (row_value::hasRowForm<T>)
      if (side_ == RowSide::both) r.*member_ = row_value::read(row, rowRule_, dates);
  }
  void writeStored(StoredSink& out, const R& r) const override { out.write(r.*member_); }
  std::optional<QString> refusal(const R& r) const override {
    if constexpr (std::is_same_v<T, double>) {
      if (finite_ && !std::isfinite(r.*member_))
        return QLatin1Char('"') + this->name + QStringLiteral("\" must be a finite number");
      if (notNegative_)
        if (std::optional<QString> problem = stored_value_checks::negativeNumber(this->name, r.*member_))
          return problem;
    }
    if constexpr (std::is_same_v<T, std::optional<double>>) {
      if (finite_ && r.*member_ && !std::isfinite(*(r.*member_)))
        return QLatin1Char('"') + this->name + QStringLiteral("\" must be a finite number");
    }
    if constexpr (std::is_same_v<T, DateTime> || std::is_same_v<T, std::optional<DateTime>>) {
      const DateTime* instant = nullptr;
      if constexpr (std::is_same_v<T, DateTime>) instant = &(r.*member_);
      else if (r.*member_) instant = &*(r.*member_);
      if (instant && !withinWireYears(*instant))
        return QLatin1Char('"') + this->name + QStringLiteral("\" must lie within the years 1 to 9999");
    }
    if (!this->column) return malformedText(this->name, r.*member_);
    return std::nullopt;
  }
  void readStored(R& r, StoredSource& in) const override {
    bool read = false;
    if constexpr (std::is_same_v<T, QString>) read = unique_ ? in.readUnique(r.*member_) : in.read(r.*member_);
    else read = in.read(r.*member_);
    if (!read) r.*member_ = readDefault_;
  }
  void readMissing(R& r) const override { r.*member_ = readDefault_; }
  SqlValue columnValue(const R& r) const override { return Column::column(r.*member_); }
  void readColumn(R& r, const SqlValue& value) const override {
    if (!Column::fromColumn(value, r.*member_)) r.*member_ = readDefault_;
  }
  bool uniqueText() const override { return unique_; }

private:
  T R::*member_;
  T readDefault_;
  bool finite_ = false;
  bool notNegative_ = false;
  RowSide side_;
  bool unique_ = false;
  row_value::ReadRule<T> rowRule_;
};

template <class R, class T>
class EnumField final : public FieldSpec<R> {
public:
  EnumField(QString name, T R::*member, const FieldOptions<T>& options, bool column)
      : FieldSpec<R>(std::move(name), "INTEGER", column, options.indexed, true, true),
        member_(member),
        count_(options.enumCount),
        readDefault_(options.readDefault ? *options.readDefault : T(0)),
        side_(options.row),
        column_(options.column ? QString::fromUtf8(options.column) : snakeCase(this->name)),
        names_(options.names),
        rowDefault_(options.rowDefault ? *options.rowDefault : readDefault_) {
    if (count_ <= 0) throw std::logic_error("an enumeration field needs enumCount");
    if (!names_.isEmpty() && names_.size() != count_)
      throw std::logic_error("an enumeration needs one backend name per value");
  }
  // Travels as the name of its value; a row without it reads the row default.
  void writeRow(RowSink& sink, const R& r) const override {
    if (side_ != RowSide::localOnly) sink.text(column_, names_.value(qsizetype(r.*member_)));
  }
  void readRow(R& r, const RowSource& row, RowDates) const override {
    if (side_ != RowSide::both) return;
    const std::optional<QString> name = row.text(column_);
    if (!name) {
      r.*member_ = rowDefault_;
      return;
    }
    const qsizetype index = names_.indexOf(*name);
    if (index < 0) row.fail(column_, QStringLiteral("must be one of ") + names_.join(QStringLiteral(", ")));
    r.*member_ = T(index);
  }
  void writeStored(StoredSink& out, const R& r) const override { out.write(std::int64_t(r.*member_)); }
  // An index out of range reads as the first value.
  void readStored(R& r, StoredSource& in) const override {
    std::int64_t index = 0;
    if (!in.read(index)) r.*member_ = readDefault_;
    else r.*member_ = index >= 0 && index < count_ ? T(index) : T(0);
  }
  void readMissing(R& r) const override { r.*member_ = readDefault_; }
  SqlValue columnValue(const R& r) const override { return std::int64_t(r.*member_); }
  // As readStored: an index out of range reads as the first value.
  void readColumn(R& r, const SqlValue& value) const override {
    const auto* index = std::get_if<std::int64_t>(&value);
    if (!index) r.*member_ = readDefault_;
    else r.*member_ = *index >= 0 && *index < count_ ? T(*index) : T(0);
  }

private:
  T R::*member_;
  int count_;
  T readDefault_;
  RowSide side_;
  QString column_;
  QStringList names_;
  T rowDefault_;
};

template <class R, class Fn>
class ComputedField final : public FieldSpec<R> {
  using T = std::decay_t<std::invoke_result_t<Fn, const R&>>;
  using Column = FieldColumn<T>;

public:
  ComputedField(QString name, Fn fn, bool indexed)
      : FieldSpec<R>(std::move(name), Column::sqlType, indexed, indexed, false), fn_(std::move(fn)) {}
  void writeStored(StoredSink& out, const R& r) const override { out.write(fn_(r)); }
  void readStored(R&, StoredSource& in) const override { in.skip(); }
  void readMissing(R&) const override {}
  SqlValue columnValue(const R& r) const override { return Column::column(fn_(r)); }

private:
  Fn fn_;
};

template <class R, class List, class S>
class ListField final : public FieldSpec<R> {
public:
  ListField(QString name, List R::*member, const RecordSchema<S>& schema, bool keptApart)
      : FieldSpec<R>(std::move(name), nullptr, false, false, true, false, keptApart),
        member_(member),
        schema_(schema),
        column_(snakeCase(this->name)) {}
  // Each element a row of its own schema, in list order; a row without the list reads none.
  void writeRow(RowSink& sink, const R& r) const override {
    const List& list = r.*member_;
    sink.list(column_, qsizetype(list.size()),
              [&](qsizetype i, RowSink& element) { schema_.writeRow(element, list[i]); });
  }
  void readRow(R& r, const RowSource& row, RowDates dates) const override {
    List result;
    row.list(column_, [&](const RowSource& element) {
      S s{};
      schema_.readRow(s, element, dates);
      result.push_back(std::move(s));
    });
    r.*member_ = std::move(result);
  }
  void writeStored(StoredSink& out, const R& r) const override {
    const List& list = r.*member_;
    out.startList(std::size_t(list.size()));
    for (const auto& element : list) schema_.writeStored(out, element);
    out.endList();
  }
  void readStored(R& r, StoredSource& in) const override {
    List result;
    if (in.enterList()) {
      result.reserve(qsizetype(in.knownLength()));
      while (in.hasNext()) schema_.readStored(result.emplace_back(), in);  // read in place, not moved
      in.leave();
    }
    r.*member_ = std::move(result);
  }
  void readMissing(R& r) const override { r.*member_ = List(); }
  SqlValue columnValue(const R&) const override { return nullptr; }
  std::optional<QString> refusal(const R& r) const override {
    int index = 0;
    for (const auto& element : r.*member_) {
      if (std::optional<QString> problem = schema_.fieldRefusal(element))
        return QLatin1Char('"') + this->name + QLatin1Char('[') + QString::number(index) + QStringLiteral("].") +
               problem->mid(1);
      ++index;
    }
    return std::nullopt;
  }

private:
  List R::*member_;
  const RecordSchema<S>& schema_;
  QString column_;
};

}  // namespace record_schema_detail

template <class R>
class RecordSchema {
public:
  // An embedded record (held in a list inside its parent, never stored alone).
  RecordSchema() = default;
  // A collection of its own.
  explicit RecordSchema(QString collection, CollectionKind kind = CollectionKind::local)
      : collection_(std::move(collection)), kind_(kind) {}

  RecordSchema(RecordSchema&&) = default;
  RecordSchema& operator=(RecordSchema&&) = default;

  // ---- Declaration (chainable) ----

  // The record's local id member, set from the table on every read and after every write.
  RecordSchema&& id(std::int64_t R::*member) && {
    id_ = member;
    return std::move(*this);
  }
  // The business key: unique and case-sensitive across all owners. A business or access record's
  // key (a local record's too when declared required) must be visible text without blanks around
  // it (invisible formatting characters count as blanks): rows are looked up by their key as given,
  // trimmed.
  RecordSchema&& key(const char* name, QString R::*member, FieldOptions<QString> options = {}) && {
    key_ = member;
    keyChecked_ = kind_ != CollectionKind::local || options.required;
    keyColumn_ = QString::fromUtf8(name);
    keyRowColumn_ = options.column ? QString::fromUtf8(options.column) : snakeCase(keyColumn_);
    options.unique = true;
    return std::move(*this).addMember(name, member, options, true);
  }
  // Always a real column; indexed unless `options` asks for a column without an index (a
  // collection whose owner's rows are only ever read by walking the table).
  RecordSchema&& owner(const char* name, QString R::*member, FieldOptions<QString> options = {}) && {
    owner_ = member;
    ownerColumn_ = QString::fromUtf8(name);
    options.indexed = !options.unindexedColumn;
    return std::move(*this).addMember(name, member, options, true);
  }
  // Always a real column; indexed unless `options` says otherwise.
  RecordSchema&& deletedFlag(const char* name, bool R::*member, FieldOptions<bool> options = {.indexed = true}) && {
    deleted_ = member;
    deletedColumn_ = QString::fromUtf8(name);
    return std::move(*this).addMember(name, member, options, true);
  }
  RecordSchema&& createdAt(const char* name, DateTime R::*member, FieldOptions<DateTime> options = {}) && {
    createdAt_ = member;
    createdAtColumn_ = QString::fromUtf8(name);
    return std::move(*this).addMember(name, member, options, true);
  }
  // The update time the merges compare (for a journal record, its own change time).
  RecordSchema&& updatedAt(const char* name, DateTime R::*member, FieldOptions<DateTime> options = {}) && {
    updatedAt_ = member;
    updatedAtColumn_ = QString::fromUtf8(name);
    return std::move(*this).addMember(name, member, options, true);
  }
  template <class T>
  RecordSchema&& field(const char* name, T R::*member, std::type_identity_t<FieldOptions<T>> options = {}) && {
    return std::move(*this).addMember(name, member, options, options.indexed || options.unindexedColumn);
  }
  // A list of embedded records declared with their own (collection-less) schema.
  template <class List, class S>
  RecordSchema&& list(const char* name, List R::*member, const RecordSchema<S>& schema, ListOptions options = {}) && {
    fields_.push_back(std::make_unique<record_schema_detail::ListField<R, List, S>>(QString::fromUtf8(name), member,
                                                                                   schema, options.keptApart));
    return std::move(*this);
  }
  // A value derived from the record, written on every save and never read back.
  template <class Fn>
  RecordSchema&& computed(const char* name, Fn fn, ComputedOptions options = {}) && {
    fields_.push_back(std::make_unique<record_schema_detail::ComputedField<R, Fn>>(QString::fromUtf8(name),
                                                                                   std::move(fn), options.indexed));
    return std::move(*this);
  }
  // A credential text that the store keeps sealed by the platform's data protection.
  // `holdsSecret` tells a real secret from an empty or redacted text (stored as it is);
  // `unreadable` is what a sealed value this user cannot open reads as (declare the fields it
  // uses before this one).
  RecordSchema&& sealedSecret(const char* name, QString R::*member, std::function<bool(const R&)> holdsSecret,
                              std::function<QString(const R&)> unreadable, FieldOptions<QString> options = {}) && {
    secret_ = SealedSecret{QString::fromUtf8(name), member, std::move(holdsSecret), std::move(unreadable)};
    return std::move(*this).addMember(name, member, options, false);
  }
  // The collection's backend table (records/row_form.h).
  RecordSchema&& backend(BackendTable table) && {
    backend_ = table;
    return std::move(*this);
  }
  // Backend row columns that hold a value in another form than the record's field (declare that
  // field local-only): `write` (when given) puts them into the row after the declared fields,
  // `read` (when given) takes them out after them.
  using RowWrite = std::function<void(const R&, RowSink&)>;
  using RowRead = std::function<void(R&, const RowSource&, RowDates)>;
  RecordSchema&& rowColumns(RowWrite write, RowRead read = nullptr) && {
    rowColumns_.push_back({std::move(write), std::move(read)});
    return std::move(*this);
  }
  // A cache its owner writes whole from what it holds (never read to build another record): a row
  // of it that does not decode is that cache's own error, which the next write of the row mends,
  // never damage that stops every write to the file.
  RecordSchema&& rewrittenWhole() && {
    rewrittenWhole_ = true;
    return std::move(*this);
  }
  // A non-unique index over several real columns (each declared before).
  RecordSchema&& compositeIndex(QStringList columns) && {
    compositeIndexes_.push_back(std::move(columns));
    return std::move(*this);
  }
  // The five audit fields of a record deriving from AuditedRecord.
  RecordSchema&& auditFields() && {
    using Text = OptionalText R::*;
    return std::move(*this)
        .field("createdByUserId", static_cast<Text>(&AuditedRecord::createdByUserId))
        .field("createdByDeviceId", static_cast<Text>(&AuditedRecord::createdByDeviceId))
        .field("createdByDeviceName", static_cast<Text>(&AuditedRecord::createdByDeviceName))
        .field("updatedByUserId", static_cast<Text>(&AuditedRecord::updatedByUserId))
        .field("updatedByDeviceId", static_cast<Text>(&AuditedRecord::updatedByDeviceId));
  }
  // The five review fields of a record deriving from ReviewableRecord (reviewStatus reads 0
  // when missing).
  RecordSchema&& reviewFields() && {
    using Text = OptionalText R::*;
    return std::move(*this)
        .field("reviewStatus", static_cast<int R::*>(&ReviewableRecord::reviewStatus), {.readDefault = 0})
        .field("pendingByUserId", static_cast<Text>(&ReviewableRecord::pendingByUserId))
        .field("pendingByDeviceName", static_cast<Text>(&ReviewableRecord::pendingByDeviceName))
        .field("pendingAt", static_cast<std::optional<DateTime> R::*>(&ReviewableRecord::pendingAt),
               {.unparseableIsNone = true})
        .field("preEditSnapshotJson", static_cast<Text>(&ReviewableRecord::preEditSnapshotJson),
               {.column = "pre_edit_snapshot"});
  }

  // ---- Derived use ----

  // The backend row: every field that travels, then the extra row columns.
  void writeRow(RowSink& sink, const R& r) const {
    for (const auto& f : fields_) f->writeRow(sink, r);
    for (const auto& c : rowColumns_)
      if (c.write) c.write(r, sink);
  }
  // Reads a row into `r` (built by its default constructor); `dates` is what a missing instant
  // reads as.
  void readRow(R& r, const RowSource& row, RowDates dates) const {
    for (const auto& f : fields_) f->readRow(r, row, dates);
    for (const auto& c : rowColumns_)
      if (c.read) c.read(r, row, dates);
  }
  const BackendTable& backendTable() const { return backend_; }
  // The column that names a row in decode errors (empty when none).
  QString rowNamingColumn() const {
    return backend_.namingColumn ? QString::fromUtf8(backend_.namingColumn) : keyRowColumn_;
  }

  struct SealedSecret {
    QString name;
    QString R::*member;
    std::function<bool(const R&)> holdsSecret;
    std::function<QString(const R&)> unreadable;
  };
  // The record's sealed credential text, if it declares one.
  const SealedSecret* sealedSecret() const { return secret_ ? &*secret_ : nullptr; }

  const QString& collection() const { return collection_; }
  CollectionKind kind() const { return kind_; }
  bool isRewrittenWhole() const { return rewrittenWhole_; }
  bool hasKey() const { return key_ != nullptr; }
  const QString& keyColumn() const { return keyColumn_; }
  const QString& ownerColumn() const { return ownerColumn_; }
  const QString& deletedColumn() const { return deletedColumn_; }
  const QString& createdAtColumn() const { return createdAtColumn_; }
  const QString& updatedAtColumn() const { return updatedAtColumn_; }
  const std::vector<std::unique_ptr<FieldSpec<R>>>& fields() const { return fields_; }
  const std::vector<const FieldSpec<R>*>& columns() const {
    ensureColumns();
    return columns_;
  }
  // The fields kept in their columns alone (FieldSpec::columnOnly), in declaration order.
  const std::vector<const FieldSpec<R>*>& columnOnlyFields() const {
    ensureColumns();
    return columnOnly_;
  }
  bool hasColumn(const QString& name) const {
    for (const auto* c : columns())
      if (c->name == name) return true;
    return name == QLatin1String("id");
  }

  // Role access used by the store patterns.
  std::int64_t localId(const R& r) const { return id_ ? r.*id_ : kAutoIncrementId; }
  void setLocalId(R& r, std::int64_t value) const {
    if (id_) r.*id_ = value;
  }
  const QString& keyOf(const R& r) const { return r.*key_; }
  void setOwner(R& r, const QString& owner) const { r.*owner_ = owner; }
  const QString& ownerOf(const R& r) const { return r.*owner_; }
  bool isDeleted(const R& r) const { return deleted_ && r.*deleted_; }
  bool hasDeletedFlag() const { return deleted_ != nullptr; }
  const DateTime& updatedAtOf(const R& r) const { return r.*updatedAt_; }
  void setUpdatedAt(R& r, const DateTime& at) const { r.*updatedAt_ = at; }
  const DateTime& createdAtOf(const R& r) const { return r.*createdAt_; }
  bool hasOwner() const { return owner_ != nullptr; }
  bool hasUpdatedAt() const { return updatedAt_ != nullptr; }
  bool hasCreatedAt() const { return createdAt_ != nullptr; }

  // Why the record cannot be stored, naming the collection, the key and the field: a business key
  // (of a business or access record, or declared required; a local setting may have any key) that
  // is blank (white space and invisible characters only) or has blanks around it (invisible ones
  // too: "K5" followed by a zero-width space would be a second key that looks like "K5"), a
  // non-finite number where the declaration wants a finite one, a negative one where it wants none,
  // an instant outside the years 1 to 9999, or a text with a lone surrogate. Nothing when it can be
  // stored.
  std::optional<QString> refusal(const R& r) const {
    if (keyChecked_) {
      const QString& key = r.*key_;
      if (record_schema_detail::isBlankKey(key))
        return collection_ + QStringLiteral(": a record needs a non-blank \"") + keyColumn_ + QLatin1Char('"');
      if (stored_value_checks::hasBlankAround(key))
        return collection_ + QStringLiteral(" \"") + key + QStringLiteral("\": the key \"") + keyColumn_ +
               QStringLiteral("\" must not begin or end with a blank");
    }
    if (std::optional<QString> problem = fieldRefusal(r)) {
      const QString where = key_ ? collection_ + QStringLiteral(" \"") + r.*key_ + QLatin1Char('"') : collection_;
      return where + QStringLiteral(": ") + *problem;
    }
    return std::nullopt;
  }
  // The first field refusal of the record (`"name" must be ...`), for it or an embedded record.
  std::optional<QString> fieldRefusal(const R& r) const {
    for (const auto& f : fields_)
      if (std::optional<QString> problem = f->refusal(r)) return problem;
    return std::nullopt;
  }

  // The whole stored form: every stored field by name, in declaration order (an embedded
  // record's body, and a row's body as files of earlier layouts hold it).
  void writeStored(StoredSink& out, const R& r) const {
    out.startRecord(fields_.size());
    for (const auto& f : fields_) {
      out.fieldName(f->name);
      f->writeStored(out, r);
    }
    out.endRecord();
  }
  // A row's body as the store writes it: the same without the fields kept in their columns
  // alone, which its reader takes from the row's columns (readColumn), and without the lists kept
  // apart, which its store reads from their own table.
  void writeStoredBody(StoredSink& out, const R& r) const {
    std::size_t inBody = 0;
    for (const auto& f : fields_) inBody += f->inBody() ? 1 : 0;
    out.startRecord(inBody);
    for (const auto& f : fields_) {
      if (!f->inBody()) continue;
      out.fieldName(f->name);
      f->writeStored(out, r);
    }
    out.endRecord();
  }
  // Reads the body the source stands on into `r` (built by its default constructor): every
  // declared field it holds, each other one set to its read default.
  void readStored(R& r, StoredSource& in) const {
    Fields fields(*this, r);
    in.readRecord(fields);
  }

  // CREATE statements of the table and its indexes.
  QStringList ddl() const {
    const QString table = quoted(collection_);
    QStringList definitions{QStringLiteral("\"id\" INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const auto* c : columns()) {
      QString definition = quoted(c->name) + QLatin1Char(' ') + QString::fromLatin1(c->sqlType);
      if (c->name == keyColumn_) definition += QStringLiteral(" NOT NULL UNIQUE");
      definitions << definition;
    }
    definitions << QStringLiteral("\"data\" BLOB NOT NULL");
    QStringList statements{
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, definitions.join(QStringLiteral(", ")))};
    auto addIndex = [&](const QStringList& names) {
      QStringList quotedNames;
      for (const auto& n : names) quotedNames << quoted(n);
      statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                        .arg(quoted(collection_ + QLatin1Char('_') + names.join(QLatin1Char('_'))), table,
                             quotedNames.join(QStringLiteral(", ")));
    };
    // The owner's index holds the owner alone: with the update time in it too, every rewrite of a
    // row (each sale rewrites its batches, items and prices) moved the row's entry to the end of
    // the index and left a hole behind. What a sync sends is read from the order of this device's
    // changes, not by update time.
    for (const auto* c : columns())
      if (c->indexed) addIndex({c->name});
    for (const auto& names : compositeIndexes_) addIndex(names);
    return statements;
  }

  static QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
  }

private:
  // The declared fields of one record, for a stored body's reader.
  class Fields final : public StoredFields {
  public:
    Fields(const RecordSchema& schema, R& record) : schema_(schema), record_(record) {}
    std::size_t size() const override { return schema_.fields_.size(); }
    const QString& name(std::size_t index) const override { return schema_.fields_[index]->name; }
    std::size_t indexOf(QStringView name) const override { return schema_.indexOf(name); }
    void read(std::size_t index, StoredSource& in) override { schema_.fields_[index]->readStored(record_, in); }
    void readMissing(std::size_t index) override { schema_.fields_[index]->readMissing(record_); }
    bool inBody(std::size_t index) const override { return schema_.fields_[index]->inBody(); }

  private:
    const RecordSchema& schema_;
    R& record_;
  };

  template <class T>
  RecordSchema&& addMember(const char* name, T R::*member, const FieldOptions<T>& options, bool column) && {
    if constexpr (std::is_enum_v<T>) {
      fields_.push_back(
          std::make_unique<record_schema_detail::EnumField<R, T>>(QString::fromUtf8(name), member, options, column));
    } else {
      if (column && FieldColumn<T>::sqlType == nullptr) throw std::logic_error("a list cannot be a column");
      fields_.push_back(
          std::make_unique<record_schema_detail::MemberField<R, T>>(QString::fromUtf8(name), member, options, column));
    }
    return std::move(*this);
  }
  std::size_t indexOf(QStringView name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i]->name == name) return i;
    return fields_.size();
  }
  void ensureColumns() const {
    if (columnsReady_) return;
    for (const auto& f : fields_) {
      if (f->column) columns_.push_back(f.get());
      if (f->columnOnly) columnOnly_.push_back(f.get());
    }
    columnsReady_ = true;
  }

  QString collection_;
  CollectionKind kind_ = CollectionKind::local;
  bool rewrittenWhole_ = false;
  std::optional<SealedSecret> secret_;
  std::vector<std::unique_ptr<FieldSpec<R>>> fields_;
  std::vector<QStringList> compositeIndexes_;
  mutable std::vector<const FieldSpec<R>*> columns_;
  mutable std::vector<const FieldSpec<R>*> columnOnly_;
  mutable bool columnsReady_ = false;
  std::int64_t R::*id_ = nullptr;
  QString R::*key_ = nullptr;
  bool keyChecked_ = false;
  QString R::*owner_ = nullptr;
  bool R::*deleted_ = nullptr;
  DateTime R::*createdAt_ = nullptr;
  DateTime R::*updatedAt_ = nullptr;
  QString keyColumn_, ownerColumn_, deletedColumn_, createdAtColumn_, updatedAtColumn_;
  QString keyRowColumn_;
  BackendTable backend_;
  struct RowColumns {
    RowWrite write;
    RowRead read;
  };
  std::vector<RowColumns> rowColumns_;
};
