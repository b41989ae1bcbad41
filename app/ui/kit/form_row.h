#pragma once

// One row of a form: the label above its field (the label's buddy, so Alt and the underlined
// letter reach the field), the field, and an error text under it that shows only while set.
//
// A captioned box (Look::box) is the same row as one box of a grid of boxes (a purchase row's
// fields): its caption sits close above the field, and the box's spare height goes under the
// field, so the boxes of one grid row keep their captions and fields level.

#include <QWidget>

#include <functional>

class QLabel;

class FormRow : public QWidget {
  Q_OBJECT

public:
  enum class Look { form, box };

  FormRow(const QString& label, QWidget* field, QWidget* parent = nullptr);
  // The field made by `make` inside the row, as its parent: a field made elsewhere and moved in
  // works out its style a second time.
  FormRow(const QString& label, const std::function<QWidget*(QWidget* row)>& make, Look look, QWidget* parent);

  QWidget* field() const { return field_; }
  QLabel* label() const { return label_; }
  // Shows `text` under the field in the error colour; an empty text hides it.
  void setError(const QString& text);
  QString error() const;

private:
  void build(const QString& label, Look look);

  QLabel* label_;
  QWidget* field_;
  QLabel* error_;
};
