#include "ui/kit/editor_card_list.h"

#include "ui/kit/editor_card.h"
#include "ui/kit/record_list_model.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <utility>

EditorCardList::EditorCardList(Factory make, QWidget* parent)
    : EditorCardList([make = std::move(make)](QWidget* parent, int) { return make(parent); }, KindOf(), parent) {}

EditorCardList::EditorCardList(KindFactory make, KindOf kindOf, QWidget* parent)
    : QAbstractScrollArea(parent), make_(std::move(make)), kindOf_(std::move(kindOf)) {
  setObjectName(QStringLiteral("editorCardList"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(24);
  focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    for (auto it = bound_.cbegin(); it != bound_.cend(); ++it) {
      EditorCard* card = it.value();
      const bool had = old && card->isAncestorOf(old);
      const bool has = now && card->isAncestorOf(now);
      if (has && !had) {
        current_ = it.key();
        scrollToRecord(it.key());
      }
      // Left without unsaved input: the card shows the record as it is now again.
      if (had && !has && !card->hasUnsavedInput()) {
        const int row = rowOf(it.key());
        if (row >= 0 && model_) card->bind(model_->index(row, 0));
      }
    }
    layOutCards();
  });
}

EditorCardList::~EditorCardList() { disconnect(focusWatch_); }

void EditorCardList::setModel(QAbstractItemModel* model) {
  if (model_) disconnect(model_, nullptr, this, nullptr);
  model_ = model;
  if (model) {
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(model, signal, this, &EditorCardList::relayout);
    connect(model, &QAbstractItemModel::rowsMoved, this, &EditorCardList::relayout);
    connect(model, &QAbstractItemModel::modelReset, this, &EditorCardList::relayout);
    connect(model, &QAbstractItemModel::layoutChanged, this, &EditorCardList::relayout);
    connect(model, &QAbstractItemModel::dataChanged, this, &EditorCardList::rebindChanged);
  }
  relayout();
}

void EditorCardList::setHeightOf(HeightOf heightOf) {
  heightOf_ = std::move(heightOf);
  relayout();
}

void EditorCardList::setSpacing(int spacing) {
  spacing_ = spacing;
  relayout();
}

EditorCard* EditorCardList::cardOf(const QString& id) {
  // Asked for a card before the list was shown (a page choosing where typing starts): the rows are
  // measured and the cards made now, at the width the list has.
  if (unmeasured_ && model_) measureAndPlace();
  return bound_.value(id, nullptr);
}

bool EditorCardList::isHeld(const EditorCard* card) const {
  const QWidget* focus = QApplication::focusWidget();
  return card->hasUnsavedInput() || (focus && card->isAncestorOf(focus));
}

int EditorCardList::kindOfRow(int row) const { return kindOf_ ? kindOf_(model_->index(row, 0)) : 0; }

EditorCard* EditorCardList::takeCard(int kind) {
  // A card let go in this pass first: it is still shown, so binding it costs no hide and show.
  for (QList<EditorCard*>* pool : {&freed_, &spare_})
    for (qsizetype i = pool->size() - 1; i >= 0; --i)
      if (kinds_.value(pool->at(i)) == kind) return pool->takeAt(i);
  EditorCard* card = make_(viewport(), kind);
  card->setParent(viewport());
  kinds_.insert(card, kind);
  connect(card, &EditorCard::heightChanged, this, [this] {
    // Inside a layout pass the pass measures again; otherwise the rows move now.
    if (layingOut_) {
      heightsMoved_ = true;
      return;
    }
    if (unmeasured_) return;
    measureRows();
    layOutCards();
  });
  return card;
}

int EditorCardList::measuredHeight(const EditorCard* card) const {
  const int width = viewport()->width();
  return std::max(1, card->hasHeightForWidth() ? card->heightForWidth(width) : card->sizeHint().height());
}

void EditorCardList::release(const QString& id) {
  if (EditorCard* card = bound_.take(id)) letGo(card);
}

void EditorCardList::letGo(EditorCard* card) {
  const QWidget* focus = QApplication::focusWidget();
  if (focus && card->isAncestorOf(focus)) {
    // The keyboard must not stay in a card that another record may take: it leaves now.
    card->hide();
    spare_.append(card);
    return;
  }
  freed_.append(card);
}

void EditorCardList::hideFreedCards() {
  // Hiding a card walks every widget inside it through Qt's list of widgets to repaint: only the
  // cards no row of this pass took are hidden.
  for (EditorCard* card : std::as_const(freed_)) {
    card->hide();
    spare_.append(card);
  }
  freed_.clear();
}

int EditorCardList::rowOf(const QString& id) const {
  if (!rows_) {
    // The rows in view, with the margin of cards bound around them; from the top while the rows
    // are not measured for these ids.
    const int count = int(ids_.size());
    const bool measured = !unmeasured_ && tops_.size() == count + 1;
    const int centre = measured ? std::max(0, rowAt(verticalScrollBar()->value())) : 0;
    const int reach = kMarginRows + std::max(1, viewport()->height() / 16);
    for (int row = std::max(0, centre - reach), end = std::min(count, centre + 2 * reach); row < end; ++row)
      if (ids_[row] == id) return row;
    // No record at all (the keyboard on no row yet): the cheap look for an empty id says so.
    if (id.isEmpty()) {
      const auto empty = std::find_if(ids_.cbegin(), ids_.cend(), [](const QString& each) { return each.isEmpty(); });
      return empty == ids_.cend() ? -1 : int(empty - ids_.cbegin());
    }
    rows_.emplace();
    rows_->reserve(count);
    for (int row = 0; row < count; ++row) rows_->insert(ids_[row], row);
  }
  return rows_->value(id, -1);
}

int EditorCardList::rowAt(int y) const {
  if (ids_.isEmpty() || unmeasured_) return -1;
  // tops_ has one entry past the last row: the end of the list.
  const auto after = std::upper_bound(tops_.cbegin(), tops_.cend() - 1, y);
  return std::clamp(int(after - tops_.cbegin()) - 1, 0, int(ids_.size()) - 1);
}

void EditorCardList::relayout() {
  newlyBound_.clear();
  ids_.clear();
  tops_.clear();
  rows_.reset();
  const int rows = model_ ? model_->rowCount() : 0;
  ids_.reserve(rows);
  const auto* records = qobject_cast<const RecordListModel*>(model_.data());
  for (int row = 0; row < rows; ++row)
    ids_.append(records ? records->idAt(row) : model_->index(row, 0).data(RecordListModel::IdRole).toString());
  // Cards of records that are gone go back to the spares, typed input or not: the record is no more.
  // Hiding a gone card that holds the focus moves the focus into another card while the rows are
  // not measured yet: nothing is placed or scrolled to until they are.
  const bool wasLayingOut = std::exchange(layingOut_, true);
  for (const QString& id : bound_.keys())
    if (rowOf(id) < 0) release(id);
  layingOut_ = wasLayingOut;
  // The keyboard's row may show other figures under the same id (its record changed elsewhere).
  describeCurrent();
  if (!isVisible()) {
    hideFreedCards();
    remeasure();
    return;
  }
  measureAndPlace();
}

void EditorCardList::remeasure() {
  if (isVisible()) {
    measureAndPlace();
    return;
  }
  unmeasured_ = true;
  tops_.clear();
  estimates_.clear();
}

void EditorCardList::measureAndPlace() {
  unmeasured_ = false;
  const int rows = int(ids_.size());
  if (!heightOf_ && !painter_ && uniformHeight_ < 0 && rows > 0) {
    EditorCard* probe = takeCard(kindOfRow(0));
    probe->bind(model_->index(0, 0));
    uniformHeight_ = std::max(1, probe->sizeHint().height());
    freed_.append(probe);
  }
  // Each row's height until its card exists: asked once per change of the rows.
  estimates_.resize(rows);
  const int width = viewport()->width();
  measuredWidth_ = width;
  for (int row = 0; row < rows; ++row) {
    const QModelIndex index = model_->index(row, 0);
    const std::optional<int> painted = painter_ ? painter_->paintedHeightOf(index, width) : std::nullopt;
    estimates_[row] = painted ? *painted : heightOf_ ? heightOf_(index) : uniformHeight_;
  }
  measureRows();
  layOutCards();
}

void EditorCardList::measureRows() {
  const int rows = int(ids_.size());
  // The estimates, and the cards that exist at their own height.
  QList<int> heights = estimates_;
  for (auto it = bound_.cbegin(); it != bound_.cend(); ++it)
    if (const int row = rowOf(it.key()); row >= 0) heights[row] = measuredHeight(it.value());
  tops_.clear();
  tops_.reserve(rows + 1);
  int top = 0;
  for (int row = 0; row < rows; ++row) {
    tops_.append(top);
    top += heights[row] + spacing_;
  }
  tops_.append(top);
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, top - viewport()->height()));
}

void EditorCardList::layOutCards() {
  if (!model_) hideFreedCards();
  if (!model_ || layingOut_ || unmeasured_) return;
  layingOut_ = true;
  // Cards made or bound in a pass may turn out taller or shorter than the row's estimate: the
  // rows are measured again and the pass repeats (twice at most; a card's height settles once
  // it is bound and laid out at the list's width).
  for (int pass = 0; pass < 3; ++pass) {
    heightsMoved_ = false;
    const QList<int> before = tops_;
    placeCards();
    measureRows();
    if (!heightsMoved_ && tops_ == before) break;
  }
  layingOut_ = false;
}

void EditorCardList::placeCards() {
  const int scroll = verticalScrollBar()->value();
  const int width = viewport()->width();
  int first = 0;
  int last = -1;
  if (!ids_.isEmpty()) {
    first = std::max(0, rowAt(scroll) - kMarginRows);
    last = std::min(int(ids_.size()) - 1, rowAt(scroll + viewport()->height()) + kMarginRows);
  }
  QSet<QString> wanted;
  for (int row = first; row <= last; ++row) wanted.insert(ids_[row]);
  for (const QString& id : bound_.keys())
    if (!wanted.contains(id) && !isHeld(bound_.value(id))) release(id);
  releasePaintedCards();
  for (int row = first; row <= last; ++row) {
    if (isPainted(row)) continue;
    EditorCard* card = bound_.value(ids_[row], nullptr);
    if (!card) {
      card = takeCard(kindOfRow(row));
      card->bind(model_->index(row, 0));
      bound_.insert(ids_[row], card);
      newlyBound_.insert(card);
    }
  }
  // Every bound card at its row's place; a held card far out of view lies outside the viewport.
  for (auto it = bound_.cbegin(); it != bound_.cend(); ++it) {
    const int row = rowOf(it.key());
    if (row < 0) continue;
    it.value()->setGeometry(0, rowTop(row) - scroll, width, tops_[row + 1] - tops_[row] - spacing_);
    it.value()->show();
  }
  hideFreedCards();
}

void EditorCardList::rebindChanged(const QModelIndex& first, const QModelIndex& last) {
  if (heightOf_ || painter_) {
    relayout();
  }
  for (int row = first.row(); row <= last.row() && row < int(ids_.size()); ++row) {
    EditorCard* card = bound_.value(ids_[row], nullptr);
    if (card && !isHeld(card)) card->bind(model_->index(row, 0));
  }
  viewport()->update();
}

void EditorCardList::rebindAll(bool rowsLaidOut) {
  if (!model_) return;
  // A card that took its record while the rows were laid out for this change shows it already.
  const QSet<const EditorCard*> current = rowsLaidOut ? std::exchange(newlyBound_, {}) : QSet<const EditorCard*>();
  for (auto it = bound_.cbegin(); it != bound_.cend(); ++it)
    if (const int row = rowOf(it.key()); row >= 0 && !current.contains(it.value()))
      it.value()->bind(model_->index(row, 0));
  // A row may have turned painted or back (a card folded or unfolded) and its height with it.
  if (painter_ && !rowsLaidOut) remeasure();
  viewport()->update();
}

void EditorCardList::scrollToRecord(const QString& id) {
  const int row = rowOf(id);
  if (row < 0 || row + 1 >= int(tops_.size())) return;
  QScrollBar* bar = verticalScrollBar();
  const int top = rowTop(row);
  const int bottom = tops_[row + 1] - spacing_;
  if (top < bar->value()) bar->setValue(top);
  else if (bottom > bar->value() + viewport()->height()) bar->setValue(bottom - viewport()->height());
  layOutCards();
}

void EditorCardList::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  if (unmeasured_) measureAndPlace();
}

void EditorCardList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (unmeasured_) {
    if (isVisible()) measureAndPlace();
    return;
  }
  // Painted rows are as tall as their width lets them be: measured again, unless the painter
  // says they keep their heights (the scroll bar coming or going moves the width a little); the
  // rows themselves are the same.
  const int width = viewport()->width();
  if (painter_ && width != measuredWidth_ && !painter_->sameHeightsAt(measuredWidth_, width)) {
    remeasure();
    return;
  }
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, (tops_.isEmpty() ? 0 : tops_.last()) - viewport()->height()));
  layOutCards();
}

void EditorCardList::scrollContentsBy(int, int) {
  layOutCards();
  viewport()->update();
}
