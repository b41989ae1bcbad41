#pragma once

// The top of a page: an optional back button, the title, an optional search field and the page's
// action buttons. The search sits after the title in the same row or in a row of its own below
// (as the page chooses). Every button takes the keyboard focus and presses with Enter or Space.
//
// The search field: a search icon at its start, a clear button at its end while it holds text,
// Esc clears a search first (a second Esc in the empty field leaves the page). On a narrow window
// (under 600 logical pixels) the bar turns into search mode while the field has the focus: a
// "Close search" arrow and the search field alone; the arrow clears the search and leaves the mode.
//
//   auto* bar = new PageTitleBar(texts.title, PageTitleBar::Options{.back = true, .search = texts.hint}, this);
//   connect(bar, &PageTitleBar::searchChanged, list, &RecordListPanel::setQuery);

#include <QString>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QToolButton;

class PageTitleBar : public QWidget {
  Q_OBJECT

public:
  enum class SearchPlacement { none, inRow, below };
  struct Options {
    bool back = false;
    SearchPlacement search = SearchPlacement::none;
    QString searchHint = QStringLiteral("Search");
  };
  // The bar's looks, as rules of the application's sheet (ScreenRules).
  static QString sheetRules();

  // Narrow windows get the search mode below this width, in logical pixels.
  static constexpr int kNarrowWidth = 600;

  PageTitleBar(const QString& title, Options options, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  QString title() const;
  // A button at the row's end, in the order added, its tooltip and accessible name `tip`.
  QToolButton* addAction(const QString& objectName, const QIcon& icon, const QString& tip);
  // Any other control at the row's end (a switch, a label).
  void addActionWidget(QWidget* widget);

  QLineEdit* searchField() const { return search_; }
  QToolButton* backButton() const { return back_; }
  bool inSearchMode() const { return searchMode_; }

signals:
  void backClicked();
  // The field's text after every change (the page's own rule turns it into a query).
  void searchChanged(const QString& text);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QToolButton* iconButton(const QString& objectName, const QIcon& icon, const QString& tip);
  void updateSearchMode();

  QLabel* title_;
  QToolButton* back_ = nullptr;
  QToolButton* closeSearch_ = nullptr;
  QLineEdit* search_ = nullptr;
  QAction* clear_ = nullptr;
  QHBoxLayout* actions_;
  QList<QWidget*> actionWidgets_;
  bool searchMode_ = false;
};
