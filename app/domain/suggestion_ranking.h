#pragma once

// The remembered values of one field, folded once for ranking against what is typed. A field
// ranks its values at every keystroke and each time it takes the focus; a shop's item list holds
// thousands, so each value's key (trimmed, lower-cased) and lower-cased text are made when the
// values are set, not at every ranking.
//
// The ranking is FormMemorySuggestionService::filterAndRank's: one suggestion per key (the first
// met; blank ones left out), those whose key holds the typed key, exact match first, then prefix,
// then the rest; then the most recent; then by lower-cased value; then in the order given.

#include "domain/form_memory_suggestion.h"

#include <QList>
#include <QString>

class SuggestionRanking {
public:
  SuggestionRanking() = default;
  explicit SuggestionRanking(const QList<FormMemorySuggestion>& suggestions);

  bool isEmpty() const { return folded_.isEmpty(); }
  // The suggestions matching `typed`, best first, at most `most`.
  QList<FormMemorySuggestion> rank(const QString& typed, qsizetype most) const;

private:
  struct Folded {
    FormMemorySuggestion suggestion;
    QString key;
    QString lowered;
  };
  QList<Folded> folded_;
};
