#include "storage_path.h"

#include <QStringList>

QString objectNameProblem(const QString& name) {
  if (name.isEmpty()) return "the object name is empty";
  if (name.startsWith('/')) return "the object name must not be absolute";
  for (const QChar c : name) {
    if (c == '\\') return "the object name must not contain a backslash";
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return "the object name must not contain control characters";
  }
  for (const QString& segment : name.split('/')) {
    if (segment.isEmpty()) return "the object name must not contain empty segments";
    if (segment == "." || segment == "..") return "the object name must not contain '.' or '..' segments";
  }
  return {};
}

QString bucketIdProblem(const QString& bucket) {
  const QString problem = objectNameProblem(bucket);
  if (!problem.isEmpty()) return problem;
  if (bucket.contains('/')) return "the bucket id must be one segment";
  return {};
}
