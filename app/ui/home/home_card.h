#pragma once

// The white rounded panel the home body's lists sit on.

#include "ui/kit/surface_roles.h"

#include <QFrame>

inline QFrame* homeCard(QWidget* parent) {
  auto* card = new QFrame(parent);
  card->setObjectName(QStringLiteral("homeCard"));
  setSurfaceRole(card, SurfaceRole::card);
  return card;
}
