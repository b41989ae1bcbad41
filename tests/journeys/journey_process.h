#pragma once

// The parent's side of a journey device (journey_device.h): starts this test program again as the
// device's process on its data folder, sends it steps and reads its answers; kills it (SIGKILL) and
// starts it again on the same folder. Several devices may share one backend, each on a folder of
// its own.
//
//   JourneyProcess owner({.folder = dir.path(), .backendUrl = url, .anonKey = key, .journey = "owners-day"});
//   ASSERT_EQ(owner.start(), "");
//   const QJsonObject answer = owner.run({{"step", "signIn"}, {"email", email}, ...});

#include "journey_device.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <memory>

class JourneyProcess {
public:
  explicit JourneyProcess(JourneyDeviceSettings settings);
  ~JourneyProcess();  // closes the device's input and waits for it to end
  JourneyProcess(const JourneyProcess&) = delete;
  JourneyProcess& operator=(const JourneyProcess&) = delete;

  // Starts the device and waits for its home page; answers "" or why it did not come.
  QString start();
  // Sends the step and waits for its answer. A device that ended or never answered gives
  // {"status": "failed", "why": ...} with its last output.
  QJsonObject run(const QJsonObject& step);
  // Sends the step without waiting for its answer (a kill will come in its middle).
  void send(const QJsonObject& step);
  // Waits until the device wrote `lines` more lines of output of any kind, answered the step last
  // sent, or ended.
  bool waitForOutput(int lines);
  // Kills the device with SIGKILL and waits for it to end; answers "" or why not.
  QString kill();
  // The answer of the last step, once it came (after send).
  std::optional<QJsonObject> answerIfAny();

  // The start's answer: the figures before any step.
  const QJsonObject& started() const { return started_; }
  const JourneyDeviceSettings& settings() const { return settings_; }

private:
  void pull();
  std::optional<QJsonObject> takeAnswer();
  QJsonObject awaitAnswer();
  QString outputTail() const;

  JourneyDeviceSettings settings_;
  std::unique_ptr<QProcess> process_;
  QByteArray output_;
  qsizetype read_ = 0;    // where the next answer is looked for in output_
  qsizetype sentAt_ = 0;  // where the output of the step last sent starts
  int lines_ = 0;
  QJsonObject started_;
};
