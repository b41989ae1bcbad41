/*
 * Builds password-style line edits and an eye button that switches the echo mode of a group of
 * them. The button sits inside one host field but may act on several.
 */
#include "ui/settings/secret_field.h"

#include "ui/kit/button_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/settings/app_lock_texts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace SecretField {

QLineEdit* make(const QString& label, const QString& icon, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setAccessibleName(label);
  field->setPlaceholderText(label);
  field->setEchoMode(QLineEdit::Password);
  setFieldRole(field, FieldRole::secret);
  field->addAction(Icons::icon(icon, QColor::fromRgb(theme_colors::kMutedText)), QLineEdit::LeadingPosition);
  return field;
}

// `fields` must not be empty, as the first one decides for all, and its raw pointers must stay
// valid as long as `host`, whose end also ends the connection.
QToolButton* addReveal(QLineEdit* host, const QList<QLineEdit*>& fields) {
  auto* reveal = new QToolButton(host);
  reveal->setCursor(Qt::PointingHandCursor);
  reveal->setAutoRaise(true);
  reveal->setToolTip(AppLockTexts::kShowSecret);
  reveal->setAccessibleName(AppLockTexts::kShowSecret);
  const QColor grey = QColor::fromRgb(theme_colors::kMutedText);
  reveal->setIcon(Icons::icon(QStringLiteral("visibility_off"), grey));
  setButtonRole(reveal, ButtonRole::bareIcon);
  QObject::connect(reveal, &QToolButton::clicked, host, [reveal, fields, grey] {
    // One field's mode is applied to the whole group, so fields that differ fall into step: with
    // the first hidden and the second shown, a click shows both.
    const bool hidden = fields.first()->echoMode() == QLineEdit::Password;
    for (QLineEdit* field : fields) field->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
    reveal->setIcon(Icons::icon(hidden ? QStringLiteral("visibility") : QStringLiteral("visibility_off"), grey));
  });
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, theme_metrics::kSpaceSmall, 0);
  // The stretch takes the free width and pushes the button to the end of the field.
  row->addStretch();
  row->addWidget(reveal);
  return reveal;
}

}  // namespace SecretField
