/*
 * Checks the PowerShell install script and the program and argument lists that start an installer
 * on Windows and Linux. Both tests compare returned values and start no process. Their paths hold
 * an apostrophe, spaces and shell characters, which must arrive at the installer unchanged.
 */
#include "platform/installer_commands.h"

#include <gtest/gtest.h>

namespace {

TEST(InstallerCommands, TheScriptDoublesQuotesInBothPaths) {
  const QString script =
      windowsInstallScript(QStringLiteral(R"(C:\Users\O'Brien\AppData\Local\merovane\updates\update_error.log)"),
                           QStringLiteral(R"(C:\Users\O'Brien\AppData\Local\merovane\updates\p.msix)"));
  const QStringList lines = script.split(QLatin1Char('\n'));
  // A wrong count has to stop the test here, because lines[10] below would lie outside a shorter
  // list.
  ASSERT_EQ(lines.size(), 11) << script.toStdString();  // ten lines, each ended by a line feed
  EXPECT_EQ(lines[0], QStringLiteral("$ErrorActionPreference = 'Stop'"));
  EXPECT_EQ(lines[1], QStringLiteral(R"($log = 'C:\Users\O''Brien\AppData\Local\merovane\updates\update_error.log')"));
  EXPECT_EQ(
      lines[4],
      QStringLiteral(
          R"(  Add-AppxPackage -Path 'C:\Users\O''Brien\AppData\Local\merovane\updates\p.msix' -ErrorAction Stop)"));
  EXPECT_EQ(lines[10], QString());
  // Doubling turns O'Brien into O''Brien, so a single "O'B" left anywhere would mean one path was
  // inserted raw.
  EXPECT_FALSE(script.contains(QStringLiteral("O'B")));
}

TEST(InstallerCommands, ThePathIsOneArgumentOfAProgramStartedWithoutAShell) {
  const QString awkward = QStringLiteral(R"(C:\Users\A & B (x) ^%TEMP%\update_install_1.ps1)");
  const DetachedCommand windows = windowsInstallerCommand(awkward);
  EXPECT_EQ(windows.program, QStringLiteral("powershell.exe"));
  // The path comes last because PowerShell hands whatever follows the -File path to the script.
  EXPECT_EQ(windows.arguments,
            (QStringList{QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
                         QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"), QStringLiteral("-File"), awkward}));
  const DetachedCommand linuxCommand = linuxInstallerCommand(QStringLiteral("/home/a b/$(x).deb"));
  EXPECT_EQ(linuxCommand.program, QStringLiteral("xdg-open"));
  EXPECT_EQ(linuxCommand.arguments, QStringList{QStringLiteral("/home/a b/$(x).deb")});
}

}  // namespace
