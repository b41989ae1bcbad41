/*
 * Shows whatever text deviceSlotBannerText() gives for the current slot state and hides itself
 * when that text is empty. The constructor subscribes to the slot state and then draws once, so
 * later changes arrive through refresh(). The button spawns reclaim(), a coroutine whose flag
 * disables the button while the call is pending, and the outcome leaves through the reclaimed
 * signal.
 */
#include "ui/shell/device_slot_banner.h"

#include "access/device_slot_messages.h"
#include "access/device_slot_service.h"
#include "async/spawn.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <variant>

DeviceSlotBanner::DeviceSlotBanner(DeviceSlotService& deviceSlots, QWidget* parent) : QWidget(parent), slots_(deviceSlots) {
  using namespace theme_colors;
  setObjectName(QStringLiteral("deviceSlotBanner"));
  setSurfaceRole(this, SurfaceRole::raisedBand);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("deviceSlotText"));
  text_->setWordWrap(true);
  setTextRole(text_, TextRole::errorLine);
  reclaim_ = new QPushButton(QStringLiteral("Reclaim"), this);
  reclaim_->setObjectName(QStringLiteral("deviceSlotReclaim"));
  connect(reclaim_, &QPushButton::clicked, this, [this] { spawn(reclaim()); });
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 8, 16, 8);
  line->setSpacing(12);
  line->addWidget(text_, 1);
  line->addWidget(reclaim_);

  slots_.slotState().addListener(this, [this] { refresh(); });
  refresh();
}

void DeviceSlotBanner::refresh() {
  const QString text = deviceSlotBannerText(slots_.state());
  text_->setText(text);
  reclaim_->setEnabled(!reclaiming_);
  setVisible(!text.isEmpty());
}

Task<> DeviceSlotBanner::reclaim() {
  if (reclaiming_) co_return;
  reclaiming_ = true;
  refresh();
  // Read before the wait, so the message is worded for the state the user saw when pressing the
  // button and not for the one the claim leaves behind.
  const bool showedTaken = std::holds_alternative<DeviceSlotTaken>(slots_.state());
  QPointer<DeviceSlotBanner> self(this);
  const DeviceSlotClaimResult result = co_await slots_.reclaim();
  // The strip can be destroyed while the call is pending, so members are touched again only after
  // this check.
  if (!self) co_return;
  reclaiming_ = false;
  refresh();
  emit reclaimed(reclaimMessage(result, showedTaken), std::holds_alternative<DeviceSlotActive>(result.state));
}
