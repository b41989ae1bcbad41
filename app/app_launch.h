#pragma once

// Builds the application's shell over the composition root's services into the main window and
// starts it: the start-up, then the splash screen and the home page. The entry point launches it
// with motion on; the start-to-home benchmark with motion off.

#include "ui/kit/ui_motion.h"
#include "ui/shell/shell_services.h"

class AppServices;
class QMainWindow;
class ShellRoot;

// The shell's view of the composition root's services; `updates` must outlive it.
ShellServices shellServicesOf(AppServices& services, UpdateCheck& updates);

// `services` must outlive the window's content. Answers the shell's root (the window's central
// widget); its start-up begins once the window's first frame with the splash is on screen.
ShellRoot* launchShell(QMainWindow* window, AppServices& services, UiMotion motion);
