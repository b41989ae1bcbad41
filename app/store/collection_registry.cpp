/*
 * Gathers collection definitions in one process-wide list and hands out sorted copies of it;
 * duplicates are accepted when added and throw only when the ordered list is asked for.
 */
#include "records/record_schema.h"

#include <QSet>
#include <algorithm>

namespace {

// Built on first use, so definitions can be added during static initialization in any order.
std::vector<CollectionDefinition>& definitions() {
  static std::vector<CollectionDefinition> list;
  return list;
}

}  // namespace

bool CollectionRegistry::add(CollectionDefinition definition) {
  definitions().push_back(std::move(definition));
  return true;
}

std::vector<CollectionDefinition> CollectionRegistry::ordered() {
  std::vector<CollectionDefinition> list = definitions();
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.ordinal < b.ordinal; });
  QSet<QString> names;
  QSet<int> ordinals;
  for (const auto& d : list) {
    // Either clash is enough: two names sharing ordinal 3 throw too.
    if (names.contains(d.name) || ordinals.contains(d.ordinal))
      throw std::logic_error("collection registered twice: " + d.name.toStdString());
    names.insert(d.name);
    ordinals.insert(d.ordinal);
  }
  return list;
}
