#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

// The form a table column keeps an id in. Nearly every key, owner and link column holds a uuid in
// the text form the application makes ids in (36 characters: lowercase hex digits in groups of
// 8, 4, 4, 4 and 12 joined by hyphens), and each one sits in its row and again in every index
// over it. Such a text is kept as its 16 bytes (a blob), and read back as exactly the same text;
// every other text (an upper-case uuid, "RETAIL", a name) stays text. The two forms never meet:
// a text of that form is always bound as its bytes, so a key is found whichever way it came in.

// The 16 bytes of `text` when it has that form; none otherwise.
std::optional<QByteArray> storedIdBytes(QStringView text);

// The text that the 16 bytes `bytes` stand for.
QString storedIdText(QByteArrayView bytes);

// The same, as the UTF-8 bytes of the text (36 of them) written into `out`.
void storedIdUtf8(QByteArrayView bytes, char (&out)[36]);
