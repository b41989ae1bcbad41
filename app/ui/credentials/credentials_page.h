#pragma once

// The owner's staff credentials that can still be used, QR credentials and one-time codes alike,
// earliest expiry first, each with its role, whether a device claimed it and the time it has left;
// any of them is revoked from its card. The list is read when the page opens, on Refresh (F5) and
// after a revocation; a revoked credential leaves the list since it has then expired.

#ifndef Q_MOC_RUN
#include "async/task.h"
#endif
#include "records/qr_login_token.h"
#include "records/role.h"
#include "ui/credentials/credential_page_services.h"
#include "ui/kit/page.h"
#include "ui/kit/record_list_model.h"

#include <QHash>
#include <QIcon>
#include <memory>

class LoadingListPanel;
class PageTitleBar;
class QToolButton;

class CredentialsPage : public Page {
  Q_OBJECT

public:
  explicit CredentialsPage(CredentialPageServices services, QWidget* parent = nullptr);

  // Reads the credentials and the roles again.
  void load();
  // Asks, then revokes the credential with `tokenId`.
  Task<> revoke(QString tokenId);

  PageTitleBar* titleBar() const { return titleBar_; }
  LoadingListPanel* body() const { return body_; }

signals:
  void closeRequested();

private:
  RecordListModel::Rows rows() const;
  // Sets `revoked` once the credential is revoked (a cancelled question leaves it false).
  Task<> revokeFlow(QRLoginToken token, std::shared_ptr<bool> revoked);

  CredentialPageServices s_;
  QIcon otpIcon_, qrIcon_, revokeIcon_;
  QList<QRLoginToken> tokens_;
  QHash<QString, Role> rolesById_;
  RecordListModel* model_;
  PageTitleBar* titleBar_;
  QToolButton* refresh_;
  LoadingListPanel* body_;
};
