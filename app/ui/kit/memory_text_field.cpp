/*
 * Joins a line edit, an optional label and counter, and a popup that is a child of the window.
 * Every text change or click on an empty field goes through refreshOptions, which ranks into
 * `options_`, and then updatePopup, which decides from the field's state whether the popup is
 * open. Callers of updatePopup refresh first when the text or the ranking has changed. Keys reach
 * the field through the event filter, which moves the highlight, closes the popup or submits.
 */
#include "ui/kit/memory_text_field.h"

#include "domain/form_memory_suggestion_service.h"
#include "ui/kit/memory_options_list.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_colors.h"

#include <QAction>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

namespace {
constexpr int kLabelGap = 4;
}

MemoryTextField::MemoryTextField(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), field_(new QLineEdit(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kLabelGap);
  label_->setObjectName(QStringLiteral("memoryFieldLabel"));
  QFont labelFont = label_->font();
  labelFont.setPixelSize(theme_metrics::kTextSmall);
  label_->setFont(labelFont);
  label_->hide();
  layout->addWidget(label_);
  layout->addWidget(field_);
  // Focus given to this widget goes to the line edit, where the event filter watches for it.
  setFocusProxy(field_);

  field_->installEventFilter(this);
  // textEdited comes from the user's typing only, so setText does not signal `edited`.
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!field_->isReadOnly()) emit edited(text);
  });
  // textChanged comes from typing and from setText alike: either one re-ranks and lifts an earlier
  // Esc or pick.
  connect(field_, &QLineEdit::textChanged, this, [this] {
    updateCounter();
    closedByUser_ = false;
    optionsAsked_ = true;
    refreshOptions();
    updatePopup();
  });
}

// The popup's parent is the window, so it would outlive the field. The QPointer is already null if
// the window deleted it first.
MemoryTextField::~MemoryTextField() { delete popup_; }

QString MemoryTextField::text() const { return field_->text(); }
void MemoryTextField::setText(const QString& text) { field_->setText(text); }

void MemoryTextField::resetText(const QString& text) {
  {
    // Quiet: the options are not asked for (a field just made ranks nothing until it is typed
    // into or clicked), so the text taken is not ranked on its way in.
    const QSignalBlocker quiet(field_);
    field_->setText(text);
  }
  // The blocked signal would have done this, so the counter is brought up to date by hand.
  updateCounter();
  optionsAsked_ = false;
  closedByUser_ = false;
  refreshOptions();
  updatePopup();
}

void MemoryTextField::setSuggestions(const QList<FormMemorySuggestion>& suggestions) {
  setRanking(SuggestionRanking(suggestions));
}

void MemoryTextField::setRanking(SuggestionRanking ranking) {
  // A source still waiting would otherwise replace this ranking at the next refresh.
  rankingSource_ = {};
  ranking_ = std::move(ranking);
  refreshOptions();
  updatePopup();
}

void MemoryTextField::setRankingSource(std::function<SuggestionRanking()> source) {
  // Until the source is taken, `ranking_` keeps its earlier value; an empty function leaves that
  // value in use.
  rankingSource_ = std::move(source);
  // Options already asked for follow the new ranking at once, as with setRanking.
  if (optionsAsked_) {
    refreshOptions();
    updatePopup();
  }
}

void MemoryTextField::takeWaitingRanking() {
  if (!rankingSource_) return;
  // The source is cleared as it is taken, so it runs once.
  ranking_ = std::exchange(rankingSource_, {})();
}

void MemoryTextField::setLabelText(const QString& label) {
  label_->setText(label);
  label_->setVisible(!label.isEmpty());
  field_->setAccessibleName(label);
}

void MemoryTextField::setReadOnly(bool readOnly) {
  field_->setReadOnly(readOnly);
  // A read-only field offers no suggestions, so an open popup closes here.
  updatePopup();
}

void MemoryTextField::setMaxLength(std::optional<int> maxLength) {
  // Stored before the field gets its limit: a shorter limit can cut the text, and the textChanged
  // handler then reads `maxLength_` for the counter.
  maxLength_ = maxLength;
  field_->setMaxLength(maxLength.value_or(32767));
  updateCounter();
}

void MemoryTextField::setPrefixIcon(const QIcon& icon) {
  if (prefixAction_) {
    // The line edit keeps each action it is given, so the old one is removed and deleted before
    // another is added. A null icon just clears the place.
    field_->removeAction(prefixAction_);
    delete prefixAction_;
    prefixAction_ = nullptr;
  }
  if (!icon.isNull()) prefixAction_ = field_->addAction(icon, QLineEdit::LeadingPosition);
}

MemoryOptionsList* MemoryTextField::popup() const { return popup_; }

bool MemoryTextField::isPopupOpen() const { return popup_ && popup_->isVisible(); }

QList<FormMemorySuggestion> MemoryTextField::shownOptions() const {
  return isPopupOpen() ? popup_->options() : QList<FormMemorySuggestion>();
}

int MemoryTextField::highlightedIndex() const { return isPopupOpen() ? popup_->highlighted() : -1; }

std::pair<int, int> MemoryTextField::popupWidthRange(std::optional<int> fieldWidth) {
  if (fieldWidth && *fieldWidth > 0) return {*fieldWidth, *fieldWidth};
  return {240, 360};
}

bool MemoryTextField::offersSuggestions() const {
  // A source not yet taken counts as an offer without being called, so a click can ask for options
  // before anything is folded.
  return !field_->isReadOnly() && (rankingSource_ || !ranking_.isEmpty());
}

void MemoryTextField::refreshOptions() {
  // The source is taken before offersSuggestions is asked, so that the answer rests on the real
  // ranking, which may be empty. A read-only field leaves the source waiting.
  if (optionsAsked_ && !field_->isReadOnly()) takeWaitingRanking();
  options_ = optionsAsked_ && offersSuggestions()
                 ? ranking_.rank(field_->text(), FormMemorySuggestionService::kMaxResults)
                 : QList<FormMemorySuggestion>();
}

// The popup is open only while all these conditions hold, so callers change the state and call
// this instead of showing or hiding it themselves.
void MemoryTextField::updatePopup() {
  const bool open =
      offersSuggestions() && field_->isVisible() && field_->hasFocus() && !options_.isEmpty() && !closedByUser_;
  if (!open) {
    if (popup_) popup_->hide();
    return;
  }
  if (!popup_) {
    // A child of the window, not a window of its own: the field keeps the keyboard.
    popup_ = new MemoryOptionsList(window());
    auto* shadow = new QGraphicsDropShadowEffect(popup_);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor::fromRgba(theme_colors::kPopupShadow));
    popup_->setGraphicsEffect(shadow);
    connect(popup_, &MemoryOptionsList::picked, this, &MemoryTextField::pick);
  }
  // Setting options moves the highlight back to the first row, so an unchanged list is left alone.
  // The sizes are compared first because std::equal reads as many entries from the second list as
  // the first one has.
  if (popup_->options().size() != options_.size() ||
      !std::equal(options_.begin(), options_.end(), popup_->options().begin(),
                  [](const auto& a, const auto& b) { return a.value == b.value && a.subtitle() == b.subtitle(); })) {
    popup_->setOptions(options_);
  }
  placePopup();
  popup_->show();
  popup_->raise();
}

// Needs the popup to exist already.
void MemoryTextField::placePopup() {
  const bool laidOut = field_->isVisible() && field_->width() > 0;
  const auto [minimum, maximum] = popupWidthRange(laidOut ? std::optional<int>(field_->width()) : std::nullopt);
  // A field 300 pixels wide makes both bounds 300, whatever the hint says; before layout a hint of
  // 500 becomes 360.
  const int width = std::clamp(popup_->sizeHint().width(), minimum, maximum);
  // The popup's position is in the window's coordinates, not in this widget's.
  const QPoint below = field_->mapTo(window(), QPoint(0, field_->height()));
  popup_->setGeometry(below.x(), below.y(), width, popup_->preferredHeight());
}

void MemoryTextField::pick(FormMemorySuggestion suggestion) {
  field_->setText(suggestion.value);
  // Set after the text, because the textChanged handler clears it; the other way round the popup
  // would stay open on the picked value.
  closedByUser_ = true;
  updatePopup();
  emit suggestionSelected(suggestion);
  // setText raises no textEdited, so the pick is reported here as an edit.
  emit edited(suggestion.value);
}

void MemoryTextField::submit() {
  // Read before the pick overwrites it. With "An" typed and "Anna" highlighted, the field ends
  // with "Anna", `edited` carries "Anna" and `submitted` carries "An".
  const QString submittedText = field_->text();
  if (isPopupOpen() && popup_->highlighted() >= 0 && popup_->highlighted() < popup_->options().size()) {
    pick(popup_->options().at(popup_->highlighted()));
  }
  emit submitted(submittedText);
  // The keyboard's "next" action: on to the following field.
  if (field_->hasFocus()) focusNextChild();
}

void MemoryTextField::updateCounter() {
  if (maxLength_ && !counter_) {
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("memoryFieldCounter"));
    counter_->setAlignment(Qt::AlignRight);
    QFont counterFont = counter_->font();
    counterFont.setPixelSize(theme_metrics::kTextSmall);
    counter_->setFont(counterFont);
    layout()->addWidget(counter_);
  }
  if (!counter_) return;
  // Once made, the counter is kept and only hidden when the limit is lifted.
  counter_->setVisible(maxLength_.has_value());
  if (maxLength_) counter_->setText(QStringLiteral("%1/%2").arg(field_->text().size()).arg(*maxLength_));
}

bool MemoryTextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Hide:
      updatePopup();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // Keeps an open popup under the field and at its width as the layout changes.
      if (isPopupOpen()) placePopup();
      break;
    case QEvent::MouseButtonPress:
      // A click on an empty field opens the whole list, most recent first.
      if (offersSuggestions() && field_->text().trimmed().isEmpty()) {
        closedByUser_ = false;
        optionsAsked_ = true;
        refreshOptions();
        // Queued, so that the popup opens after this press has been dealt with.
        QMetaObject::invokeMethod(this, &MemoryTextField::updatePopup, Qt::QueuedConnection);
      }
      break;
    case QEvent::ShortcutOverride: {
      // While the popup is open these keys are the field's, not the window's shortcuts' (Esc = Back).
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (isPopupOpen() && (key == Qt::Key_Escape || key == Qt::Key_Up || key == Qt::Key_Down)) {
        // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which is
        // handled below.
        event->accept();
        return true;
      }
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        submit();
        // Enter ends here whether or not the popup is open, so it does not travel on to a dialog's
        // default button.
        return true;
      }
      if (!isPopupOpen()) break;
      const int count = int(popup_->options().size());
      if (key == Qt::Key_Down || key == Qt::Key_Up) {
        const int step = key == Qt::Key_Down ? 1 : -1;
        // Adding `count` keeps the remainder from going negative: of 3 rows, Up from 0 gives -1,
        // then 2, and Down from 2 gives 0. An open popup has at least one option, so `count` is
        // not zero.
        popup_->setHighlighted(((popup_->highlighted() + step) % count + count) % count);
        return true;
      }
      if (key == Qt::Key_Escape) {
        // updatePopup closes the popup because of this flag; hiding it directly would let the next
        // update open it again.
        closedByUser_ = true;
        updatePopup();
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}
