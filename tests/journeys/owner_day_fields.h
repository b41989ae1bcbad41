#pragma once

// The owner's day's steps as the journeys send them (owner_day_purchases.h, owner_day_sales.h),
// with the amounts the hand-worked books of the journeys start from:
//   purchase:   Rice 10 x 50 = 500, Sugar 20 x 30 = 600, Tea 5 x 200 = 1000   -> 2100 owed to the party;
//               the sale prices Rice 70, Sugar 40, Tea 260 are the items' prices
//   wholesale:  Rice 4 x 70 = 280, Sugar 10 x 40 = 400                        ->  680 on credit,
//               300 of it paid in cash                                        ->  380 owed by the customer
//   quick sale: one Tea at its price, 260, paid

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

inline constexpr double kOwnerDayPurchase = 500 + 600 + 1000;
inline constexpr double kOwnerDayCreditSale = 4 * 70 + 10 * 40;
inline constexpr double kOwnerDayPaidInCash = 300;
inline constexpr double kOwnerDayOwedByCustomer = kOwnerDayCreditSale - kOwnerDayPaidInCash;
static_assert(kOwnerDayPurchase == 2100 && kOwnerDayCreditSale == 680 && kOwnerDayOwedByCustomer == 380);

inline QJsonObject ownerDayAddParty(const QString& name) {
  return {{QStringLiteral("step"), QStringLiteral("addParty")},
          {QStringLiteral("name"), name},
          {QStringLiteral("phone"), QStringLiteral("0300 1234567")}};
}

inline QJsonObject ownerDayPurchaseRow(const char* product, const char* quantity, const char* rate,
                                       const char* salePrice) {
  return {{QStringLiteral("product"), QLatin1String(product)},
          {QStringLiteral("quantity"), QLatin1String(quantity)},
          {QStringLiteral("rate"), QLatin1String(rate)},
          {QStringLiteral("salePrice"), QLatin1String(salePrice)}};
}

inline QJsonObject ownerDayPurchase(const QString& party) {
  return {{QStringLiteral("step"), QStringLiteral("purchase")},
          {QStringLiteral("party"), party},
          {QStringLiteral("rows"), QJsonArray{ownerDayPurchaseRow("Rice", "10", "50", "70"),
                                              ownerDayPurchaseRow("Sugar", "20", "30", "40"),
                                              ownerDayPurchaseRow("Tea", "5", "200", "260")}}};
}

inline QJsonObject ownerDaySaleRow(const char* item, const char* quantity, const char* rate) {
  return {{QStringLiteral("item"), QLatin1String(item)},
          {QStringLiteral("quantity"), QLatin1String(quantity)},
          {QStringLiteral("rate"), QLatin1String(rate)}};
}

inline QJsonObject ownerDayWholesaleSale(const QString& customer) {
  return {{QStringLiteral("step"), QStringLiteral("wholesaleSale")},
          {QStringLiteral("customer"), customer},
          {QStringLiteral("phone"), QStringLiteral("0321 7654321")},
          {QStringLiteral("rows"), QJsonArray{ownerDaySaleRow("Rice", "4", "70"), ownerDaySaleRow("Sugar", "10", "40")}},
          {QStringLiteral("paid"), QStringLiteral("300")}};
}

inline QJsonObject ownerDayQuickSale() {
  return {{QStringLiteral("step"), QStringLiteral("quickSale")}, {QStringLiteral("item"), QStringLiteral("Tea")}};
}
