#include "email_address.h"

#include <QStringList>

namespace {

constexpr qsizetype kMaxAddressLength = 254;
const QString kStaffDomain = "staff.merovane.invalid";

bool isInvisible(char32_t c) {
  return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
         (c >= 0x180B && c <= 0x180E) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

// Letters and digits of any script count, so international domains pass unencoded; the length is
// measured in UTF-16 units.
bool isLabel(const QString& label) {
  if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-')) return false;
  for (const QChar c : label)
    if (!(c.isLetterOrNumber() || c == '-')) return false;
  return true;
}

}  // namespace

EmailCheck checkEmail(const QString& given) {
  QString cleaned;
  // Works on whole code points, since those from 0xE0000 up are surrogate pairs in a QString.
  for (const char32_t c : given.toUcs4())
    if (!isInvisible(c)) cleaned.append(QString::fromUcs4(&c, 1));
  EmailCheck check;
  // Compatibility folding turns a full-width @ into a plain one, so it has to precede the count of
  // @ below.
  check.address = cleaned.normalized(QString::NormalizationForm_KC).trimmed().toLower();
  while (check.address.endsWith('.')) check.address.chop(1);
  const QString& a = check.address;
  if (a.isEmpty()) check.problem = "the address is empty";
  else if (a.size() > kMaxAddressLength) check.problem = "the address is too long";
  else if (a.count('@') != 1) check.problem = "an address has exactly one @";
  // The split below relies on there being exactly one @.
  if (!check.problem.isEmpty()) return check;
  const QString local = a.section('@', 0, 0);
  const QString domain = a.section('@', 1);
  if (local.isEmpty() || local.size() > 64) check.problem = "invalid format";
  for (const QChar c : local)
    if (c.isSpace() || c.category() == QChar::Other_Control || c == '"' || c == '\\' || c == '(' || c == ')' ||
        c == ',' || c == ':' || c == ';' || c == '<' || c == '>' || c == '[' || c == ']')
      check.problem = "invalid format";
  if (local.startsWith('.') || local.endsWith('.') || local.contains("..")) check.problem = "invalid format";
  const QStringList labels = domain.split('.');
  if (labels.size() < 2) check.problem = "invalid format";
  for (const QString& label : labels)
    if (!isLabel(label)) check.problem = "invalid format";
  return check;
}

bool isStaffDomain(const QString& normalisedAddress) {
  const QString domain = normalisedAddress.section('@', -1);
  // The added dot makes a suffix match only at a label boundary, so a longer label that merely
  // ends in the same letters does not count.
  return domain == kStaffDomain || domain.endsWith("." + kStaffDomain);
}
