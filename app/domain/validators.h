#pragma once

#include <QString>
#include <optional>

// Checks of entered names and phones, each answering the message of the first rule broken (or
// none), and the clean-up of entered text before it is stored. Lengths count UTF-16 code units.
class Validators {
public:
  // Trimmed and cut to `maxLength` code units (one fewer where the cut would split a character of
  // two units); none gives "".
  static QString sanitizeString(const std::optional<QString>& text, int maxLength = 100);

  static std::optional<QString> validateNotEmpty(const QString& text);
  // Not empty, at most 100 code units before trimming, and well-formed (no lone surrogate).
  static std::optional<QString> validateName(const QString& text);
  // No "/" in the trimmed text.
  static std::optional<QString> validateFirestoreId(const QString& text);
  static std::optional<QString> validateItemName(const QString& text);
  static std::optional<QString> validateCustomerName(const QString& text);
  static std::optional<QString> validatePartyName(const QString& text);
  static std::optional<QString> validateEmployeeName(const QString& text);
  // At most 20 code units before trimming; empty is accepted.
  static std::optional<QString> validatePhone(const QString& text);
  // The largest amount or quantity entered: sums and products of such values over a shop's
  // records stay finite and exact to the cent, where 1e308 would overflow into infinity.
  static constexpr double kLargestAmount = 1e12;
  // An entered amount or quantity called `label` ("Price"): a finite number, 0 or more, at most
  // kLargestAmount.
  static std::optional<QString> validateAmount(double value, const QString& label);

private:
  static std::optional<QString> validateRecordName(const QString& text, const QString& emptyMessage);
};
