#pragma once

#include <QList>
#include <QString>
#include <optional>

struct SaleLine;

// The tax arithmetic of a sale's lines. A line's percentage that is not a finite number from
// 0 to 100 counts as 0; deleted lines count in no amount and no percentage. Amounts are not
// rounded.
class TaxUtils {
public:
  // (quantity × rate) × (percentage / 100), in that order; 0 for a deleted line.
  static double lineTaxAmount(const SaleLine& line);
  // quantity × rate plus the line's tax; 0 for a deleted line.
  static double lineTotalWithTax(const SaleLine& line);
  static double subtotal(const QList<SaleLine>& lines);
  static double taxAmount(const QList<SaleLine>& lines);
  static double totalWithTax(const QList<SaleLine>& lines);
  static bool hasTax(const QList<SaleLine>& lines);
  // The one percentage above 0 shared by the live lines; 0 when there is none or several.
  static double summaryTaxPercentage(const QList<SaleLine>& lines);
  // The trimmed text as a number from 0 to 100; 0 for anything else.
  static double parseTaxPercentage(const QString& text);
  // The message of the first failed check of an entered percentage; none when acceptable or
  // when tax is not enabled.
  static std::optional<QString> validateTaxPercentageText(const QString& text, bool taxEnabled);

  // The percentage as it counts: non-finite, negative or above 100 gives 0.
  static double sanitizedPercentage(double percentage);
};
