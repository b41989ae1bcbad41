#pragma once

#include <QHash>
#include <QString>
#include <optional>

// The text of a number written into a message or text form: the shortest decimal text that
// reads back as the same double, with one decimal for whole numbers (5 -> "5.0").
// Magnitudes from 1e-6 up to (not including) 1e21 are written in plain decimal form, others
// in exponent form ("1e+21", "1.5e-7"); not-a-number is "NaN", infinities "Infinity" and
// "-Infinity".
QString numberText(double value);

// Exactly two decimals, as in "Available: 8.00": the exact value of the double rounded half
// away from zero (0.125 -> "0.13"; 1.005, stored just below, -> "1.00").
QString numberTextFixed2(double value);
// The same with `decimals` decimals (0 to 20): numberTextFixed(2.26, 1) is "2.3".
QString numberTextFixed(double value, int decimals);

// A number as a user typed it: blanks around it allowed, the C locale's decimal point; nothing
// for text that is no number, and for "nan" and "inf", which read as numbers but are no
// quantity, rate or price.
std::optional<double> parseTypedNumber(const QString& text);

// numberText and numberTextFixed2 written once per distinct value (to the bit): a list of
// thousands of stored rows repeats a few quantities and prices, and the rows of one value share
// its one text.
class NumberTextMemo {
public:
  const QString& text(double value);
  const QString& fixed2(double value);

private:
  QHash<quint64, QString> texts_;
  QHash<quint64, QString> fixed2_;
};
