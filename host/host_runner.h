#pragma once

#include "app_entry.h"

#include <QString>

#include <string>
#include <vector>

// Written to standard error when the window or the application cannot be created.
inline constexpr const char* kCreateFailedMessage = "Failed to create view controller.";

// The application library's file in `dataDirectory` ("libapp.so" on Linux).
QString applicationLibraryPath(const QString& dataDirectory);

// Loads the application library from `dataDirectory` and resolves its entry point. The library
// stays loaded for the rest of the process. On failure answers nullptr and says why in `error`.
MerovaneAppMain loadApplicationEntry(const QString& dataDirectory, QString* error);

// Everything the program does once its QApplication exists: loads the application from the
// folder "data" in `programDirectory`, hands it the main window and `arguments`, shows the
// window after the first frame and runs the event loop. Answers the exit code: 0 when the window
// is closed, 1 (after writing kCreateFailedMessage to standard error) when the window or the
// application cannot be created, or the code the application leaves with.
int runHost(const QString& programDirectory, const std::vector<std::string>& arguments);
