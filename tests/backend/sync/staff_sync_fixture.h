#pragma once

// An owner's account on the local backend with its owner device, and staff devices that claim
// credentials the owner issued, for the staff sync tests.

#include "common/local_backend.h"
#include "common/run_task.h"
#include "sync/sync_cursor.h"
#include "sync_device.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class StaffSyncFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(LocalBackend::shared().isRunning()) << LocalBackend::shared().error.toStdString();
    tag_ = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    email_ = QStringLiteral("staff-sync-") + tag_ + QStringLiteral("@example.com");
    runTask(anonymous().auth().signUp(email_, kPassword));
    owner_ = std::make_unique<Device>(LocalBackend::shared().url, email_, kPassword);
  }

  // An owner-issued credential for the role "Manager" (no links: the default manager keys, which
  // allow creating and changing parties but not deleting them), claimed by a new staff device.
  std::unique_ptr<Device> staffDevice(const QString& url = LocalBackend::shared().url) {
    return std::make_unique<Device>(url, claimStaffLogin());
  }
  // The session such a claim opens (of a credential valid this long), for a staff device the test
  // builds itself.
  StaffLogin claimStaffLogin(qint64 validSeconds = 3600) {
    const QString credential = issueStaffCredential(*owner_, validSeconds);
    EXPECT_TRUE(owner_->syncNow());
    return claimCredential(owner_->owner, credential);
  }
  // A credential for the role "Manager" stored on `issuer` (an owner's device), not yet sent.
  QString issueStaffCredential(Device& issuer, qint64 validSeconds) {
    if (!roleId_) {
      Role role = Role::create(QStringLiteral("Manager"), QString(), id("RO"));
      issuer.store().upsertRole(role);
      roleId_ = role.roleId;
    }
    const QString credential = QStringLiteral("QR-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QRLoginToken token = QRLoginToken::create(std::nullopt, DateTime::now().addSeconds(validSeconds), 1, QStringLiteral("Till"),
                                              issuer.owner, std::nullopt, *roleId_, credential);
    issuer.store().upsertQRLoginToken(token);
    lastTokenId_ = token.tokenId;
    return credential;
  }
  // The session a staff device opens with a credential the backend holds.
  StaffLogin claimCredential(const QString& ownerUid, const QString& credential) {
    const QString userId = QStringLiteral("qr_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QJsonValue claimed =
        runTask(anonymous().rpc(QStringLiteral("claim_qr_token"),
                                {{QStringLiteral("p_token"), credential}, {QStringLiteral("p_user_id"), userId}}));
    const QJsonObject answer = claimed.toObject();
    EXPECT_TRUE(answer.value(QStringLiteral("ok")).toBool()) << QJsonDocument(answer).toJson().toStdString();
    return StaffLogin{
        .ownerUid = ownerUid, .userId = userId, .token = answer.value(QStringLiteral("session_token")).toString()};
  }

  BackendClient& anonymous() {
    if (!anonymous_) {
      BackendClient::Options options;
      options.sessionFile = dir_.filePath(QStringLiteral("anonymous-session"));
      anonymous_ = std::make_unique<BackendClient>(QUrl(LocalBackend::shared().url),
                                                   QString::fromUtf8(LocalBackend::shared().anonKey), options);
    }
    return *anonymous_;
  }

  // Party id -> name as the backend holds them.
  QMap<QString, QString> backendParties() {
    QMap<QString, QString> names;
    for (const Party& party : runTask(owner_->tables().pullParties(owner_->owner, SyncCursorStore::epoch())))
      names.insert(party.partyId, party.name + (party.deleted ? QStringLiteral(" (deleted)") : QString()));
    return names;
  }

  QString id(const char* name) const { return QString::fromUtf8(name) + QLatin1Char('-') + tag_; }

  // The owner's calls that end a staff session on the backend.
  void deactivateStaffUser(const QString& userId) {
    ownerCalls("update_app_user_access", {{QStringLiteral("p_owner_uid"), owner_->owner},
                                          {QStringLiteral("p_target_user_id"), userId},
                                          {QStringLiteral("p_role_id"), QJsonValue()},
                                          {QStringLiteral("p_is_active"), false}});
  }
  void revokeLastCredential() {
    ownerCalls("revoke_qr_token",
               {{QStringLiteral("p_owner_uid"), owner_->owner}, {QStringLiteral("p_token_id"), lastTokenId_}});
  }
  // The owner's ways of ending a staff session on the backend, with the reason the backend gives.
  struct SessionEnd {
    const char* name;
    std::function<void(Device& till)> end;
    QString reason;
  };
  QList<SessionEnd> sessionEnds() {
    return {
        {"deactivated", [this](Device& till) { deactivateStaffUser(till.userId); }, QStringLiteral("user_inactive")},
        {"revoked", [this](Device&) { revokeLastCredential(); }, QStringLiteral("token_revoked")},
        {"expired",
         [this](Device&) {
           QRLoginToken token = *owner_->store().getByKey<QRLoginToken>(lastTokenId_);
           token.expiresAt = DateTime::now().addSeconds(-60);
           token.updatedAt = DateTime::now();
           owner_->store().upsertQRLoginToken(token);
           EXPECT_TRUE(owner_->syncNow());
         },
         QStringLiteral("token_expired")}};
  }
  void ownerCalls(const char* function, const QJsonObject& params) {
    const QJsonValue answer = runTask(owner_->backend().rpc(QString::fromLatin1(function), params));
    EXPECT_TRUE(answer.toObject().value(QStringLiteral("ok")).toBool())
        << function << QJsonDocument(answer.toObject()).toJson().toStdString();
  }

  // A walk-in sale of one saved line.
  Sale oneLineSale(const char* saleId, const QString& item, double quantity, bool nonInventory = false) const {
    Sale sale = Sale::create();
    sale.saleId = id(saleId);
    sale.customerId = QStringLiteral("RETAIL");
    sale.customerName = QStringLiteral("RETAIL");
    SaleLine line = SaleLine::create();
    line.itemName = item;
    line.quantity = quantity;
    line.rate = 100;
    line.isSaved = true;
    line.nonInventory = nonInventory;
    sale.lines = {line};
    return sale;
  }

  static inline const QString kPassword = QStringLiteral("pass-word-staff");
  QTemporaryDir dir_;
  std::unique_ptr<BackendClient> anonymous_;
  QString tag_;
  QString email_;
  std::unique_ptr<Device> owner_;
  std::optional<QString> roleId_;
  QString lastTokenId_;
};
