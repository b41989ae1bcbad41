#pragma once

// The hidden text fields of the app lock dialogs: a PIN or password shown as dots, and the eye
// button at a field's end that shows or hides one or more of them together.

#include <QList>
#include <QString>

class QLineEdit;
class QToolButton;
class QWidget;

namespace SecretField {
// A field shown as dots, with `icon` at its start and `label` as its accessible name.
QLineEdit* make(const QString& label, const QString& icon, QWidget* parent);
// An eye button inside `host`'s end that shows or hides every field of `fields` at once.
QToolButton* addReveal(QLineEdit* host, const QList<QLineEdit*>& fields);
}  // namespace SecretField
