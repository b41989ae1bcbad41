#pragma once

// Lower-cases text as QString::toLower does, without Qt's Unicode case tables for the plain ASCII
// text most names are (several times faster; a shop's lists hold thousands of names); any other
// text takes QString::toLower. Text with no capital letter is shared, not copied.

#include <QString>

QString loweredText(const QString& text);
