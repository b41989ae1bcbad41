/*
 * Carries out the program's dealings with Windows: console, COM, command line, title-bar colour
 * and first window position. The two window functions read a raw value from the system, let
 * darkTitleBarFor or scaledForDpi decide what follows from it, and then apply the result to the
 * handle. A setting that cannot be read leaves the title bar alone, and a DPI that cannot be read
 * counts as 96.
 */
#ifdef _WIN32

#include "windows_host.h"

#include "entry_point_arguments.h"

#include <windows.h>
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <shellscalingapi.h>

#include <cstdio>
#include <io.h>
#include <iostream>

#ifndef DWMWA_USE_IMMERSIVE_DARK_MODE
#define DWMWA_USE_IMMERSIVE_DARK_MODE 20
#endif

namespace {

HWND asWindow(void* handle) { return static_cast<HWND>(handle); }

// "AppsUseLightTheme" of the current user, when it can be read as a 4-byte number.
std::optional<std::uint32_t> appsUseLightTheme() {
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  if (status != ERROR_SUCCESS) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

unsigned monitorDpi(POINT point) {
  HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
  UINT dpiX = kLogicalDpi;
  UINT dpiY = kLogicalDpi;
  if (monitor == nullptr || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) return kLogicalDpi;
  return dpiX;
}

}  // namespace

void attachConsole() {
  // Attaching fails when the parent has no console, as after a start from the desktop; only then
  // is the debugger asked about.
  if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) openDebugConsole();
}

void openDebugConsole() {
  if (!AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
}

void initialiseComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

void uninitialiseComApartment() { CoUninitialize(); }

std::vector<std::string> entryPointArgumentsFromCommandLine() {
  int count = 0;
  // The strings and their pointer array are one block, so a single LocalFree releases them once
  // they are converted.
  wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
  if (split == nullptr) return {};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(utf16ToUtf8(reinterpret_cast<const char16_t*>(split[i])));
  LocalFree(split);
  return arguments;
}

void applySystemTheme(void* windowHandle) {
  const std::optional<bool> dark = darkTitleBarFor(appsUseLightTheme());
  if (!dark || windowHandle == nullptr) return;
  // The attribute is read as a four-byte BOOL, so a one-byte bool must not be passed by address
  // here.
  const BOOL enabled = *dark ? TRUE : FALSE;
  DwmSetWindowAttribute(asWindow(windowHandle), DWMWA_USE_IMMERSIVE_DARK_MODE, &enabled, sizeof(enabled));
}

bool isSystemThemeChange(const void* message) {
  const MSG* msg = static_cast<const MSG*>(message);
  if (msg == nullptr) return false;
  if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED) return true;
  // Switching between light and dark mode arrives as a setting change named "ImmersiveColorSet".
  if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0) {
    return lstrcmpW(reinterpret_cast<LPCWSTR>(msg->lParam), L"ImmersiveColorSet") == 0;
  }
  return false;
}

void applyInitialWindowRect(void* windowHandle, const WindowRect& logical) {
  if (windowHandle == nullptr) return;
  const WindowRect rect = scaledForDpi(logical, monitorDpi(POINT{logical.x, logical.y}));
  // SWP_NOZORDER makes the null insert-after handle ignored, and SWP_NOACTIVATE keeps the focus
  // where it is.
  SetWindowPos(asWindow(windowHandle), nullptr, rect.x, rect.y, rect.width, rect.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

#endif
