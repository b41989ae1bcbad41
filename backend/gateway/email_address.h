#pragma once

#include <QString>

// An e-mail address as accounts are keyed by it: invisible characters (zero-width spaces and
// joiners, soft hyphens, byte-order marks) removed, compatibility forms folded (NFKC), blanks
// trimmed, lower-cased, and a trailing dot of the domain dropped. Then it must have exactly one
// "@", a local part without blanks or controls, and a domain of dot-separated labels.
struct EmailCheck {
  QString address;  // the normalised form
  QString problem;  // empty when the address is acceptable
};

EmailCheck checkEmail(const QString& given);

// True for the reserved domain of staff users (and its sub-domains); compares normalised forms.
bool isStaffDomain(const QString& normalisedAddress);
