/*
 * Stacks a label, a field and a hidden error text in one column, for a field made beforehand or
 * made by a callback. Both constructors end in build, which needs all three widgets to exist.
 */
#include "ui/kit/form_row.h"

#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QLabel>
#include <QVBoxLayout>

FormRow::FormRow(const QString& label, QWidget* field, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), field_(field), error_(new QLabel(this)) {
  field_->setParent(this);
  build(label, Look::form);
}

// Members are initialised in the order they are declared, so `make` runs when the label exists but
// the error text and the layout do not. It must return a widget, as build uses the result
// unchecked.
FormRow::FormRow(const QString& label, const std::function<QWidget*(QWidget* row)>& make, Look look, QWidget* parent)
    : QWidget(parent), label_(new QLabel(label, this)), field_(make(this)), error_(new QLabel(this)) {
  build(label, look);
}

void FormRow::build(const QString& label, Look look) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(look == Look::box ? theme_metrics::kSpaceTiny : theme_metrics::kSpaceSmall);
  label_->setBuddy(field_);
  setTextRole(label_, look == Look::box ? TextRole::boxCaption : TextRole::fieldLabel);
  // A name the field already has for screen readers is kept; otherwise the label's text serves.
  if (field_->accessibleName().isEmpty()) field_->setAccessibleName(label);
  error_->setObjectName(QStringLiteral("formRowError"));
  error_->setWordWrap(true);
  setTextRole(error_, TextRole::fieldError);
  error_->hide();
  column->addWidget(label_);
  column->addWidget(field_);
  column->addWidget(error_);
  if (look == Look::box) column->addStretch(1);
  // The row hands the focus to its field.
  setFocusProxy(field_);
}

void FormRow::setError(const QString& text) {
  error_->setText(text);
  error_->setVisible(!text.isEmpty());
  // Screen readers get the error as the field's description; an empty text clears it.
  field_->setAccessibleDescription(text);
}

// isHidden asks about the error label itself, so an error set before the row is on screen is still
// returned.
QString FormRow::error() const { return error_->isHidden() ? QString() : error_->text(); }
