#include "documents/document_fonts.h"

#include <QFontDatabase>

// Resources compiled into a static library are registered by name, outside any namespace.
static void registerDocumentFontResources() { Q_INIT_RESOURCE(document_fonts); }

namespace {

// Registers the bundled faces with the process's font database once; the database itself is
// process-wide, so the family name is all that needs keeping.
QString documentFamily() {
  static const QString family = [] {
    registerDocumentFontResources();
    QString name = QStringLiteral("Liberation Sans");
    for (const char* face :
         {":/document-fonts/LiberationSans-Regular.ttf", ":/document-fonts/LiberationSans-Bold.ttf"}) {
      const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(face));
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (!families.isEmpty()) name = families.first();
    }
    return name;
  }();
  return family;
}

}  // namespace

QFont documentFont(double pointSize, bool bold) {
  QFont font(documentFamily());
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  return font;
}
