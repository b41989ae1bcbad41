/*
 * Turns an icon name into a picture: glyph finds the character, paint draws it in the font that
 * family registers, and icon renders it at two scales and keeps the results in Qt's pixmap cache.
 * The font name and the table are built on first use and then kept, and the application object
 * must exist by then. An unknown name raises no error: its glyph is empty text, so paint draws
 * nothing and icon gives a transparent picture of the size asked for.
 */
#include "ui/kit/icons.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace Icons {

QString family() {
  static const QString name = [] {
    // Registering the font again on every call would be wasted work, so this runs once inside the
    // static's initialiser. If it fails, the id is -1 and the list of families is empty, and the
    // fixed name below is used, which finds the font only where the system has it installed.
    const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/shell-icons/MaterialIcons-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
  }();
  return name;
}

QString glyph(const QString& name) {
  // Maps each name to its code point in the bundled font, so a new entry must use the value that
  // font gives the glyph. If a name is listed twice the later value is kept, so repeated entries
  // have to agree.
  static const QHash<QString, char32_t> codepoints{
      {QStringLiteral("storefront"), 0xea12},
      {QStringLiteral("password"), 0xf042},
      {QStringLiteral("qr_code"), 0xef6b},
      {QStringLiteral("smartphone"), 0xe32c},
      {QStringLiteral("computer"), 0xe30a},
      {QStringLiteral("language"), 0xe894},
      {QStringLiteral("devices_other"), 0xe337},
      {QStringLiteral("refresh"), 0xe5d5},
      {QStringLiteral("add_circle"), 0xe147},
      {QStringLiteral("save"), 0xe161},
      {QStringLiteral("expand_more"), 0xe5cf},
      {QStringLiteral("expand_less"), 0xe5ce},
      {QStringLiteral("add_shopping_cart"), 0xe854},
      {QStringLiteral("history"), 0xe889},
      {QStringLiteral("sync"), 0xe627},
      {QStringLiteral("logout"), 0xe9ba},
      {QStringLiteral("email"), 0xe0be},
      {QStringLiteral("lock"), 0xe897},
      {QStringLiteral("visibility"), 0xe8f4},
      {QStringLiteral("visibility_off"), 0xe8f5},
      {QStringLiteral("cloud_off"), 0xe2c1},
      {QStringLiteral("qr_code_scanner"), 0xf206},
      {QStringLiteral("person_add"), 0xe7fe},
      {QStringLiteral("phone"), 0xe0cd},
      {QStringLiteral("science"), 0xea4b},
      {QStringLiteral("arrow_back"), 0xe5c4},
      {QStringLiteral("shopping_bag"), 0xf1cc},
      {QStringLiteral("point_of_sale"), 0xf17e},
      {QStringLiteral("inventory_2"), 0xe1a1},
      {QStringLiteral("account_balance_wallet"), 0xe850},
      {QStringLiteral("account_balance"), 0xe84f},
      {QStringLiteral("confirmation_number"), 0xe638},
      {QStringLiteral("people"), 0xe7fb},
      {QStringLiteral("menu_book"), 0xea19},
      {QStringLiteral("settings"), 0xe8b8},
      {QStringLiteral("search"), 0xe8b6},
      {QStringLiteral("close"), 0xe5cd},
      {QStringLiteral("edit"), 0xe3c9},
      {QStringLiteral("delete"), 0xe872},
      {QStringLiteral("check_circle"), 0xe86c},
      {QStringLiteral("check"), 0xe5ca},
      {QStringLiteral("brush"), 0xe3ae},
      {QStringLiteral("file_upload"), 0xe2c6},
      {QStringLiteral("image"), 0xe3f4},
      {QStringLiteral("broken_image"), 0xe3ad},
      {QStringLiteral("restore"), 0xe8b3},
      {QStringLiteral("undo"), 0xe166},
      {QStringLiteral("warning"), 0xe002},
      {QStringLiteral("system_update"), 0xe62a},
      {QStringLiteral("file_download"), 0xe2c4},
      {QStringLiteral("error_outline"), 0xe001},
      {QStringLiteral("shopping_cart"), 0xe8cc},
      {QStringLiteral("sell"), 0xf05b},
      {QStringLiteral("group"), 0xe7ef},
      {QStringLiteral("person"), 0xe7fd},
      {QStringLiteral("payments"), 0xef63},
      {QStringLiteral("trending_up"), 0xe8e5},
      {QStringLiteral("trending_down"), 0xe8e3},
      {QStringLiteral("calendar_today"), 0xe935},
      {QStringLiteral("pending_actions"), 0xf1bb},
      {QStringLiteral("receipt"), 0xe8b0},
      {QStringLiteral("receipt_long"), 0xef6e},
      {QStringLiteral("local_shipping"), 0xe558},
      {QStringLiteral("person_search"), 0xf106},
      {QStringLiteral("more_vert"), 0xe5d4},
      {QStringLiteral("help"), 0xe887},
      {QStringLiteral("print"), 0xe8ad},
      {QStringLiteral("share"), 0xe80d},
      {QStringLiteral("arrow_downward"), 0xe5db},
      {QStringLiteral("arrow_upward"), 0xe5d8},
      {QStringLiteral("payment"), 0xe8a1},
      {QStringLiteral("arrow_forward"), 0xe5c8},
      {QStringLiteral("money"), 0xe57d},
      {QStringLiteral("block"), 0xe14b},
      {QStringLiteral("cancel"), 0xe5c9},
      {QStringLiteral("timelapse"), 0xe422},
      {QStringLiteral("beach_access"), 0xeb3e},
      {QStringLiteral("chevron_left"), 0xe5cb},
      {QStringLiteral("chevron_right"), 0xe5cc},
      {QStringLiteral("lock_clock"), 0xef57},
      {QStringLiteral("add"), 0xe145},
      {QStringLiteral("lock_open"), 0xe898},
      {QStringLiteral("info"), 0xe88e},
      {QStringLiteral("error"), 0xe000},
      {QStringLiteral("person_off"), 0xe510},
      {QStringLiteral("badge"), 0xea67},
      {QStringLiteral("security"), 0xe32a},
      {QStringLiteral("shield"), 0xe9e0},
      {QStringLiteral("vpn_key"), 0xe0da},
      {QStringLiteral("devices"), 0xe1b1},
      {QStringLiteral("qr_code"), 0xef6b},
      {QStringLiteral("chevron_right"), 0xe5cc},
      {QStringLiteral("refresh"), 0xe5d5},
      {QStringLiteral("link"), 0xe157},
      {QStringLiteral("link_off"), 0xe16f},
      {QStringLiteral("store"), 0xe8d1},
      {QStringLiteral("radio_button_unchecked"), 0xe836},
      {QStringLiteral("flash_on"), 0xe3e7},
      {QStringLiteral("view_list"), 0xe8ef},
      {QStringLiteral("person_outline"), 0xe7ff},
  };
  QString key = name;
  // "_outlined" is nine characters long, so "history_outlined" becomes "history". Names such as
  // "person_outline" end differently, keep their whole text and have entries of their own.
  if (key.endsWith(QStringLiteral("_outlined"))) key.chop(9);
  const auto found = codepoints.find(key);
  if (found == codepoints.end()) return QString();
  // The value is a single UCS-4 character, hence the length of 1.
  return QString::fromUcs4(&found.value(), 1);
}

void paint(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour) {
  QFont font(family());
  // The shorter side sets the glyph's size, so it fits both ways: a box of 30 by 18 gives 18
  // pixels. Fractions are cut off, and a box less than one pixel wide or high gives 0, a size Qt
  // refuses.
  font.setPixelSize(int(std::min(box.width(), box.height())));
  // Saving and restoring leaves the caller's font and pen as they were.
  painter.save();
  painter.setFont(font);
  painter.setPen(colour);
  painter.drawText(box, Qt::AlignCenter, glyph(name));
  painter.restore();
}

QIcon icon(const QString& name, const QColor& colour, int size) {
  QIcon result;
  // Makes one picture for ordinary screens and one for screens of double density. At size 24 they
  // are 24 and 48 pixels wide, and both count as 24 logical pixels.
  for (const int scale : {1, 2}) {
    // Drawn once and then taken from Qt's pixmap cache: a page makes its icons each time it
    // opens, and drawing the glyphs costs more than the rest of building its controls.
    const QString key = QStringLiteral("merovane-icon:%1:%2:%3:%4").arg(name).arg(colour.rgba()).arg(size).arg(scale);
    QPixmap pixmap;
    // The key holds the name, the colour with its alpha, the size and the scale, which is all that
    // changes the drawing; anything new that affects the look must join it, or a stale picture is
    // returned. Qt may drop entries when the cache is full, and the icon is then simply drawn
    // again.
    if (!QPixmapCache::find(key, &pixmap)) {
      pixmap = QPixmap(QSize(size, size) * scale);
      // Set before the painter starts, so that it works in logical pixels and the same box of
      // `size` by `size` fills the picture at either scale.
      pixmap.setDevicePixelRatio(scale);
      // A new pixmap's content is undefined until it is filled.
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      painter.setRenderHint(QPainter::TextAntialiasing);
      paint(painter, name, QRectF(0, 0, size, size), colour);
      // Painting has to be finished before the pixmap is copied into the cache and the icon.
      painter.end();
      QPixmapCache::insert(key, pixmap);
    }
    result.addPixmap(pixmap);
  }
  return result;
}

}  // namespace Icons
