#pragma once

#include <QString>
#include <QStringList>

// The units every category list offers, whatever the shop has used so far.
inline QStringList standardCategories() {
  return {QStringLiteral("Bag"),       QStringLiteral("Bottle"), QStringLiteral("Box"),  QStringLiteral("Can"),
          QStringLiteral("Carton"),    QStringLiteral("Gram (g)"), QStringLiteral("KG"), QStringLiteral("Litre (L)"),
          QStringLiteral("Pack"),      QStringLiteral("Piece"),  QStringLiteral("Roll")};
}
