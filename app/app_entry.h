#pragma once

// The one door between the `merovane` program and the application library. The program loads
// the library at run time (it does not link it), resolves kMerovaneAppMainSymbol and calls it once
// with its main window and its command-line arguments.

#include <string>
#include <vector>

class QMainWindow;

#if defined(_WIN32)
#define MEROVANE_APP_EXPORT __declspec(dllexport)
#else
#define MEROVANE_APP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Builds the application's content into `window` (not yet shown). `arguments` holds
// `argumentCount` UTF-8 texts: the program's arguments without the program name. Answers false
// when the application cannot be created; the program then ends with exit code 1.
MEROVANE_APP_EXPORT bool merovane_app_main(QMainWindow* window, int argumentCount, const char* const* arguments);
}

// The entry point's type and name, for the program that resolves it.
using MerovaneAppMain = bool (*)(QMainWindow* window, int argumentCount, const char* const* arguments);
inline constexpr const char* kMerovaneAppMainSymbol = "merovane_app_main";

// The arguments the entry point was given (empty before it ran). The application acts on none
// of them; they are kept so the hand-over can be observed.
const std::vector<std::string>& applicationArguments();
