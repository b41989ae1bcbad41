#pragma once

#include "domain/font_choice.h"

#include <QFont>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The family name under which the English font is used.
QString englishFamily(const QString& name);
// `font` made `factor` times as large, whether its size is set in pixels (the application's font
// is) or in points: a pixel-sized font has no point size to multiply.
QFont scaledFont(QFont font, qreal factor);
// The application's text font: the English family with `fallback` families behind it (the
// Urdu fallback, so that Urdu characters use the Urdu fonts).
QFont englishTextTheme(const QString& name, const QStringList& fallback);
// The Urdu families to fall back on: "jameel" -> Jameel Noori Nastaleeq, Noto Nastaliq Urdu;
// "noto" -> Noto Nastaliq Urdu; "system" -> none.
const QStringList& urduFallback(const QString& key);
// urduFallback followed by "Poppins", for Urdu text painted into documents.
QStringList urduCanvasFallback(const QString& key);
