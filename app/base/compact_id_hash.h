#pragma once

#include "base/compact_id.h"

#include <QHashFunctions>
#include <QString>
#include <cstddef>

// Lets ids kept in place be keys of QHash and QSet. Each text has one form, so equal ids are
// equal texts and hash alike.
inline std::size_t qHash(const CompactId& id, std::size_t seed = 0) { return qHash(id.toString(), seed); }
