#pragma once

// What a journey step does with the screens, as a user would: waits for a widget or a dialog to
// show (every wait bounded), types into fields, clicks. A step that cannot go on throws
// JourneyFailure with what it was waiting for; the device answers the step as failed with it.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <stdexcept>

struct JourneyFailure : std::runtime_error {
  explicit JourneyFailure(const QString& why) : std::runtime_error(why.toStdString()) {}
};

// The bound of every wait of a step: generous, a guard against hanging (sanitizer builds on two
// cores), never a timing check.
inline constexpr int kJourneyWaitMs = 60000;

// A line on standard output at every press and every typing: the moments at which a journey may
// kill its device (journey_process.h counts them).
inline void journeyMarkAction() {
  std::fputs("ACTION\n", stdout);
  std::fflush(stdout);
}

inline void journeyNeed(bool holds, const QString& why) {
  if (!holds) throw JourneyFailure(why);
}

inline void journeyWaitFor(const std::function<bool()>& condition, const QString& what) {
  journeyNeed(QTest::qWaitFor(condition, kJourneyWaitMs), QStringLiteral("waited in vain for ") + what);
}

// Lets queued events (layouts, posted slots) run.
inline void journeySettle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The shown widget of type T under `root` (named `name`, when given), once there is one.
template <class T>
T* journeyShown(QWidget& root, const QString& name = QString()) {
  T* found = nullptr;
  journeyWaitFor(
      [&] {
        for (T* widget : root.findChildren<T*>(name))
          if (widget->isVisible()) {
            found = widget;
            return true;
          }
        return false;
      },
      QStringLiteral("a shown %1 %2").arg(QString::fromLatin1(T::staticMetaObject.className()), name));
  return found;
}

// The dialog of type T that the screens opened over the window, once it is shown.
template <class T>
T* journeyDialog(QWidget& window) {
  return journeyShown<T>(window);
}

// A text field of a step.
inline QString journeyText(const QJsonObject& fields, const char* name) {
  return fields.value(QLatin1String(name)).toString();
}

inline void journeyClick(QAbstractButton* button, const QString& what) {
  journeyNeed(button != nullptr, QStringLiteral("no button ") + what);
  journeyWaitFor([button] { return button->isVisible() && button->isEnabled(); },
                 QStringLiteral("the button ") + what + QStringLiteral(" to be pressable"));
  journeyMarkAction();
  QTest::mouseClick(button, Qt::LeftButton);
  journeySettle();
}

// Replaces the field's text by typing, as a user who selected it all would.
inline void journeyType(QLineEdit* field, const QString& text) {
  journeyNeed(field != nullptr, QStringLiteral("no field to type \"%1\" into").arg(text));
  journeyMarkAction();
  field->setFocus();
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, text);
}
