#pragma once

#include "domain/form_memory_suggestion.h"
#include "domain/suggestion_ranking.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class MemoryOptionsList;

// The single-line field of the forms that offers values typed earlier. Given remembered values
// (FormMemorySuggestion), it ranks them against the typed text on every change
// (FormMemorySuggestionService::filterAndRank: at most 20) and shows them in a popup under the
// field while it has the focus. Clicking an empty field opens the full list. The focus alone
// opens nothing until the text changed or the field was clicked, so a form that opens with the
// keyboard in such a field shows no list over it, and builds the popup only once it first opens.
//
// Keys while the popup is open: Up and Down move the highlight (round the end), Enter picks the
// highlighted value and then submits the text as it was typed, Esc closes the popup. Picking a
// value writes it into the field and signals suggestionSelected, then edited with the value.
// Enter moves the focus on to the next field after submitting.
//
// Without suggestions, or read-only, it is a plain field with the same label and outline; a
// read-only field never signals edited.
//
// The popup is as wide as the field once the field is laid out (240 to 360 pixels before) and
// at most 240 high.
class MemoryTextField : public QWidget {
  Q_OBJECT

public:
  explicit MemoryTextField(QWidget* parent = nullptr);
  // The popup lives in the window: it goes with the field.
  ~MemoryTextField() override;

  // The field itself: its text, focus and cursor belong to the caller.
  QLineEdit* lineEdit() const { return field_; }
  QString text() const;
  void setText(const QString& text);
  // Shows `text` as a field just made with it would: no list on the focus alone (a reused field
  // taking another record's text).
  void resetText(const QString& text);

  void setSuggestions(const QList<FormMemorySuggestion>& suggestions);
  // The same, already folded: a list held by the business state is folded once, not per field.
  void setRanking(SuggestionRanking ranking);
  // The same, taken from `source` only when the field first ranks (a keystroke, a click) or when
  // takeWaitingRanking is called: a form that gives the field the keyboard as it opens is painted
  // before a list of thousands is folded, not after.
  void setRankingSource(std::function<SuggestionRanking()> source);
  void takeWaitingRanking();
  void setLabelText(const QString& label);
  void setReadOnly(bool readOnly);
  // A limit on the number of characters, with a counter under the field; nothing: no limit.
  void setMaxLength(std::optional<int> maxLength);
  void setPrefixIcon(const QIcon& icon);

  bool isPopupOpen() const;
  // The suggestions the popup shows, best first.
  QList<FormMemorySuggestion> shownOptions() const;
  int highlightedIndex() const;
  MemoryOptionsList* popup() const;

  // The popup's width bounds: exactly the field's width once it has one, else 240 to 360.
  static std::pair<int, int> popupWidthRange(std::optional<int> fieldWidth);

signals:
  // Every edit by the user, and the picked value after a pick.
  void edited(const QString& text);
  // Enter in the field, with its text at that moment.
  void submitted(const QString& text);
  void suggestionSelected(const FormMemorySuggestion& suggestion);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool offersSuggestions() const;
  void refreshOptions();
  void updatePopup();
  void placePopup();
  // By value: writing the text re-ranks the options, which replaces the list a reference would point into.
  void pick(FormMemorySuggestion suggestion);
  void submit();
  void updateCounter();

  QLabel* label_;
  QLineEdit* field_;
  // Made when a limit is first set: most fields have none.
  QLabel* counter_ = nullptr;
  QPointer<MemoryOptionsList> popup_;
  QAction* prefixAction_ = nullptr;
  // The remembered values, folded once when they are set: the ranking runs at every keystroke.
  SuggestionRanking ranking_;
  // Where the ranking comes from, while it has not been taken yet.
  std::function<SuggestionRanking()> rankingSource_;
  QList<FormMemorySuggestion> options_;
  std::optional<int> maxLength_;
  // Closed by Esc or a pick: stays closed until the text changes or the field is clicked.
  bool closedByUser_ = false;
  // The text changed or the field was clicked: from then on the options follow the text.
  bool optionsAsked_ = false;
};
