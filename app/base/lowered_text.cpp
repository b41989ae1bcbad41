/*
 * Finds the first capital, then lowers a copy from there on; a non-ASCII unit hands the whole text
 * to Qt.
 */
#include "base/lowered_text.h"

QString loweredText(const QString& text) {
  const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype size = text.size();
  qsizetype first = 0;
  for (; first < size; ++first) {
    if (chars[first] >= 0x80) return text.toLower();
    if (chars[first] >= u'A' && chars[first] <= u'Z') break;
  }
  if (first == size) return text;
  QString lowered = text;
  // data() detaches the copy, so the caller's text stays unchanged.
  char16_t* out = reinterpret_cast<char16_t*>(lowered.data());
  for (qsizetype at = first; at < size; ++at) {
    // Units after the first capital are still unchecked here.
    if (out[at] >= 0x80) return text.toLower();
    if (out[at] >= u'A' && out[at] <= u'Z') out[at] = char16_t(out[at] + (u'a' - u'A'));
  }
  return lowered;
}
