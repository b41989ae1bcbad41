#pragma once

#include "domain/form_memory_suggestion.h"

#include <QFrame>
#include <QList>

class QListView;
class MemoryOptionsModel;

// The popup list of a MemoryTextField: one dense row per suggestion (its value, and its details
// on a second line when it has any), the highlighted row on the focus colour with a semi-bold
// title. Rows are 56 pixels high and built lazily. It never takes the keyboard focus: the text
// field keeps it and moves the highlight.
class MemoryOptionsList : public QFrame {
  Q_OBJECT

public:
  static constexpr int kRowHeight = 56;
  static constexpr int kMaxHeight = 240;

  explicit MemoryOptionsList(QWidget* parent = nullptr);

  void setOptions(const QList<FormMemorySuggestion>& options);
  const QList<FormMemorySuggestion>& options() const;
  int highlighted() const { return highlighted_; }
  // Marks row `index` (-1: none) and scrolls so that its top is at index x 56, within the list.
  void setHighlighted(int index);
  int scrollOffset() const;
  // The height the rows need, at most kMaxHeight.
  int preferredHeight() const;

signals:
  void picked(const FormMemorySuggestion& suggestion);

private:
  QListView* view_;
  MemoryOptionsModel* model_;
  int highlighted_ = -1;
};
