#pragma once

// What the program does with Windows itself. Defined only in windows_host_win.cpp, which builds
// on Windows alone; elsewhere the terminal already carries the output streams and the desktop's
// window manager draws the title bar, so none of this is needed. Free of Qt: window handles are
// passed as void* (an HWND) and window messages as const void* (an MSG*).

#include "host_window_rules.h"

#include <string>
#include <vector>

// Uses the console of the parent process (started from a command prompt); failing that, under a
// debugger, opens a console of the program's own. Otherwise the program stays without one.
void attachConsole();
// Gives the process a console of its own and routes standard output and error to it.
void openDebugConsole();

// COM for this thread as a single-threaded apartment; pair every initialise with an uninitialise.
void initialiseComApartment();
void uninitialiseComApartment();

// The program's arguments without the program name, split from the process's command line.
std::vector<std::string> entryPointArgumentsFromCommandLine();

// Sets the window's title bar to the system's app colour mode; changes nothing when the setting
// cannot be read.
void applySystemTheme(void* windowHandle);
// Whether a window message says the system's colours or colour mode changed.
bool isSystemThemeChange(const void* message);

// Places the top-level window at `logical` scaled for the DPI of the monitor nearest its origin.
void applyInitialWindowRect(void* windowHandle, const WindowRect& logical);
