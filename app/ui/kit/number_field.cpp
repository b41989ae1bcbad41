#include "ui/kit/number_field.h"

#include "base/number_text.h"
#include "ui/kit/field_keys.h"

#include <QValidator>
#include <cmath>

namespace {

// Digits, one sign in front or after an exponent mark, one decimal point, one exponent: what a
// number may look like while it is typed. Letters other than the exponent's "e" never get in,
// so neither do "nan" and "inf".
class NumberValidator : public QValidator {
public:
  NumberValidator(NumberField::Kind kind, QObject* parent) : QValidator(parent), kind_(kind) {}

  State validate(QString& input, int&) const override {
    const QString text = input.trimmed();
    if (text.isEmpty()) return Intermediate;
    for (const QChar c : text)
      if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') && c != QLatin1Char('+') &&
          c != QLatin1Char('e') && c != QLatin1Char('E'))
        return Invalid;
    if (kind_ == NumberField::Kind::quantity && text.startsWith(QLatin1Char('-'))) return Invalid;
    return NumberField::parse(text, kind_) ? Acceptable : Intermediate;
  }

private:
  NumberField::Kind kind_;
};

}  // namespace

NumberField::NumberField(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
  setValidator(new NumberValidator(kind, this));
  setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  selectTextOnEntry(this);
}

std::optional<double> NumberField::parse(const QString& text, Kind kind) {
  const std::optional<double> value = parseTypedNumber(text);
  if (value && kind == Kind::quantity && *value < 0) return std::nullopt;
  return value;
}

std::optional<double> NumberField::value() const { return parse(text(), kind_); }

void NumberField::setValue(double value) {
  const bool shown = std::isfinite(value) && !(kind_ == Kind::quantity && value < 0);
  setText(shown ? numberText(value) : QString());
}
