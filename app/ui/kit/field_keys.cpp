/*
 * Adds keyboard behaviour to existing fields through event filters instead of subclasses. Each
 * filter is a child of its field, so it goes when the field does, and it acts only on that field's
 * events. A filter returns true to end an event and false to let the field handle it. The three
 * functions at the end create and install the filters.
 */
#include "ui/kit/field_keys.h"

#include "ui/kit/focus_ring.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

class SelectOnEntry : public QObject {
public:
  explicit SelectOnEntry(QLineEdit* field) : QObject(field), field_(field) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_) return false;
    if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::MouseFocusReason) {
        // The press that gave the focus places the cursor next; the selection follows its release.
        selectOnRelease_ = true;
      } else if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                 reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason) {
        // The field takes its focus first; the selection is made after whatever that does.
        field_->event(event);
        field_->selectAll();
        // The field has already handled the event through the direct call, which does not pass
        // through event filters again; returning true keeps it from being handled twice.
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      selectOnRelease_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease && selectOnRelease_) {
      selectOnRelease_ = false;
      field_->event(event);
      // A part the owner selected by dragging is kept; a plain click selects the whole value.
      if (!field_->hasSelectedText()) field_->selectAll();
      return true;
    }
    return false;
  }

private:
  QLineEdit* field_;
  bool selectOnRelease_ = false;
};

class ClearOnEscape : public QObject {
public:
  explicit ClearOnEscape(QLineEdit* field) : QObject(field), field_(field) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_) return false;
    // Qt offers a key first as ShortcutOverride and, once that is accepted, as KeyPress. The text
    // is cleared only on KeyPress: cleared earlier, the field would be empty by then and the Esc
    // would go on to the window.
    const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (!escape || field_->text().isEmpty()) return false;
    // Taking the override keeps the window's Esc shortcut from seeing this press.
    event->accept();
    if (event->type() == QEvent::KeyPress) field_->clear();
    return true;
  }

private:
  QLineEdit* field_;
};

class EnterMovesOn : public QObject {
public:
  EnterMovesOn(QWidget* field, QWidget* next, std::function<void()> submit)
      : QObject(field), field_(field), next_(next), submit_(std::move(submit)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != field_ || event->type() != QEvent::KeyPress) return false;
    if (!isEnterKey(static_cast<QKeyEvent*>(event))) return false;
    // The QPointer turns null if the next field is deleted, so no dead widget is focused. Enter is
    // consumed even when there is neither a next field nor a submit.
    if (next_) next_->setFocus(Qt::TabFocusReason);
    else if (submit_) submit_();
    return true;
  }

private:
  QWidget* field_;
  QPointer<QWidget> next_;
  std::function<void()> submit_;
};

}  // namespace

void enterMovesThrough(const QList<QWidget*>& fields, std::function<void()> submit) {
  for (qsizetype i = 0; i < fields.size(); ++i) {
    QWidget* next = i + 1 < fields.size() ? fields[i + 1] : nullptr;
    if (next) QWidget::setTabOrder(fields[i], next);
    // Only the last field gets submit: of three, the first two move on and the third submits.
    fields[i]->installEventFilter(new EnterMovesOn(fields[i], next, next ? nullptr : submit));
  }
}

void selectTextOnEntry(QLineEdit* field) { field->installEventFilter(new SelectOnEntry(field)); }

void clearOnEscape(QLineEdit* field) { field->installEventFilter(new ClearOnEscape(field)); }
