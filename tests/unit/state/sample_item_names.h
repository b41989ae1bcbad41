#pragma once

#include <QString>

// Item names the purchase tests buy and sell.
inline const QString kYarn = QStringLiteral("Cotton Yarn");
inline const QString kRice = QStringLiteral("Rice");
