#pragma once

// Sample records made from their declarations: every declared field gets a value by its type, so
// a field added to a record is in every sample without anyone writing it there. The declaration's
// own reader fills the record (RecordSchema::readStored) from a source that answers each read with
// the sample's value, as a stored body would.

#include "records/record_schema.h"

#include <QHash>
#include <QStringList>
#include <vector>

// Which values a sample holds. Keys (and other texts each record holds its own of) are always
// named texts, and instants always distinct instants: a record has no empty form of them.
enum class SampleForm {
  // Every field holds a value unlike its read default: texts named after their field, numbers
  // distinct and fractional (small whole numbers 2, which every bounded one takes: a month, a
  // review status), optional values present, flags the other way from their read default, two
  // elements in every list (the second with the flags at their defaults).
  full,
  // Texts empty (optional ones too: empty, not none), numbers zero (optional ones too: zero, not
  // none), flags at their read defaults, one element in every list.
  empty,
  // Every optional value none and every list empty; the rest as in the full form.
  none,
};

namespace declared_samples {

// Reads the declaration's fields and answers each with the sample's value, by its type; without a
// form it answers none, so that every field takes its read default.
class SampleSource final : public StoredSource {
public:
  SampleSource(std::optional<SampleForm> form, QHash<QString, bool> flagDefaults)
      : form_(form), flagDefaults_(std::move(flagDefaults)) {}

  bool read(QString& out) override { return give(out, text()); }
  bool readUnique(QString& out) override { return give(out, name()); }
  bool read(std::optional<QString>& out) override { return give(out, optionalText()); }
  bool read(CompactId& out) override { return give(out, CompactId(name())); }
  bool read(OptionalText& out) override { return give(out, OptionalText(optionalText())); }
  bool read(bool& out) override { return give(out, flag()); }
  bool read(int& out) override { return give(out, form_ == SampleForm::empty ? 0 : 2); }
  bool read(std::int64_t& out) override { return give(out, wholeNumber()); }
  bool read(std::optional<std::int64_t>& out) override { return give(out, optional(wholeNumber())); }
  bool read(double& out) override { return give(out, number()); }
  bool read(std::optional<double>& out) override { return give(out, optional(number())); }
  bool read(DateTime& out) override { return give(out, instant()); }
  bool read(std::optional<DateTime>& out) override { return give(out, optional(instant())); }
  bool read(QStringList& out) override {
    if (form_ == SampleForm::none) return give(out, QStringList());
    return give(out, QStringList{text(), text()});
  }
  void skip() override {}
  bool enterList() override {
    lists_.push_back({listLength(), 0});
    return true;
  }
  std::size_t knownLength() const override { return lists_.back().length; }
  bool hasNext() override {
    List& list = lists_.back();
    if (list.next == list.length) return false;
    elements_.push_back(list.next++);
    return true;
  }
  void leave() override { lists_.pop_back(); }
  void readRecord(StoredFields& fields) override {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      path_.push_back(fields.name(i));
      fields.read(i, *this);
      path_.pop_back();
    }
    // An element's record ends here: the list's next element (or the list's parent) follows.
    if (!lists_.empty() && !elements_.empty() && elements_.size() == lists_.size()) elements_.pop_back();
  }

  // The path of the field being read, from the record down ("lines.quantity").
  QString path() const { return path_.join(QLatin1Char('.')); }

private:
  struct List {
    std::size_t length;
    std::size_t next;
  };

  template <class T, class V>
  bool give(T& out, V value) {
    if (!form_) return false;
    out = std::move(value);
    return true;
  }
  template <class T>
  std::optional<T> optional(T value) const {
    if (form_ == SampleForm::none) return std::nullopt;
    return value;
  }
  // Read defaults are taken from one element, the full form has two, the empty form one, the none
  // form none.
  std::size_t listLength() const {
    if (!form_ || *form_ == SampleForm::empty) return 1;
    return *form_ == SampleForm::full ? 2 : 0;
  }
  // A name unlike every other value of the sample: the field's name and the count of values so far.
  QString name() { return path_.back() + QLatin1Char('-') + QString::number(++count_); }
  QString text() { return form_ == SampleForm::empty ? QString("") : name(); }
  std::optional<QString> optionalText() { return optional(text()); }
  bool flag() const {
    const bool readDefault = flagDefaults_.value(path());
    const bool secondElement = !elements_.empty() && elements_.back() > 0;
    return form_ == SampleForm::empty || secondElement ? readDefault : !readDefault;
  }
  std::int64_t wholeNumber() { return form_ == SampleForm::empty ? 0 : 1000 + ++count_; }
  // Fractions a double holds exactly, so that a value survives every text and binary form.
  double number() { return form_ == SampleForm::empty ? 0.0 : ++count_ + 0.25; }
  // Distinct days and microseconds, within the years every form carries.
  DateTime instant() {
    ++count_;
    return DateTime::utc(2024, 3, 1, 9, 7, 5, 120).addSeconds(count_ * 86400).addMicroseconds(count_);
  }

  std::optional<SampleForm> form_;
  QHash<QString, bool> flagDefaults_;
  QStringList path_;
  std::vector<List> lists_;
  std::vector<std::size_t> elements_;
  int count_ = 0;
};

// Records the flags a record's body holds, by path, as the declaration writes them.
class FlagRecorder final : public StoredSink {
public:
#define MEROVANE_SAMPLE_WRITE(T) \
  void write(const T& value) override { record(value); }
  MEROVANE_FOR_EACH_STORED_TYPE(MEROVANE_SAMPLE_WRITE)
#undef MEROVANE_SAMPLE_WRITE
  void startList(std::size_t) override {}
  void endList() override {}
  void startRecord(std::size_t) override { path_.push_back(QString()); }
  void fieldName(const QString& name) override { path_.back() = name; }
  void endRecord() override { path_.pop_back(); }

  const QHash<QString, bool>& flags() const { return flags_; }

private:
  void record(const bool& value) { flags_.insert(path_.join(QLatin1Char('.')), value); }
  template <class T>
  void record(const T&) {}

  QStringList path_;
  QHash<QString, bool> flags_;
};

}  // namespace declared_samples

// A record of type R (any declared record, a list element too) in the given form.
template <class R>
R declaredSample(SampleForm form) {
  using namespace declared_samples;
  // The read defaults first, for the flags to differ from: every field read as missing, every
  // list with one element so that its elements' flags are known too.
  R defaults{};
  SampleSource none(std::nullopt, {});
  R::schema().readStored(defaults, none);
  FlagRecorder flags;
  R::schema().writeStored(flags, defaults);

  R record{};
  SampleSource source(form, flags.flags());
  R::schema().readStored(record, source);
  return record;
}
