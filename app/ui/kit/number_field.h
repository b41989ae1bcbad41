#pragma once

// A field for a number, typed from the keyboard: an amount (any finite value) or a quantity (not
// below zero). It keeps the value at full precision and shows it in the shortest text that reads
// back as the same double ("25.0", "0.1", "1234.5678"); it refuses "nan", "inf" and anything that
// is no number as the user types, and entering it (by keyboard or click) selects its text, so typing
// replaces the value.

#include <QLineEdit>
#include <optional>

class NumberField : public QLineEdit {
  Q_OBJECT

public:
  enum class Kind { amount, quantity };

  explicit NumberField(Kind kind, QWidget* parent = nullptr);

  Kind kind() const { return kind_; }
  // The number typed, or nothing while the field is empty or holds no acceptable number yet.
  std::optional<double> value() const;
  // Shows `value`; a value that is not finite (or a negative quantity) empties the field.
  void setValue(double value);

  // The number `text` reads as for `kind`, or nothing.
  static std::optional<double> parse(const QString& text, Kind kind);

private:
  Kind kind_;
};
