#pragma once

// One installation of the application against the local backend: a data folder with its local
// store, protected secrets and backend session, and the session services over them. A second
// device on the same folder is the same installation after a restart.

#include "access/auth_service.h"
#include "access/credential_claim.h"
#include "access/permission_service.h"
#include "access/session_peers.h"
#include "access/sign_in_service.h"
#include "access/staff_credentials_service.h"
#include "access/stored_staff_session.h"
#include "backend/remote/backend_test_support.h"
#include "platform/protected_secrets.h"
#include "store/local_database.h"
#include "store/local_storage_service.h"
#include "sync/credential_publisher_backend.h"
#include "sync/table_gateway.h"

#include <QDir>

struct SessionDevice {
  // `folder` must outlive the device.
  // `peers` (when given) must outlive the device.
  explicit SessionDevice(const QString& folder, SessionPeers* peers = nullptr)
      : client(QUrl(LocalBackend::shared().url), QString::fromUtf8(LocalBackend::shared().anonKey), options(folder)),
        database(folder),
        store(database),
        secrets(folder),
        staffSession(store, secrets),
        permissions(store, auth),
        signIn({.auth = auth,
                .client = client.auth(),
                .store = store,
                .permissions = permissions,
                .staffSession = staffSession,
                .peers = peers ? *peers : noPeers}),
        tables(client),
        publisher(client, tables),
        credentials(store, secrets, publisher),
        claim(client, store) {}

  static BackendClient::Options options(const QString& folder) {
    BackendClient::Options o;
    o.requestTimeout = std::chrono::seconds(20);
    o.sessionFile = QDir(folder).filePath(QStringLiteral("auth-session"));
    return o;
  }

  BackendClient client;
  LocalDatabase database;
  LocalStorageService store;
  ProtectedSecrets secrets;
  StoredStaffSession staffSession;
  AuthService auth;
  PermissionService permissions;
  SessionPeers noPeers;
  SignInService signIn;
  TableGateway tables;
  BackendCredentialPublisher publisher;
  StaffCredentialsService credentials;
  CredentialClaim claim;
};
