/*
 * Measures how long the UI thread stays away from its event loop, and reads the process's memory
 * figures. The timer's slot runs on the very loop it measures, so a blocked loop shows up as one
 * late tick, which is folded into the longest gap. The memory readers take their numbers from the
 * kernel's status file or from glibc.
 */
#include "journey/ui_block_watch.h"

#include <QApplication>
#include <QFile>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

UiBlockWatch::UiBlockWatch() {
  ticks_.setInterval(1);
  ticks_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticks_, &QTimer::timeout, [this] {
    longestMs_ = std::max(longestMs_, double(sinceTick_.nsecsElapsed()) / 1e6);
    sinceTick_.restart();
  });
  restart();
  ticks_.start();
}

void UiBlockWatch::restart() {
  longestMs_ = 0;
  sinceTick_.start();
}

bool runEventsUntil(const std::function<bool()>& done, qint64 mostMs) {
  QElapsedTimer total;
  total.start();
  while (!done()) {
    if (total.elapsed() > mostMs) return false;
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

namespace {

double statusFieldMb(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  // A line such as "VmRSS:   2048 kB" gives 2048 / 1024 = 2 megabytes.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024;
  return -1;
}

}  // namespace

double residentMb() { return statusFieldMb("VmRSS:"); }
double peakResidentMb() { return statusFieldMb("VmHWM:"); }

double residentAfterGivingBackFreedMb() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
  return residentMb();
}

double heapInUseMb() {
#if defined(__GLIBC__)
  return double(mallinfo2().uordblks) / (1024 * 1024);
#else
  return -1;
#endif
}
