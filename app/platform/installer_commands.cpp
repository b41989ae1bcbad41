#include "platform/installer_commands.h"

namespace {

QString singleQuoted(QString text) {
  return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

}  // namespace

DetachedCommand linuxInstallerCommand(const QString& packagePath) {
  return {.program = QStringLiteral("xdg-open"), .arguments = {packagePath}};
}

DetachedCommand windowsInstallerCommand(const QString& scriptPath) {
  return {.program = QStringLiteral("powershell.exe"),
          .arguments = {QStringLiteral("-NoProfile"), QStringLiteral("-ExecutionPolicy"), QStringLiteral("Bypass"),
                        QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"), QStringLiteral("-File"), scriptPath}};
}

QString windowsInstallScript(const QString& logPath, const QString& packagePath) {
  // Add-AppxPackage refuses a package older than the installed one: the manifest only ever offers
  // a newer version, so a package that would downgrade is not the one that was offered.
  return QStringLiteral("$ErrorActionPreference = 'Stop'\n") +  //
         QStringLiteral("$log = ") + singleQuoted(logPath) + QLatin1Char('\n') +
         QStringLiteral(
             "Start-Sleep -Seconds 3\n"
             "try {\n"
             "  Add-AppxPackage -Path ") +
         singleQuoted(packagePath) +
         QStringLiteral(
             " -ErrorAction Stop\n"
             "  if (Test-Path $log) { Remove-Item $log -Force -ErrorAction SilentlyContinue }\n"
             "} catch {\n"
             "  $msg = \"[$(Get-Date -Format o)] Add-AppxPackage failed: "
             "$($_.Exception.Message)`r`n$($_.ScriptStackTrace)\"\n"
             "  try { Set-Content -Path $log -Value $msg -Encoding UTF8 } catch { }\n"
             "}\n");
}
