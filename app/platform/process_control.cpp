/*
 * Starts detached programs through QProcess and ends this one, through Qt's event loop or
 * directly.
 */
#include "platform/process_control.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

bool ProcessControl::startDetached(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  return process.startDetached();
}

void ProcessControl::exitProcess(int exitCode) {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::exit(exitCode);
    // QCoreApplication::exit only asks the loop to stop; without this return the process would end
    // right here.
    return;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(exitCode);
}
