#pragma once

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
