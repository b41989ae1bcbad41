#pragma once

// The staff sign-in page's services, taken from one installation's composition root.

#include "app_services.h"
#include "ui/access/qr_scanner_page.h"

inline QRScannerPage::Services signInPageServices(AppServices& services) {
  return {.claim = services.credentialClaim,
          .permissions = services.permissions,
          .state = services.state,
          .signIn = services.signIn,
          .sync = services.sync,
          .permissionRealtime = services.permissionRealtime};
}
