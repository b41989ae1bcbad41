#include "documents/jpeg_image.h"

#include <QPainter>
#include <QSaveFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the encoder, which then gives up on the picture.
struct JpegErrorTrap {
  jpeg_error_mgr manager{};
  std::jmp_buf resume{};
};

[[noreturn]] void leaveOnJpegError(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  std::longjmp(trap->resume, 1);
}

void ignoreJpegMessage(j_common_ptr /*info*/) {}

// The picture as packed 8-bit red, green, blue rows, transparency laid on white paper (JPEG
// keeps none).
QImage opaqueRgb(const QImage& image) {
  if (!image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_RGB888);
  QImage paper(image.size(), QImage::Format_RGB888);
  paper.fill(Qt::white);
  QPainter painter(&paper);
  painter.drawImage(0, 0, image);
  painter.end();
  return paper;
}

// The compressed bytes; libjpeg owns the buffer while it writes and hands it back in `data`.
struct JpegOutput {
  unsigned char* data = nullptr;
  unsigned long size = 0;
  ~JpegOutput() { std::free(data); }
};

// Writes `rgb` as a baseline JPEG with every colour component at full resolution: the small
// coloured text of receipts keeps clean edges, which halving the chroma would blur.
bool compressFullChroma(const QImage& rgb, int quality, JpegOutput& output) {
  jpeg_compress_struct info{};
  JpegErrorTrap trap;
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = leaveOnJpegError;
  trap.manager.output_message = ignoreJpegMessage;
  if (setjmp(trap.resume) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &output.data, &output.size);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg reads the row only; its interface is not const.
    auto* row = const_cast<JSAMPLE*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

QByteArray encodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return {};
  const QImage rgb = opaqueRgb(image);
  JpegOutput output;
  if (!compressFullChroma(rgb, quality, output) || output.data == nullptr) return {};
  return QByteArray(reinterpret_cast<const char*>(output.data), static_cast<qsizetype>(output.size));
}

bool writeFileReplacing(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty() || bytes.isEmpty()) return false;
  // Written beside the target and moved over it: a failed write leaves the old file whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
