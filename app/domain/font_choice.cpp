/*
 * Holds the offered fonts and brings a requested name or key back to one of them. The fallbacks
 * are written out as literals, so "Poppins" and "jameel" have to stay in the lists for a
 * normalized value to be an offered one.
 */
#include "domain/font_choice.h"

QString FontSettings::toString() const {
  return QStringLiteral("FontSettings(english: ") + english + QStringLiteral(", urdu: ") + urdu + QLatin1Char(')');
}

const QStringList& englishFontOptions() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList options{QStringLiteral("Poppins"), QStringLiteral("Roboto"), QStringLiteral("Open Sans"),
                                   QStringLiteral("Lato"), QStringLiteral("Nunito")};
  return options;
}

const QList<QPair<QString, QString>>& urduFontOptions() {
  static const QList<QPair<QString, QString>> options{
      {QStringLiteral("jameel"), QStringLiteral("Jameel Noori Nastaleeq")},
      {QStringLiteral("noto"), QStringLiteral("Noto Nastaliq Urdu")},
      {QStringLiteral("system"), QStringLiteral("Default (System)")},
  };
  return options;
}

QString normalizeEnglishFont(const std::optional<QString>& name) {
  const QString trimmed = name.value_or(QString()).trimmed();
  // An absent name becomes empty and falls back; so does "roboto", since case counts.
  return englishFontOptions().contains(trimmed) ? trimmed : QStringLiteral("Poppins");
}

QString normalizeUrduFont(const std::optional<QString>& key) {
  const QString trimmed = key.value_or(QString()).trimmed();
  for (const auto& option : urduFontOptions())
    if (option.first == trimmed) return trimmed;
  return QStringLiteral("jameel");
}
