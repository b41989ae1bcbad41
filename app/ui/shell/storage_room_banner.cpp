/*
 * Turns the state's optional storage notice into a shown or hidden strip. Nothing here listens for
 * changes, so the strip keeps what it last read until refresh() is called again.
 */
#include "ui/shell/storage_room_banner.h"

#include "state/app_state.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"

#include <QHBoxLayout>
#include <QLabel>

StorageRoomBanner::StorageRoomBanner(AppState& state, QWidget* parent) : QWidget(parent), state_(state) {
  using namespace theme_colors;
  setObjectName(QStringLiteral("storageRoomBanner"));
  setSurfaceRole(this, SurfaceRole::warningBand);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("storageRoomText"));
  text_->setWordWrap(true);
  setTextRole(text_, TextRole::warningLine);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 8, 16, 8);
  line->addWidget(text_, 1);
  // Comes last because refresh() writes to text_.
  refresh();
}

void StorageRoomBanner::refresh() {
  // Stays empty for a session that is not the owner's and after an exception, so both clear the
  // text and hide the strip.
  std::optional<QString> notice;
  // A store that cannot tell its room (not open, damaged) has nothing to say here.
  if (state_.isOwnerAdminSession()) {
    try {
      notice = state_.storageRoomNotice();
    } catch (const std::exception&) {
    }
  }
  text_->setText(notice.value_or(QString()));
  setVisible(notice.has_value());
}
