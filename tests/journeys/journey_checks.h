#pragma once

// The parent's checks of a device's answer (journey_figures.h) against values worked out by hand.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

struct JourneyStock {
  const char* item;
  double quantity;
};
struct JourneyBalance {
  const char* name;
  double balance;
};
struct JourneyHomeFigure {
  const char* label;
  const char* shown;
};

// The answer was "done"; else the test stops with the device's reason.
inline ::testing::AssertionResult journeyDone(const QJsonObject& answer) {
  if (answer.value(QStringLiteral("status")).toString() == QLatin1String("done")) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "step " << answer.value(QStringLiteral("step")).toString().toStdString()
                                       << " failed: " << answer.value(QStringLiteral("why")).toString().toStdString();
}

// Every item's stock is whole: its quantity is what its batches have left, and, on a device that
// holds the purchases, is what came in less what went out by the records.
inline void expectJourneyStockInStep(const QJsonObject& figures) {
  const QJsonObject stock = figures.value(QStringLiteral("stock")).toObject();
  for (auto it = stock.begin(); it != stock.end(); ++it) {
    const QJsonObject held = it.value().toObject();
    const double quantity = held.value(QStringLiteral("item")).toDouble();
    EXPECT_DOUBLE_EQ(held.value(QStringLiteral("batches")).toDouble(), quantity) << it.key().toStdString();
    if (!held.contains(QStringLiteral("bought"))) continue;
    EXPECT_DOUBLE_EQ(held.value(QStringLiteral("bought")).toDouble() - held.value(QStringLiteral("sold")).toDouble(),
                     quantity)
        << it.key().toStdString() << " in less out";
  }
}

// Each item's quantity, on the item and in its batches, is the expected one; no other item exists.
inline void expectJourneyStock(const QJsonObject& figures, std::initializer_list<JourneyStock> expected) {
  expectJourneyStockInStep(figures);
  const QJsonObject stock = figures.value(QStringLiteral("stock")).toObject();
  EXPECT_EQ(stock.size(), qsizetype(expected.size())) << QJsonDocument(stock).toJson().toStdString();
  for (const JourneyStock& item : expected) {
    const QJsonObject held = stock.value(QLatin1String(item.item)).toObject();
    EXPECT_DOUBLE_EQ(held.value(QStringLiteral("item")).toDouble(-1), item.quantity) << item.item;
    EXPECT_DOUBLE_EQ(held.value(QStringLiteral("batches")).toDouble(-1), item.quantity) << item.item << " (batches)";
  }
}

// The balances of the customers or parties (`kind`), every one of them.
inline void expectJourneyBalances(const QJsonObject& figures, const char* kind,
                                  std::initializer_list<JourneyBalance> expected) {
  const QJsonObject balances = figures.value(QLatin1String(kind)).toObject();
  EXPECT_EQ(balances.size(), qsizetype(expected.size())) << kind;
  for (const JourneyBalance& held : expected)
    EXPECT_DOUBLE_EQ(balances.value(QLatin1String(held.name)).toDouble(-1), held.balance) << kind << " " << held.name;
}

inline void expectJourneyHome(const QJsonObject& figures, std::initializer_list<JourneyHomeFigure> expected) {
  const QJsonObject home = figures.value(QStringLiteral("home")).toObject();
  for (const JourneyHomeFigure& figure : expected)
    EXPECT_EQ(home.value(QLatin1String(figure.label)).toString().toStdString(), figure.shown) << figure.label;
}

// The ledger's summary boxes as the page shows them.
inline void expectJourneyLedger(const QJsonObject& figures, const QStringList& expected) {
  QStringList shown;
  for (const QJsonValue& box : figures.value(QStringLiteral("ledger")).toArray()) shown << box.toString();
  EXPECT_EQ(shown.join(QStringLiteral(" || ")).toStdString(), expected.join(QStringLiteral(" || ")).toStdString());
}

// A wholesale sale's answer (owner_day_sales.h): the form's new sale is numbered after every sale
// it shows, as a receipt book runs.
inline void expectJourneyNewSaleNumberedLast(const QJsonObject& answer) {
  const QJsonArray numbers = answer.value(QStringLiteral("saleNumbers")).toArray();
  ASSERT_GE(numbers.size(), 2) << "the new sale and the saved one";
  for (qsizetype at = 1; at < numbers.size(); ++at)
    EXPECT_GT(numbers.first().toDouble(), numbers.at(at).toDouble()) << QJsonDocument(numbers).toJson().toStdString();
}
