#pragma once

// One row of a form: the label above its field (the label's buddy, so Alt and the underlined
// letter reach the field), the field, and an error text under it that shows only while set.

#include <QWidget>

class QLabel;

class FormRow : public QWidget {
  Q_OBJECT

public:
  FormRow(const QString& label, QWidget* field, QWidget* parent = nullptr);

  QWidget* field() const { return field_; }
  QLabel* label() const { return label_; }
  // Shows `text` under the field in the error colour; an empty text hides it.
  void setError(const QString& text);
  QString error() const;

private:
  QLabel* label_;
  QWidget* field_;
  QLabel* error_;
};
