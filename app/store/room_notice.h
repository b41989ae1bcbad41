#pragma once

#include "store/sqlite_database.h"

#include <QString>
#include <optional>

// From this share of the size limit on, the owner is told how full the store is.
constexpr int kRoomNoticePercent = 80;

// What the owner is told when the stored data takes kRoomNoticePercent of the size limit or more:
// how full it is, what happens when it is full, and what to do before then. Nothing below.
std::optional<QString> roomNotice(const SqliteDatabase::Room& room);
