#include "ui/kit/list_foot_button.h"

#include "ui/kit/icons.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* addListFootButton(QVBoxLayout* layout, const QString& icon, const QString& label,
                               const QString& objectName, QWidget* page) {
  auto* button = new QPushButton(Icons::icon(icon, Qt::white, 20), label, page);
  button->setObjectName(objectName);
  ThemeStyle::filledButton(button, theme_metrics::kRadiusButton, theme_colors::kAccentText,
                           theme_colors::kBlueGreyDisabled, QStringLiteral("10px 18px"));
  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 8, 16, 8);
  row->addStretch(1);
  row->addWidget(button);
  layout->addLayout(row);
  return button;
}
