/*
 * Runs a journey's device as a child process and talks to it in lines: steps go out as JSON on its
 * standard input, answers come back as marked lines among its other standard output. Whatever
 * arrives is appended to one buffer, which start() empties, and the reading and step offsets point
 * into that buffer. Every other call needs start() first, since it creates the process they use. A
 * step goes either through run(), which blocks for the answer, or through send(), followed by
 * waitForOutput() and answerIfAny() when a kill is to come in between.
 */
#include "journey_process.h"

#include "common/kill_child.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>

namespace {

// A step's bound: a sync or a document on a sanitizer build on two busy cores; a guard against a
// hung device, not a timing check.
constexpr int kJourneyStepBoundMs = 240000;
const QByteArray kJourneyAnswerMark = QByteArrayLiteral("JOURNEY ");

QJsonObject journeyFailedAnswer(const QString& why) {
  return {{QStringLiteral("status"), QStringLiteral("failed")}, {QStringLiteral("why"), why}};
}

}  // namespace

JourneyProcess::JourneyProcess(JourneyDeviceSettings settings) : settings_(std::move(settings)) {}

JourneyProcess::~JourneyProcess() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  // The end of its input is the device's cue to finish by itself; the kill is only for one still
  // running a minute later.
  process_->closeWriteChannel();
  if (!process_->waitForFinished(60000)) {
    process_->kill();
    process_->waitForFinished(30000);
  }
}

QString JourneyProcess::start() {
  process_ = std::make_unique<QProcess>();
  output_.clear();
  read_ = 0;
  sentAt_ = 0;
  lines_ = 0;
  QProcessEnvironment environment = childTestEnvironment();
  environment.insert(QString::fromLatin1(kJourneyDeviceVariable),
                     QString::fromUtf8(QJsonDocument(settings_.toJson()).toJson(QJsonDocument::Compact)));
  process_->setProcessEnvironment(environment);
  // The device's own complaints (sanitizers, Qt warnings) go where ours go.
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=JourneyDevice.*")});
  if (!process_->waitForStarted(30000)) return QStringLiteral("the device did not start");
  started_ = awaitAnswer();
  if (started_.value(QStringLiteral("status")).toString() != QLatin1String("done"))
    return QStringLiteral("the device did not reach its home page: ") + started_.value(QStringLiteral("why")).toString();
  return QString();
}

void JourneyProcess::send(const QJsonObject& step) {
  // Takes in earlier output first, so that sentAt_ and lines_ start from what was read before this
  // step.
  pull();
  sentAt_ = output_.size();
  // Compact JSON holds no line break, so the newline ends exactly one step.
  process_->write(QJsonDocument(step).toJson(QJsonDocument::Compact) + '\n');
  process_->waitForBytesWritten(30000);
}

QJsonObject JourneyProcess::run(const QJsonObject& step) {
  send(step);
  return awaitAnswer();
}

std::optional<QJsonObject> JourneyProcess::takeAnswer() {
  for (;;) {
    const qsizetype end = output_.indexOf('\n', read_);
    // A line still without its newline stays unread: read_ does not move, and the next pull may
    // complete it.
    if (end < 0) return std::nullopt;
    const QByteArray line = output_.mid(read_, end - read_);
    read_ = end + 1;
    if (line.startsWith(kJourneyAnswerMark))
      return QJsonDocument::fromJson(line.mid(kJourneyAnswerMark.size())).object();
  }
}

void JourneyProcess::pull() {
  const QByteArray more = process_->readAllStandardOutput();
  output_ += more;
  lines_ += int(more.count('\n'));
}

std::optional<QJsonObject> JourneyProcess::answerIfAny() {
  pull();
  return takeAnswer();
}

QJsonObject JourneyProcess::awaitAnswer() {
  QDeadlineTimer deadline(kJourneyStepBoundMs);
  for (;;) {
    if (std::optional<QJsonObject> answer = answerIfAny()) return *answer;
    // Looked at after the answer, and only with nothing left to read, so a last answer from a
    // device that just ended still counts.
    if (process_->state() != QProcess::Running && process_->bytesAvailable() == 0)
      return journeyFailedAnswer(QStringLiteral("the device ended without answering: ") + outputTail());
    if (deadline.hasExpired()) return journeyFailedAnswer(QStringLiteral("the device did not answer: ") + outputTail());
    process_->waitForReadyRead(1000);
  }
}

bool JourneyProcess::waitForOutput(int lines) {
  // Counted from the lines already pulled: with 7 seen and 3 asked for, it waits for 10. An answer
  // is only looked for here, not taken, so answerIfAny() can still return it.
  const int wanted = lines_ + lines;
  QDeadlineTimer deadline(kJourneyStepBoundMs);
  while (!deadline.hasExpired()) {
    pull();
    // The step ended before that many: its answer came.
    if (lines_ >= wanted || output_.indexOf(kJourneyAnswerMark, sentAt_) >= 0) return true;
    if (process_->state() != QProcess::Running) return false;
    process_->waitForReadyRead(1000);
  }
  return false;
}

QString JourneyProcess::kill() {
  process_->kill();  // SIGKILL
  if (!process_->waitForFinished(30000)) return QStringLiteral("the killed device did not end");
  return QString();
}

QString JourneyProcess::outputTail() const {
  return QString::fromUtf8(output_.right(2000));
}
