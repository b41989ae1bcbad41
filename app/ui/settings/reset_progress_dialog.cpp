/*
 * Blocks the window with a spinner until its owner calls finish(). Attempts to dismiss it arrive
 * at the overridden reject(), which ignores them while finishing_ is false.
 */
#include "ui/settings/reset_progress_dialog.h"

#include "ui/access/busy_spinner.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/settings/reset_texts.h"

#include <QHBoxLayout>
#include <QLabel>

ResetProgressDialog::ResetProgressDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("resetProgressDialog"));
  setWindowTitle(ResetTexts::kResetting);
  setModal(true);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(theme_metrics::kSpaceXXLarge, theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXXLarge,
                          theme_metrics::kSpaceXLarge);
  row->setSpacing(theme_metrics::kSpaceXLarge);
  row->addWidget(new BusySpinner(QColor::fromRgb(theme_colors::kAccentText), 28, this));
  auto* text = new QLabel(ResetTexts::kResetting, this);
  setTextRole(text, TextRole::body);
  row->addWidget(text, 1);
}

void ResetProgressDialog::finish() {
  finishing_ = true;
  // Calls the base version directly to close; the flag set before lets any reject that follows
  // pass as well.
  QDialog::reject();
}

// Escape calls this, and so does QDialog's close event, which ignores the close if the dialog is
// still visible afterwards.
void ResetProgressDialog::reject() {
  if (finishing_) QDialog::reject();
}
