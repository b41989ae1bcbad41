// A sale receipt of 40 lines drawn and encoded as the JPEG a save writes, beside the encoding of
// a blank picture of the same size (the least a save must do). Prints receipt_render_ms and
// receipt_render_ratio (receipt time / blank encoding time), the medians of interleaved runs.

#include "documents/jpeg_image.h"
#include "documents/receipt_painter.h"
#include "documents/sale_receipt.h"
#include "large_shop/large_shop.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

SaleReceiptInput fortyLines() {
  SaleReceiptInput input;
  input.sale = Sale::create();
  input.sale.receiptNo = 4021;
  for (int i = 1; i <= 40; ++i) {
    SaleLine line = SaleLine::create();
    line.itemName = QStringLiteral("Basmati Rice Grade %1").arg(i);
    line.category = QStringLiteral("Bag");
    line.quantity = i;
    line.rate = 310 + i;
    line.isLoan = i % 5 == 0;
    input.lines.append(line);
  }
  input.customerName = QStringLiteral("Ali Traders");
  input.phone = QStringLiteral("0300 1234567");
  input.customerBalance = 152300;
  input.date = DateTime::local(2026, 12, 14, 15, 30);
  input.appName = QStringLiteral("Large Shop");
  return input;
}

double elapsedMs(const std::function<void()>& fn) {
  const auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ReceiptRender(benchmark::State& state) {
  const SaleReceiptInput input = fortyLines();
  for (auto _ : state) benchmark::DoNotOptimize(encodeJpeg(renderReceipt(SaleReceipts::document(input))));
}
BENCHMARK(BM_ReceiptRender)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);  // fonts
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const SaleReceiptInput input = fortyLines();
  const QSize size = renderReceipt(SaleReceipts::document(input)).size();
  QImage blank(size, QImage::Format_RGB32);
  blank.fill(Qt::white);
  // Taken in turns, so a machine busy with other work slows both alike.
  std::vector<double> receipt;
  std::vector<double> bare;
  for (int i = 0; i < 15; ++i) {
    receipt.push_back(elapsedMs([&] { benchmark::DoNotOptimize(encodeJpeg(renderReceipt(SaleReceipts::document(input)))); }));
    bare.push_back(elapsedMs([&] { benchmark::DoNotOptimize(encodeJpeg(blank)); }));
  }
  std::printf("receipt_render_size=%dx%d\nreceipt_render_ms=%.2f\nreceipt_blank_encode_ms=%.2f\nreceipt_render_ratio=%.2f\n",
              size.width(), size.height(), median(receipt), median(bare), median(receipt) / median(bare));
  return 0;
}
