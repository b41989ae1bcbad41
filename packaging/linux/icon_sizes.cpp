// Writes the application icon at one square size: icon_sizes <source.png> <size> <target.png>.
// The desktop's icon theme wants a file per size; scaling the one bundled master image at build
// time keeps every size in step with it.

#include <QImage>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <source.png> <size> <target.png>\n", argv[0]);
    return 2;
  }
  const QImage source(QString::fromLocal8Bit(argv[1]));
  const int size = std::atoi(argv[2]);
  if (source.isNull() || size <= 0) {
    std::fprintf(stderr, "cannot read %s or bad size %s\n", argv[1], argv[2]);
    return 1;
  }
  const QImage scaled =
      source.convertToFormat(QImage::Format_ARGB32).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!scaled.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
