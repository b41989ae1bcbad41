#pragma once

#include <QString>
#include <QStringList>

// Starting other programs and leaving this one.
class ProcessControl {
public:
  // Starts `program` with `arguments` (each passed as one argument, quoted as the platform
  // requires) as a detached process: this process neither waits for it nor keeps its input or
  // output. True when it was started.
  static bool startDetached(const QString& program, const QStringList& arguments);

  // Ends the application with `exitCode`: the event loop stops and the program returns the code
  // once control is back in the loop (so the caller's remaining statements still run first).
  // Without a running application the process exits at once.
  static void exitProcess(int exitCode);
};
