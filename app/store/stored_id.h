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
//
// A text that begins with such an id followed by a colon (a sale line's stock source "<sale
// id>:<item>:<time>", a purchase line's batch source "<purchase id>::<line id>", one for every
// movement of the stock journal) is kept the same way: the id's 16 bytes, then the UTF-8 bytes of
// the rest, its colon first. It too reads back as exactly the text written; a rest that is not
// well-formed UTF-16 (a lone surrogate) keeps the whole text as text.

// The bytes a column keeps `text` in when it is an id or begins with one and a colon; none
// otherwise.
std::optional<QByteArray> storedIdBytes(QStringView text);

// Whether a column's bytes are an id's (16 of them) or an id's and the rest of a text it began.
bool isStoredId(QByteArrayView bytes);

// The text that the bytes `bytes` (isStoredId) stand for.
QString storedIdText(QByteArrayView bytes);

// The id's text of the first 16 bytes of `bytes`, as UTF-8 bytes (36 of them) written into `out`.
void storedIdUtf8(QByteArrayView bytes, char (&out)[36]);
