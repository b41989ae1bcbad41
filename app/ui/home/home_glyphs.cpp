/*
 * Turns icon names into characters of the icon font and paints them. paint looks the name up
 * through glyph, so a name not in the table draws nothing and raises no error.
 */
#include "ui/home/home_glyphs.h"

#include "ui/shell/shell_icons.h"

#include <QHash>
#include <QPainter>

namespace HomeGlyphs {

QString glyph(const QString& name) {
  // Built on the first call and kept, since icons are looked up on each paint. A new icon needs
  // its entry here before paint can show it.
  static const QHash<QString, char32_t> codepoints{
      {QStringLiteral("shopping_cart"), 0xe8cc},
      {QStringLiteral("sell"), 0xf05b},
      {QStringLiteral("group"), 0xe7ef},
      {QStringLiteral("person"), 0xe7fd},
      {QStringLiteral("account_balance_wallet"), 0xe850},
      {QStringLiteral("inventory_2"), 0xe1a1},
      {QStringLiteral("payments"), 0xef63},
      {QStringLiteral("trending_up"), 0xe8e5},
      {QStringLiteral("trending_down"), 0xe8e3},
      {QStringLiteral("calendar_today"), 0xe935},
      {QStringLiteral("pending_actions"), 0xf1bb},
      {QStringLiteral("receipt"), 0xe8b0},
      {QStringLiteral("arrow_downward"), 0xe5db},
      {QStringLiteral("arrow_upward"), 0xe5d8},
      {QStringLiteral("payment"), 0xe8a1},
      {QStringLiteral("point_of_sale"), 0xf17e},
      {QStringLiteral("arrow_forward"), 0xe5c8},
      {QStringLiteral("money"), 0xe57d},
  };
  const auto found = codepoints.find(name);
  if (found == codepoints.end()) return QString();
  // The code point is passed as a one-element UCS-4 string, so the length of 1 is required: the
  // value has no terminator.
  return QString::fromUcs4(&found.value(), 1);
}

void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour) {
  QFont font(ShellIcons::family());
  // The shorter side sets the size, so the icon fits a box that is not square.
  font.setPixelSize(int(std::min(box.width(), box.height())));
  // The caller's font and pen come back after the icon is drawn.
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, glyph(name));
  painter.restore();
}

}  // namespace HomeGlyphs
