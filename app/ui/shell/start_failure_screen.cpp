/*
 * Builds the whole screen in the constructor as one column between two stretches, which keeps the
 * title, the reason and the button vertically centred at any window height.
 */
#include "ui/shell/start_failure_screen.h"
#include "ui/kit/theme_metrics.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartFailureScreen::StartFailureScreen(const QString& reason, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("startFailureScreen"));
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  auto* title = new QLabel(QStringLiteral("Merovane could not start"), this);
  QFont titleFont = title->font();
  titleFont.setPixelSize(theme_metrics::kTextTitle);
  titleFont.setBold(true);
  title->setFont(titleFont);
  auto* detail = new QLabel(reason, this);
  detail->setObjectName(QStringLiteral("startFailureReason"));
  detail->setWordWrap(true);
  detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* quit = new QPushButton(QStringLiteral("Quit"), this);
  // Exit code 1 reports a failed run to whatever started the process; a plain quit() would report
  // 0, a normal end.
  connect(quit, &QPushButton::clicked, this, [] { QCoreApplication::exit(1); });
  for (QWidget* w : std::initializer_list<QWidget*>{title, detail, quit}) layout->addWidget(w, 0, Qt::AlignHCenter);
  layout->addStretch();
}
