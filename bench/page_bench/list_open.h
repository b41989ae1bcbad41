#pragma once

// What the list page benchmarks measure, the same way for every list: opening a page until its
// list painted, then one search keystroke until the filtered list painted; and the bare least any
// list of the same names must do: a QListView over a QStringListModel of them, through a
// QSortFilterProxyModel (as a page's list goes through its search filter), built and painted, then
// the same keystroke typed into a QLineEdit that filters it, painted.

#include "page_bench/page_bench.h"

#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QLineEdit;

struct ListFigures {
  double openMs = 0;
  double searchMs = 0;
};

// The page to open, made fresh, with its list view and its search field.
struct ListPage {
  QWidget* page = nullptr;
  QAbstractItemView* view = nullptr;
  QLineEdit* search = nullptr;
};

ListFigures openAndSearchList(BenchWindow& w, const std::function<ListPage()>& make, const QString& keystroke);
ListFigures openAndSearchBareList(BenchWindow& w, const QStringList& names, const QString& keystroke);
