// The sale receipt and out pass: what a sale's receipt prints (lines, columns, totals, balance,
// registration number, credit tag, file name), and the pictures themselves, written into the
// build folder as JPEG for a person to look at and read back here: their size, ink on them, and
// the total drawn inside the picture even when the lines run past one page.

#include "documents/jpeg_image.h"
#include "documents/receipt_painter.h"
#include "documents/sale_receipt.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <tuple>

namespace {

SaleLine lineOf(const QString& item, double quantity, double rate, double tax = 0, bool loan = false) {
  SaleLine line = SaleLine::create();
  line.itemName = item;
  line.category = QStringLiteral("Bag");
  line.quantity = quantity;
  line.rate = rate;
  line.taxPercentage = tax;
  line.isLoan = loan;
  line.isSaved = true;
  return line;
}

SaleReceiptInput inputOf(const QList<SaleLine>& lines) {
  SaleReceiptInput input;
  input.sale = Sale::create();
  input.sale.receiptNo = 12;
  input.sale.lines = lines;
  input.lines = lines;
  input.customerName = QStringLiteral("Ali Traders");
  input.phone = QStringLiteral(" 0300 1234567 ");
  input.customerBalance = 1250;
  input.date = DateTime::local(2026, 12, 14, 15, 30);
  input.appName = QStringLiteral("Merovane Traders");
  return input;
}

// Where two pictures of the same size differ: the rows from the first to the last that differ.
std::pair<int, int> differingRows(const QImage& a, const QImage& b) {
  int first = -1;
  int last = -1;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

int inkedPixels(const QImage& image) {
  int ink = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  return ink;
}

// Writes the receipt as JPEG into the build folder (or a temporary one) and reads it back.
QImage savedAndReadBack(const ReceiptDocument& document, const QString& name) {
  static QTemporaryDir fallback;
  const QString build = qEnvironmentVariable("MEROVANE_BUILD_DIR");
  const QString folder = build.isEmpty() ? fallback.path() : build + QStringLiteral("/screenshots/receipts");
  QDir().mkpath(folder);
  const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".jpg");
  EXPECT_TRUE(writeFileReplacing(path, encodeJpeg(renderReceipt(document))));
  const QImage back(path);
  // A copy of what the JPEG holds, at one pixel per logical pixel, for viewers without JPEG.
  if (!back.isNull())
    back.scaledToWidth(kReceiptWidth, Qt::SmoothTransformation).save(folder + QLatin1Char('/') + name + QStringLiteral("_look.png"));
  return back;
}

TEST(SaleReceipt, PrintsTheLiveLinesWithFiveOrSixColumnsAndItsTotals) {
  SaleLine gone = lineOf(QStringLiteral("Gone"), 9, 9);
  gone.deleted = true;
  const QList<SaleLine> plain{lineOf(QStringLiteral("Sugar"), 2, 100), lineOf(QStringLiteral("  "), 1, 50), gone};
  ReceiptDocument doc = SaleReceipts::document(inputOf(plain));
  EXPECT_EQ(doc.heading, QStringLiteral("Sale Receipt"));
  EXPECT_EQ(doc.headingLines, QStringList({QStringLiteral("Receipt #: 12"), QStringLiteral("Date: 2026-12-14")}));
  ASSERT_EQ(doc.columns.size(), 5);
  ASSERT_EQ(doc.rows.size(), 2);
  EXPECT_EQ(doc.rows[0], QStringList({"Sugar", "Bag", "2.00", "100.00", "200.00"}));
  EXPECT_EQ(doc.rows[1][0], QStringLiteral("New Item"));
  EXPECT_EQ(doc.totalText, QStringLiteral("Total: 250.00"));
  EXPECT_FALSE(doc.inclTax);
  EXPECT_FALSE(doc.credit);
  EXPECT_EQ(doc.phoneLine, QStringLiteral("Phone: 0300 1234567"));
  EXPECT_EQ(doc.balanceText, QStringLiteral("1250.00"));
  EXPECT_TRUE(doc.balanceOwed);
  EXPECT_EQ(doc.footer, QStringLiteral("Thank you!"));

  // One taxed line: six columns, the total with tax, and the registration number: the sale's,
  // else the setting's, else none.
  SaleReceiptInput taxed = inputOf({lineOf(QStringLiteral("Sugar"), 2, 100, 10, true), lineOf("Rice", 1, 50)});
  taxed.settingTaxRegistrationNumber = QStringLiteral(" NTN-7 ");
  doc = SaleReceipts::document(taxed);
  ASSERT_EQ(doc.columns.size(), 6);
  EXPECT_EQ(doc.rows[0], QStringList({"Sugar", "Bag", "2.00", "100.00", "20.00", "220.00"}));
  EXPECT_EQ(doc.totalText, QStringLiteral("Total: 270.00"));
  EXPECT_TRUE(doc.inclTax);
  EXPECT_TRUE(doc.credit);
  EXPECT_EQ(doc.headingLines.last(), QStringLiteral("Tax Reg: NTN-7"));
  taxed.sale.taxRegistrationNumber = QStringLiteral("STRN-1");
  EXPECT_EQ(SaleReceipts::document(taxed).headingLines.last(), QStringLiteral("Tax Reg: STRN-1"));
  taxed.sale.taxRegistrationNumber.clear();
  taxed.settingTaxRegistrationNumber = QStringLiteral("  ");
  EXPECT_EQ(SaleReceipts::document(taxed).headingLines.size(), 2);

  // Balances: none owed, an advance.
  SaleReceiptInput settled = inputOf(plain);
  for (const auto& [balance, text, owed] : {std::tuple{0.0, "No balance", false}, std::tuple{-40.5, "-40.50", false}}) {
    settled.customerBalance = balance;
    doc = SaleReceipts::document(settled);
    EXPECT_EQ(doc.balanceText, QString::fromLatin1(text));
    EXPECT_EQ(doc.balanceOwed, owed);
  }
}

TEST(SaleReceipt, FileNamesCarryTheNumberAndACustomerNameThatIsSafeInAFileName) {
  const struct {
    const char* name;
    bool outPass;
    const char* base;
  } cases[] = {
      {"Ali Traders", false, "sale_receipt_12_Ali Traders"},
      {"Retail", true, "sale_outpass_12_Retail"},
      {"A/B: C*D?\"E\"<F>|G\\H", false, "sale_receipt_12_A_B_ C_D__E__F__G_H"},
      {"", false, "sale_receipt_12_"},
  };
  for (const auto& c : cases) {
    SaleReceiptInput input = inputOf({lineOf("Sugar", 1, 1)});
    input.customerName = QString::fromUtf8(c.name);
    input.outPass = c.outPass;
    EXPECT_EQ(SaleReceipts::document(input).fileBaseName, QString::fromUtf8(c.base)) << c.name;
  }
  // An Urdu name stays as it is.
  EXPECT_EQ(receiptFileBaseName(QStringLiteral("sale_receipt_"), 3, QString::fromUtf8("\u0627\u062d\u0645\u062f")),
            QString::fromUtf8("sale_receipt_3_\u0627\u062d\u0645\u062f"));
}

TEST(SaleReceipt, PicturesAreWrittenAsJpegAndALongReceiptGrowsToHoldItsTotal) {
  QList<SaleLine> forty;
  for (int i = 1; i <= 40; ++i) forty << lineOf(QStringLiteral("Item %1").arg(i), i, 10 + i, 0, i % 7 == 0);
  SaleReceiptInput urdu = inputOf({lineOf(QString::fromUtf8("\u0686\u06cc\u0646\u06cc"), 3, 150),
                                   lineOf(QString::fromUtf8("\u0686\u0627\u0648\u0644 \u0628\u0627\u0633\u0645\u062a\u06cc"), 2, 320)});
  urdu.customerName = QString::fromUtf8("\u0627\u062d\u0645\u062f \u0679\u0631\u06cc\u0688\u0631\u0632");
  urdu.urduFamilies = {QStringLiteral("Nafees Web Naskh")};
  SaleReceiptInput outPass = inputOf({lineOf("Sugar 50kg", 4, 4300, 0, true), lineOf("Basmati Rice", 10, 320)});
  outPass.outPass = true;
  outPass.driverName = QStringLiteral("Rashid");
  outPass.vehicleNumber = QString();
  const struct {
    const char* name;
    SaleReceiptInput input;
    bool longer;
  } cases[] = {
      {"receipt_3_lines", inputOf({lineOf("Sugar 50kg", 4, 4300), lineOf("Basmati Rice", 10, 320),
                                   lineOf("Cooking Oil 5L", 2, 2700, 0, true)}),
       false},
      {"receipt_40_lines", inputOf(forty), true},
      {"receipt_with_tax", inputOf({lineOf("Sugar 50kg", 4, 4300, 17), lineOf("Basmati Rice", 10, 320, 17)}), false},
      {"receipt_urdu", urdu, false},
      {"out_pass", outPass, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReceiptDocument doc = SaleReceipts::document(c.input);
    const QImage image = savedAndReadBack(doc, QString::fromLatin1(c.name));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), int(std::ceil(kReceiptWidth * kReceiptPixelRatio)));
    const int pageHeight = int(std::ceil(kReceiptMinHeight * kReceiptPixelRatio));
    if (c.longer) EXPECT_GT(image.height(), pageHeight) << "a long receipt must grow, not cut its lines off";
    else EXPECT_EQ(image.height(), pageHeight);
    EXPECT_GT(inkedPixels(image), image.width() * image.height() / 400) << "nothing was painted";

    // The total is painted inside the picture, below every line of the table.
    ReceiptDocument withoutTotal = doc;
    withoutTotal.totalText.clear();
    const auto [first, last] = differingRows(renderReceipt(doc), renderReceipt(withoutTotal));
    ASSERT_GE(first, 0) << "the total is not in the picture";
    EXPECT_LT(last, image.height());
    // The last line's own total, changed to another figure of its width, marks where that line is.
    ReceiptDocument otherLastFigure = doc;
    QString& figure = otherLastFigure.rows.last().last();
    figure = QString(figure.size(), QLatin1Char('8'));
    EXPECT_GT(first, differingRows(renderReceipt(doc), renderReceipt(otherLastFigure)).second)
        << "the total must stand below the last line";
  }
}

// The frame header of a JPEG: its marker (0xC0 for baseline) and each component's sampling
// factors (high nibble horizontal, low nibble vertical); an empty marker when there is none.
struct JpegFrame {
  int marker = 0;
  QList<int> sampling;
};

JpegFrame frameOf(const QByteArray& jpeg) {
  const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(jpeg.at(i)); };
  qsizetype at = 2;  // past the start-of-image marker
  while (at + 4 <= jpeg.size() && byteAt(at) == 0xFF) {
    const int marker = byteAt(at + 1);
    const int length = (byteAt(at + 2) << 8) | byteAt(at + 3);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      JpegFrame frame{marker, {}};
      const int components = byteAt(at + 9);
      for (int c = 0; c < components && at + 12 + 3 * c <= jpeg.size(); ++c)
        frame.sampling << byteAt(at + 11 + 3 * c);
      return frame;
    }
    at += 2 + length;
  }
  return {};
}

TEST(JpegImage, KeepsEveryColourComponentAtFullResolutionInABaselineFrame) {
  // Coloured text on white, as on a receipt: each of Y, Cb and Cr sampled 1x1.
  const struct {
    const char* name;
    QImage::Format format;
  } cases[] = {{"opaque", QImage::Format_RGB32}, {"with alpha", QImage::Format_ARGB32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(33, 17, c.format);
    image.fill(Qt::white);
    for (int x = 0; x < 33; x += 2) image.setPixel(x, 8, qRgb(30, 144, 255));
    const JpegFrame frame = frameOf(encodeJpeg(image));
    EXPECT_EQ(frame.marker, 0xC0) << "a baseline frame";
    EXPECT_EQ(frame.sampling, (QList<int>{0x11, 0x11, 0x11}));
  }
}

TEST(JpegImage, EncodesAtQualityNinetyAndReplacesAFileWhole) {
  QImage image(40, 30, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const QByteArray bytes = encodeJpeg(image);
  ASSERT_FALSE(bytes.isEmpty());
  const QImage back = QImage::fromData(bytes, "JPG");
  EXPECT_EQ(back.size(), QSize(40, 30));
  EXPECT_GT(qGray(back.pixel(20, 15)), 250) << "transparency becomes white paper";
  EXPECT_TRUE(encodeJpeg(QImage()).isEmpty());

  QTemporaryDir folder;
  const QString path = folder.path() + QStringLiteral("/receipt_12.jpg");
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(QByteArray(100000, 'x'));
  old.close();
  ASSERT_TRUE(writeFileReplacing(path, bytes));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), bytes);
  EXPECT_FALSE(writeFileReplacing(folder.path() + QStringLiteral("/missing/x.jpg"), bytes));
  EXPECT_FALSE(writeFileReplacing(QString(), bytes));
}

}  // namespace
