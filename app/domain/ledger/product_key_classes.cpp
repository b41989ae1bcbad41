/*
 * Sorts name slots into classes by lower-cased text, without making a lower-cased copy of a plain
 * ASCII name. A slot seen before is answered from a table. A new one is hashed and compared with
 * the representative of each class sharing that hash, and joins the class that matches or starts
 * its own.
 */
#include "domain/ledger/product_key_classes.h"

#include <algorithm>

namespace {

bool isAscii(const QString& name) {
  return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// What QString::toLower makes of a character of plain ASCII.
char16_t asciiLower(QChar c) {
  const char16_t u = c.unicode();
  return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
}

// FNV-1a over the UTF-16 units of the name lower-cased.
std::uint64_t productKeyHash(const QString& name) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto mix = [&hash](char16_t unit) { hash = (hash ^ unit) * 1099511628211ull; };
  if (isAscii(name)) {
    for (const QChar c : name) mix(asciiLower(c));
  } else {
    for (const QChar c : name.toLower()) mix(c.unicode());
  }
  return hash;
}

bool sameProductKey(const QString& a, const QString& b) {
  // Lengths are compared only once both names are known to be ASCII, because lower-casing other
  // text can change its length.
  if (!isAscii(a) || !isAscii(b)) return a.toLower() == b.toLower();
  return a.size() == b.size() &&
         std::equal(a.cbegin(), a.cend(), b.cbegin(), [](QChar x, QChar y) { return asciiLower(x) == asciiLower(y); });
}

}  // namespace

int ProductKeyClasses::classOf(int slot) {
  if (std::size_t(slot) >= classBySlot_.size()) classBySlot_.resize(std::size_t(names_.size()), -1);
  int& known = classBySlot_[std::size_t(slot)];
  if (known >= 0) return known;
  const QString& name = names_.name(slot);
  const std::uint64_t hash = productKeyHash(name);
  const auto first = firstByHash_.constFind(hash);
  const int firstClass = first == firstByHash_.cend() ? -1 : *first;
  for (int c = firstClass; c >= 0; c = nextWithSameHash_[std::size_t(c)])
    if (sameProductKey(name, names_.name(representatives_[std::size_t(c)]))) return known = c;
  // The number is taken before the push below, so it is the index the new class gets in both
  // vectors.
  known = size();
  representatives_.push_back(slot);
  // The new class goes to the head of its hash's chain. With class 2 already there, class 5 links
  // to 2 and the insert makes 5 the head; linking after the insert would lose class 2.
  nextWithSameHash_.push_back(firstClass);
  firstByHash_.insert(hash, known);
  return known;
}
