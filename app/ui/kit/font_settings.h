#pragma once

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The chosen English font family and Urdu font key.
struct FontSettings {
  QString english = QStringLiteral("Poppins");
  QString urdu = QStringLiteral("jameel");

  friend bool operator==(const FontSettings& a, const FontSettings& b) {
    return a.english == b.english && a.urdu == b.urdu;
  }
  // "FontSettings(english: Poppins, urdu: jameel)"
  QString toString() const;
};

// The English families offered, in the order the settings page lists them.
const QStringList& englishFontOptions();
// The Urdu font keys with their display labels, in order.
const QList<QPair<QString, QString>>& urduFontOptions();

// The trimmed name when it is one of the offered families exactly; otherwise "Poppins".
QString normalizeEnglishFont(const std::optional<QString>& name);
// The trimmed key when it is one of the Urdu keys exactly; otherwise "jameel".
QString normalizeUrduFont(const std::optional<QString>& key);
// The family name under which the English font is used.
QString englishFamily(const QString& name);
// The application's text font: the English family with `fallback` families behind it (the
// Urdu fallback, so that Urdu characters use the Urdu fonts).
QFont englishTextTheme(const QString& name, const QStringList& fallback);
// The Urdu families to fall back on: "jameel" -> Jameel Noori Nastaleeq, Noto Nastaliq Urdu;
// "noto" -> Noto Nastaliq Urdu; "system" -> none.
const QStringList& urduFallback(const QString& key);
// urduFallback followed by "Poppins", for Urdu text painted into documents.
QStringList urduCanvasFallback(const QString& key);
