/*
 * Turns used and limit bytes into a warning text for the owner.
 */
#include "store/room_notice.h"

std::optional<QString> roomNotice(const SqliteDatabase::Room& room) {
  if (room.limitBytes <= 0) return std::nullopt;
  // Division rounds down: 799 of 1000 bytes gives 79, so no notice yet. Overfull stores are shown
  // as 100.
  const std::int64_t percent = std::min<std::int64_t>(room.usedBytes * 100 / room.limitBytes, 100);
  if (percent < kRoomNoticePercent) return std::nullopt;
  return QStringLiteral("This device's Merovane data is %1% full (%2 of its %3 limit). When it is full, new records "
                        "cannot be saved; deleting still works. Let your data sync to the cloud, then contact "
                        "Merovane support to archive older years before it fills up.")
      .arg(percent)
      .arg(byteSizeText(room.usedBytes), byteSizeText(room.limitBytes));
}
