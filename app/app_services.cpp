#include "app_services.h"

#include "base/build_info.h"
#include "platform/app_paths.h"

#include "async/spawn.h"

#include <QDir>
#include <QJsonObject>

namespace {

// The session is kept in the data folder beside the database.
BackendClient::Options backendOptions(const QString& dataFolder) {
  BackendClient::Options options;
  options.sessionFile = QDir(dataFolder).filePath(QStringLiteral("auth-session"));
  return options;
}

}  // namespace

AppServices::Settings AppServices::Settings::defaults() {
  return {AppPaths::applicationSupportDirectory(), QUrl(BuildInfo::backendUrl()), BuildInfo::backendAnonKey()};
}

AppServices::AppServices(const Settings& settings, QObject* parent)
    : QObject(parent),
      database(settings.dataFolder),
      store(database),
      backend(settings.backendUrl, settings.backendAnonKey, backendOptions(settings.dataFolder)),
      fonts({.supportFolder = settings.dataFolder,
             .temporaryFolder = AppPaths::temporaryDirectory(),
             .backendUrl = settings.backendUrl,
             .offlineMode = [this] { return state.offlineMode; }}) {
  // A staff device's channels join with its staff session, so that it hears its own access and
  // device-slot changes and the backend can end its channels with the session.
  auth.currentUserChanges().addListener(
      this, [this] { backend.setRealtimeStaffToken(auth.isQrSession() ? auth.qrToken() : std::nullopt); });
}

void AppServices::endStaffSession(const QString& reason) {
  // The books go at once; the sign-out's network steps follow.
  state.unbindUser();
  spawn(signIn.signOutIfStaffSessionEnded(
      QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("reason"), reason}}));
}

Task<> AppServices::signOutChangedSession() {
  if (signIn.staffSessionEndMessage()) co_return;
  co_await signIn.signOut();
}

PermissionRealtimeActions AppServices::permissionRealtimeActions() {
  return {.sessionUserId = [this] { return permissions.userId(); },
          .sync = [this](QString ownerUid) { return sync.sync(std::move(ownerUid)); },
          .signOut = [this] { return signOutChangedSession(); },
          .reloadPermissions = [this] { permissions.reloadIfChanged(); },
          .refreshSettings =
              [this](QString) { return cloudSettings.refreshSettingsFromCloudIfStale(std::chrono::milliseconds(0)); }};
}
