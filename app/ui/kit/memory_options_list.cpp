/*
 * Shows suggestions in a list view whose highlight is the list's own number, not the view's
 * selection. setOptions fills the model, and the delegate asks the list which row is highlighted
 * each time it paints. A click emits the suggestion of the clicked row; moving the highlight emits
 * nothing. Scrolling and the preferred height are both computed from the fixed row height, so the
 * delegate's size hint has to agree with it.
 */
#include "ui/kit/memory_options_list.h"

#include "ui/kit/field_roles.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// Holds the suggestions as a flat list and hands the delegate two texts per row: the value as
// display text and the subtitle under a role of its own.
class MemoryOptionsModel : public QAbstractListModel {
public:
  enum Role { SubtitleRole = Qt::UserRole + 1 };
  using QAbstractListModel::QAbstractListModel;

  void setOptions(const QList<FormMemorySuggestion>& options) {
    // The reset brackets the exchange, so that the view drops what it knew of the old rows before
    // it asks for the new ones.
    beginResetModel();
    options_ = options;
    endResetModel();
  }
  const QList<FormMemorySuggestion>& options() const { return options_; }

  // A valid parent is a row, and rows of a flat list have no children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(options_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= options_.size()) return QVariant();
    const FormMemorySuggestion& option = options_.at(index.row());
    if (role == Qt::DisplayRole) return option.value;
    if (role == SubtitleRole) return option.subtitle();
    return QVariant();
  }

private:
  QList<FormMemorySuggestion> options_;
};

namespace {
// Paints one row entirely by itself: the ground if highlighted, then the title, and the subtitle
// if there is one.
class OptionDelegate : public QStyledItemDelegate {
public:
  OptionDelegate(const MemoryOptionsList* list, QObject* parent) : QStyledItemDelegate(parent), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), MemoryOptionsList::kRowHeight};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Read at each paint, so moving the highlight needs only a repaint and no change to the model.
    const bool highlighted = index.row() == list_->highlighted();
    painter->save();
    if (highlighted) painter->fillRect(option.rect, QColor::fromRgba(theme_colors::kFocusRow));
    const QRect inner = option.rect.adjusted(16, 0, -16, 0);
    QFont title = option.font;
    title.setPixelSize(theme_metrics::kTextBody);
    title.setWeight(highlighted ? QFont::DemiBold : QFont::Normal);
    QFont detail = option.font;
    detail.setPixelSize(theme_metrics::kTextSmall);
    const QString value = index.data(Qt::DisplayRole).toString();
    const QString subtitle = index.data(MemoryOptionsModel::SubtitleRole).toString();
    // Measured with the fonts that are painted, so that the texts are shortened to the width they
    // really take.
    const QFontMetrics titleMetrics(title);
    const QFontMetrics detailMetrics(detail);
    painter->setPen(QColor::fromRgba(theme_colors::kText));
    painter->setFont(title);
    if (subtitle.isEmpty()) {
      painter->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                        titleMetrics.elidedText(value, Qt::ElideRight, inner.width()));
    } else {
      // Both lines with 2 pixels between them are centred as one block. With heights of 20 and 16
      // the block is 38, which starts 9 pixels down in a 56 pixel row.
      const int block = titleMetrics.height() + 2 + detailMetrics.height();
      const int top = inner.top() + (inner.height() - block) / 2;
      painter->drawText(QRect(inner.left(), top, inner.width(), titleMetrics.height()), Qt::AlignLeft,
                        titleMetrics.elidedText(value, Qt::ElideRight, inner.width()));
      painter->setFont(detail);
      painter->setPen(QColor::fromRgba(theme_colors::kSecondaryText));
      painter->drawText(QRect(inner.left(), top + titleMetrics.height() + 2, inner.width(), detailMetrics.height()),
                        Qt::AlignLeft, detailMetrics.elidedText(subtitle, Qt::ElideRight, inner.width()));
    }
    painter->restore();
  }

private:
  const MemoryOptionsList* list_;
};
}  // namespace

MemoryOptionsList::MemoryOptionsList(QWidget* parent)
    : QFrame(parent), view_(new QListView(this)), model_(new MemoryOptionsModel(this)) {
  setObjectName(QStringLiteral("memoryOptionsList"));
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(true);
  setFrameShape(QFrame::NoFrame);
  setSurfaceRole(this, SurfaceRole::menu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);  // the style sheet's border is the frame
  layout->addWidget(view_);
  view_->setModel(model_);
  // The view does not own its delegate, so the delegate is given the view as its parent.
  view_->setItemDelegate(new OptionDelegate(this, view_));
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setFrameShape(QFrame::NoFrame);
  setFieldRole(view_, FieldRole::optionsList);
  // Lets the view take one row's size for all of them instead of measuring each.
  view_->setUniformItemSizes(true);
  // The scroll bar then counts pixels, which setHighlighted relies on when it sets index x
  // kRowHeight.
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Long texts are shortened to the row's width, so there is nothing to scroll sideways to.
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setMouseTracking(true);
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
    // The signal carries a reference into the model's list: a receiver that causes a setOptions
    // needs its own copy first.
    if (index.isValid() && index.row() < model_->options().size()) emit picked(model_->options().at(index.row()));
  });
}

// New options start again from the top with the first row highlighted, or none if the list is
// empty; callers that want to keep the highlight must not set the same options again.
void MemoryOptionsList::setOptions(const QList<FormMemorySuggestion>& options) {
  model_->setOptions(options);
  highlighted_ = options.isEmpty() ? -1 : 0;
  view_->verticalScrollBar()->setValue(0);
}

const QList<FormMemorySuggestion>& MemoryOptionsList::options() const { return model_->options(); }

void MemoryOptionsList::setHighlighted(int index) {
  highlighted_ = index;
  // The highlight is unknown to the view, so its repaint has to be asked for.
  view_->viewport()->update();
  if (index < 0) return;
  QScrollBar* bar = view_->verticalScrollBar();
  // Row 3 asks for 168; if the bar ends at 100 it stops there, and the row is then further down in
  // the view.
  bar->setValue(std::clamp(index * kRowHeight, 0, bar->maximum()));
}

int MemoryOptionsList::scrollOffset() const { return view_->verticalScrollBar()->value(); }

int MemoryOptionsList::preferredHeight() const {
  // Two rows need 2 x 56 + 2 = 114 pixels; five would need 282 and are held to 240, the rest being
  // scrolled to.
  return std::min(kMaxHeight, int(model_->options().size()) * kRowHeight + 2);
}
