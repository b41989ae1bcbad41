#pragma once

// The commands that hand a verified update package to the operating system's installer. Pure:
// they only build texts, so every platform's form is checked on any machine.
//
// No shell reads these commands: the program is started directly with its arguments, and the only
// outside text on a command line is the path of a file this application wrote.

#include <QString>
#include <QStringList>

struct DetachedCommand {
  QString program;
  QStringList arguments;
};

// Linux: the desktop's handler for the package's type (its software centre for a .deb or .rpm),
// which shows the package, asks for the administrator's consent itself and installs it.
DetachedCommand linuxInstallerCommand(const QString& packagePath);

// Windows: PowerShell running the install script file, hidden, without the user's profile.
DetachedCommand windowsInstallerCommand(const QString& scriptPath);

// The PowerShell script that installs the package with Add-AppxPackage after the application has
// closed, and on failure writes the time, the installer's message and the stack into `logPath`.
// Both paths sit in single-quoted literals, so each single quote in them is doubled.
QString windowsInstallScript(const QString& logPath, const QString& packagePath);
