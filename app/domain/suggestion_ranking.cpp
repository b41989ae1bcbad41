#include "domain/suggestion_ranking.h"

#include "base/lowered_text.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

QString rankingKey(const QString& text) { return text.trimmed().toLower(); }

// 0: the key is the typed key (or nothing is typed), 1: it starts with it, 2: it holds it.
int closeness(const QString& suggestionKey, const QString& query) {
  if (query.isEmpty() || suggestionKey == query) return 0;
  if (suggestionKey.startsWith(query)) return 1;
  return 2;
}

}  // namespace

SuggestionRanking::SuggestionRanking(const QList<FormMemorySuggestion>& suggestions) {
  QSet<QString> seen;
  seen.reserve(suggestions.size());
  folded_.reserve(suggestions.size());
  for (const FormMemorySuggestion& suggestion : suggestions) {
    // Lowering leaves whitespace as it is, so the key is the lowered text trimmed: one lowering
    // per value (a shop has thousands), and the two share their text when nothing is trimmed.
    QString lowered = loweredText(suggestion.value);
    QString key = lowered.trimmed();
    if (key.isEmpty() || seen.contains(key)) continue;
    seen.insert(key);
    folded_.append({.suggestion = suggestion, .key = std::move(key), .lowered = std::move(lowered)});
  }
}

QList<FormMemorySuggestion> SuggestionRanking::rank(const QString& typed, qsizetype most) const {
  const QString query = rankingKey(typed);
  struct Candidate {
    qsizetype at;
    int closeness;
  };
  std::vector<Candidate> found;
  found.reserve(std::size_t(folded_.size()));
  for (qsizetype at = 0; at < folded_.size(); ++at)
    if (query.isEmpty() || folded_[at].key.contains(query)) found.push_back({at, closeness(folded_[at].key, query)});
  // A total order (the given order last), so only the few shown need sorting.
  const auto before = [this](const Candidate& a, const Candidate& b) {
    if (a.closeness != b.closeness) return a.closeness < b.closeness;
    const Folded& x = folded_[a.at];
    const Folded& y = folded_[b.at];
    if (x.suggestion.lastUsedAt != y.suggestion.lastUsedAt) return x.suggestion.lastUsedAt > y.suggestion.lastUsedAt;
    if (x.lowered != y.lowered) return x.lowered < y.lowered;
    return a.at < b.at;
  };
  const auto shown = found.begin() + std::ptrdiff_t(std::clamp<qsizetype>(most, 0, qsizetype(found.size())));
  std::partial_sort(found.begin(), shown, found.end(), before);
  QList<FormMemorySuggestion> result;
  result.reserve(shown - found.begin());
  for (auto it = found.begin(); it != shown; ++it) result.append(folded_[it->at].suggestion);
  return result;
}
