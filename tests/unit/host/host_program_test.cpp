// Runs the real `merovane` program as its own process. Each test installs a copy of the program
// in a temporary folder, with a test stand-in for the application library in its data folder
// (or none), so what the program hands over and how it ends can be watched from outside.

#include "unit/host/host_test_support.h"
#include "host_runner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// `None` leaves out the data folder itself, not just the library in it.
enum class Library { None, Reporting, WithoutEntryPoint };

// Any value other than `Reporting` gives the no-entry stub, `None` included, so install() tests
// for `None` before it asks for a path.
QString stubLibrary(Library library) {
  const QString folder = library == Library::Reporting ? QStringLiteral("app") : QStringLiteral("no-entry");
  return applicationLibraryPath(buildDirectory() + QStringLiteral("/tests/host-stub/") + folder);
}

// Owns the temporary folder, which is deleted together with this object. It therefore has to
// outlive every run of the program in it.
struct Installation {
  QTemporaryDir folder;
  QString program() const { return folder.filePath(QStringLiteral("merovane")); }
};

// A copy of the program, with `library` as data/<application library> beside it.
std::unique_ptr<Installation> install(Library library) {
  auto installation = std::make_unique<Installation>();
  // A failed copy is recorded with EXPECT, since ASSERT needs a function that returns void. The
  // test then goes on and fails in its later checks as well.
  EXPECT_TRUE(QFile::copy(buildDirectory() + QStringLiteral("/merovane"), installation->program()));
  if (library != Library::None) {
    // QFile::copy creates no folders, so the data folder has to exist before the library is copied
    // into it.
    QDir(installation->folder.path()).mkdir(QStringLiteral("data"));
    const QString target = applicationLibraryPath(installation->folder.filePath(QStringLiteral("data")));
    EXPECT_TRUE(QFile::copy(stubLibrary(library), target)) << stubLibrary(library).toStdString();
  }
  return installation;
}

// `exitCode` has a meaning only when `crashed` is false.
struct ProgramRun {
  int exitCode = -1;
  bool crashed = false;
  QByteArray output;
  QByteArray errors;
};

// Runs the program to its end and collects what it printed. The child inherits this process's
// environment, except that the offscreen platform lets its window come up without a display.
ProgramRun run(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(workingDirectory);
  process.start(program, arguments);
  ProgramRun result;
  // This is false after the time limit and also when the program could not start. The kill and the
  // second wait keep the QProcess from being destroyed while its child still runs; the exit state
  // is then read as usual, so callers get a result in either case.
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "the program did not end";
  }
  result.crashed = process.exitStatus() == QProcess::CrashExit;
  result.exitCode = process.exitCode();
  result.output = process.readAllStandardOutput();
  result.errors = process.readAllStandardError();
  return result;
}

// The value after "<key> " on the output line that starts with it.
QByteArray reported(const ProgramRun& run, const QByteArray& key) {
  // The first matching line wins, and the space in the match keeps a key from matching a longer
  // word. For "visible-at-entry 0" the key has 16 characters, so mid(17) gives "0". An empty
  // result can mean a missing line or an empty value.
  for (const QByteArray& line : run.output.split('\n')) {
    if (line.startsWith(key + ' ')) return line.mid(key.size() + 1);
  }
  return {};
}

// The stub writes its arguments as one JSON array on a single line, which keeps empty texts and
// texts with spaces apart. A missing line parses to an empty array and looks just like a run
// without arguments, so callers check the exit code too.
QStringList reportedArguments(const ProgramRun& run) {
  QStringList arguments;
  for (const QJsonValue& value : QJsonDocument::fromJson(reported(run, "arguments")).array()) {
    arguments << value.toString();
  }
  return arguments;
}

class HostProgramTest : public testing::Test {
protected:
  // A failed ASSERT here keeps the test body from running, so a missing build folder or an unbuilt
  // stub is reported once, at its cause.
  void SetUp() override {
    ASSERT_FALSE(buildDirectory().isEmpty()) << "MEROVANE_BUILD_DIR names the build folder";
    ASSERT_TRUE(QFileInfo::exists(stubLibrary(Library::Reporting)));
  }
  QTemporaryDir elsewhere;  // a working folder unrelated to the program's own
};

TEST_F(HostProgramTest, HandsOverExactlyTheArgumentsAfterTheProgramName) {
  const auto installation = install(Library::Reporting);
  // QApplication removes the options it knows, such as -style with its value, from the argument
  // list it is given. The last case therefore holds only if the host does not pass on what Qt has
  // left over.
  const std::pair<QStringList, const char*> cases[] = {
      {{QStringLiteral("one"), QStringLiteral("two")}, "one and two"},
      {{}, "none"},
      {{QStringLiteral("two words"), QStringLiteral(""), QStringLiteral("\u0627\u0631\u062f\u0648"),
        QStringLiteral("-style"), QStringLiteral("fusion")},
       "spaces, empty, Urdu and an option Qt also reads"},
  };
  for (const auto& [arguments, name] : cases) {
    const ProgramRun result = run(installation->program(), arguments, elsewhere.path());
    EXPECT_EQ(reportedArguments(result), arguments) << name << "\n" << result.output.toStdString();
    EXPECT_EQ(result.exitCode, 0) << name << "\n" << result.errors.toStdString();
  }
}

TEST_F(HostProgramTest, ShowsTheWindowAfterItsFirstFrameAndEndsWithZeroWhenItCloses) {
  const auto installation = install(Library::Reporting);
  const ProgramRun result = run(installation->program(), {}, elsewhere.path());
  EXPECT_FALSE(result.crashed);
  EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
  EXPECT_EQ(reported(result, "visible-at-entry"), "0") << "the window is hidden while the application builds it";
  const QByteArray shown = reported(result, "shown");
  EXPECT_TRUE(shown.startsWith("title=merovane ")) << shown.toStdString();
  // The stub counts the content's paint events up to the show event, and the number may be more
  // than one, so only a count of zero is ruled out. The check above has already made sure that the
  // line is there.
  EXPECT_FALSE(shown.contains("painted-before-show=0")) << "the first frame comes before showing";
  // The position is that of the window with its frame, while the size is that of the window
  // without it.
  EXPECT_TRUE(shown.contains(" frame=10,10 size=1280x720")) << shown.toStdString();
  EXPECT_FALSE(result.errors.contains(kCreateFailedMessage)) << result.errors.toStdString();
}

TEST_F(HostProgramTest, AnExceptionEscapingAnEventHandlerIsPrintedAndTheApplicationGoesOn) {
  const auto installation = install(Library::Reporting);
  const ProgramRun result = run(installation->program(), {QStringLiteral("--throw")}, elsewhere.path());
  EXPECT_FALSE(result.crashed) << result.errors.toStdString();
  EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
  const QList<QByteArray> errors = result.errors.split('\n');
  // The error lines are compared whole and in order. indexOf gives -1 when the message is absent,
  // and the two ASSERTs stop the test before the indexes below could leave the list.
  const qsizetype uncaught = errors.indexOf("UNCAUGHT PLUME ERROR: the stub's handler failed");
  ASSERT_GE(uncaught, 0) << result.errors.toStdString();
  ASSERT_LT(uncaught + 2, errors.size());
  EXPECT_EQ(errors[uncaught + 1], "STACK TRACE:");
  // 1000 is QEvent::User, the type of the first event that the stub posts to its failing handler.
  EXPECT_EQ(errors[uncaught + 2], "QObject \"failingHandler\" handling event type 1000");
  // Both events are queued before the stub's entry function returns, so this line appears only if
  // event handling continued after the exception.
  EXPECT_TRUE(result.output.contains("after-throw\n")) << "the next event is handled";
  EXPECT_TRUE(result.output.contains("shown title=")) << "and the window still comes up";
}

TEST_F(HostProgramTest, FailsWithMessageAndCodeOneWhenTheApplicationCannotBeCreated) {
  // In the last case the stub's entry function does run, but it returns false before it installs
  // its watcher. In all three cases the program must end by itself with the same message and code.
  const struct {
    Library library;
    QStringList arguments;
    const char* name;
  } cases[] = {
      {Library::None, {}, "no data folder"},
      {Library::WithoutEntryPoint, {}, "library without the entry point"},
      {Library::Reporting, {QStringLiteral("--refuse")}, "the application declines to start"},
  };
  for (const auto& c : cases) {
    const auto installation = install(c.library);
    const ProgramRun result = run(installation->program(), c.arguments, elsewhere.path());
    EXPECT_FALSE(result.crashed) << c.name;
    EXPECT_EQ(result.exitCode, 1) << c.name;
    // Splitting into lines makes this compare whole lines: other output may surround the message
    // but not share its line.
    EXPECT_TRUE(result.errors.split('\n').contains(kCreateFailedMessage))
        << c.name << ": " << result.errors.toStdString();
    EXPECT_TRUE(reported(result, "shown").isEmpty()) << c.name << ": no window is shown";
  }
}

TEST_F(HostProgramTest, FindsTheDataFolderBesideTheProgramNotInTheWorkingFolder) {
  // The working folder has a data folder whose library cannot start; the program's own one can.
  QDir(elsewhere.path()).mkdir(QStringLiteral("data"));
  QFile::copy(stubLibrary(Library::WithoutEntryPoint),
              applicationLibraryPath(elsewhere.filePath(QStringLiteral("data"))));
  const auto installation = install(Library::Reporting);
  const ProgramRun fromElsewhere = run(installation->program(), {QStringLiteral("x")}, elsewhere.path());
  // Had the library in the working folder been taken, the run would have ended with 1, as it does
  // for a library without the entry point.
  EXPECT_EQ(fromElsewhere.exitCode, 0) << fromElsewhere.errors.toStdString();
  EXPECT_EQ(reportedArguments(fromElsewhere), QStringList{QStringLiteral("x")});

  // And the other way round: a program without data fails even where the working folder has one.
  const auto bare = install(Library::None);
  QDir(elsewhere.path()).mkpath(QStringLiteral("data"));
  // QFile::copy does not overwrite, so the library without the entry point has to go first. If it
  // stayed, the run below would fail even if the program did look in the working folder, and the
  // check would prove nothing.
  QFile::remove(applicationLibraryPath(elsewhere.filePath(QStringLiteral("data"))));
  QFile::copy(stubLibrary(Library::Reporting), applicationLibraryPath(elsewhere.filePath(QStringLiteral("data"))));
  EXPECT_EQ(run(bare->program(), {}, elsewhere.path()).exitCode, 1);
}

}  // namespace
