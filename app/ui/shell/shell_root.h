#pragma once

// The root of the user interface: the themed page background with one navigator for every page,
// the dialog presenter, the snack-bar host and the module pages, and the application's lifecycle.
// Its first page is the splash screen; once the start-up has finished it starts the splash's
// sequence, which hands over to the home page.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "async/task.h"
#include "ui/kit/module_routes.h"
#include "ui/shell/app_lifecycle.h"
#include "ui/shell/shell_context.h"

class AppLockGate;
class DialogPresenter;
class DialogResponder;
class Navigator;
class SnackBarHost;
class SplashScreen;
struct LayoutProgress;

class ShellRoot : public QWidget {
  Q_OBJECT

public:
  // `responder` (may be null) answers dialogs in tests; it must outlive the root.
  ShellRoot(ShellServices services, UiMotion motion, QWidget* parent = nullptr, DialogResponder* responder = nullptr);
  ~ShellRoot() override;

  ShellContext& context() { return *context_; }
  Navigator& navigator() { return *navigator_; }
  SnackBarHost& snackBars() { return *snackBars_; }
  // The module pages: a module page is offered once it is added here.
  ModuleRoutes& routes() { return routes_; }
  LifecycleHandler& lifecycle() { return lifecycle_; }
  void setStaffSignInPage(std::function<QWidget*()> factory) { context_->staffSignInPage = std::move(factory); }

  // The page a session may not open, as a route of its own ("/access-denied"); Go Back closes it.
  void openAccessDenied();

  // Runs the start-up, then the splash's sequence; a failed start-up shows what failed instead.
  Task<> start();
  // How far the start-up's conversion of a data file of an earlier layout has come, on the splash.
  void showLayoutProgress(const LayoutProgress& progress);

  // The system's back request: consumed while the application is locked, else the navigator's.
  Task<bool> back();

protected:
  void showEvent(QShowEvent* event) override;

private:
  void showStartFailure(const QString& reason);
  QWidget* makeStaffSignInPage();

  ShellServices services_;
  ModuleRoutes routes_;
  ModulePageCache pageCache_;
  Navigator* navigator_;
  DialogPresenter* dialogs_;
  SnackBarHost* snackBars_;
  std::unique_ptr<ShellContext> context_;
  LifecycleHandler lifecycle_;
  LifecycleWatcher* lifecycleWatcher_;
  AppLockGate* lockGate_;
  QPointer<SplashScreen> splash_;
};
