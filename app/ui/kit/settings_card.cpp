/*
 * Builds a framed card as one vertical layout whose first item is the header row. Notes and
 * whatever callers put into the body layout follow in the order they are added, while header
 * widgets go after the title in the row kept in header_.
 */
#include "ui/kit/settings_card.h"

#include "ui/kit/icons.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SettingsCard::SettingsCard(const QString& icon, const QString& title, QWidget* parent) : QFrame(parent) {
  setSurfaceRole(this, SurfaceRole::card);
  body_ = new QVBoxLayout(this);
  body_->setContentsMargins(theme_metrics::kSpaceXLarge, theme_metrics::kSpaceLarge, theme_metrics::kSpaceXLarge,
                            theme_metrics::kSpaceLarge);
  body_->setSpacing(theme_metrics::kSpaceMedium);

  header_ = new QHBoxLayout;
  QHBoxLayout* header = header_;
  header->setSpacing(theme_metrics::kSpaceMedium);
  constexpr int kIconSize = 24;
  auto* glyph = new QLabel(this);
  // Rendered at the widget's device pixel ratio, so the icon stays sharp on a scaled screen.
  glyph->setPixmap(Icons::icon(icon, QColor::fromRgb(theme_colors::kAccentText), kIconSize)
                       .pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
  glyph->setFixedSize(kIconSize, kIconSize);
  header->addWidget(glyph);
  auto* heading = new QLabel(title, this);
  heading->setWordWrap(true);
  setTextRole(heading, TextRole::cardHeading);
  // The title takes the spare width, which pushes widgets added later to the right end of the row.
  header->addWidget(heading, 1);
  body_->addLayout(header);
}

QWidget* SettingsCard::addNote(const QString& text) {
  auto* note = new QLabel(text, this);
  note->setWordWrap(true);
  setTextRole(note, TextRole::note);
  body_->addWidget(note);
  return note;
}

void SettingsCard::addHeaderWidget(QWidget* widget) { header_->addWidget(widget); }
