#pragma once

// A journey against the shared local backend: an owner account made through the backend's sign-up,
// as a new owner makes it, and the journey's device process (journey_process.h) on a data folder of
// its own. `step` runs one step with its storyboard picture (<build>/storyboards/<journey>/NN-step).

#include "backend/remote/backend_test_support.h"
#include "journey_checks.h"
#include "journey_process.h"

class JourneyTest : public BackendClientTest {
protected:
  static inline const QString kPassword = QStringLiteral("journey-pass-word");

  void SetUp() override {
    BackendClientTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    std::unique_ptr<BackendClient> client = newClient(QStringLiteral("sign-up"));
    runTask(client->auth().signUp(email_, kPassword));
  }

  // A device of the journey on `folder`, against the shared backend.
  JourneyDeviceSettings deviceSettings(const QString& folder, const QString& journey) const {
    return {.folder = folder,
            .backendUrl = backend().url,
            .anonKey = QString::fromUtf8(backend().anonKey),
            .journey = journey};
  }

  // Starts the device of the journey; it shows the home page once this returns.
  void startDevice(const QString& journey) { startDevice(deviceSettings(folder_.path(), journey)); }
  void startDevice(const JourneyDeviceSettings& settings) {
    device_ = std::make_unique<JourneyProcess>(settings);
    ASSERT_EQ(device_->start().toStdString(), "");
  }

  QJsonObject signIn() const {
    return {{QStringLiteral("step"), QStringLiteral("signIn")},
            {QStringLiteral("email"), email_},
            {QStringLiteral("password"), kPassword}};
  }

  // Runs the step with its picture; answers its figures (the test fails when the step did).
  QJsonObject step(QJsonObject fields) { return stepOn(*device_, std::move(fields)); }
  // The same on another device of the journey; its pictures join the same storyboard.
  QJsonObject stepOn(JourneyProcess& device, QJsonObject fields) {
    const QJsonObject answer = answerOn(device, std::move(fields));
    EXPECT_TRUE(journeyDone(answer));
    return answer.value(QStringLiteral("figures")).toObject();
  }
  // The step's whole answer, for a step that answers more than its figures.
  QJsonObject answerOn(JourneyProcess& device, QJsonObject fields) {
    const QString name = fields.value(QStringLiteral("step")).toString();
    fields.insert(QStringLiteral("picture"), QStringLiteral("%1-%2").arg(++pictures_, 2, 10, QLatin1Char('0')).arg(name));
    return device.run(fields);
  }

  // The owner's live rows of the backend's `table`, with the columns named, read as the owner.
  QJsonArray backendRows(const QString& table, const QString& columns) {
    if (!backendClient_) {
      backendClient_ = newClient(QStringLiteral("check"));
      const AuthResponse owner = runTask(backendClient_->auth().signInWithPassword(email_, kPassword));
      if (owner.user) ownerUid_ = owner.user->id;
    }
    EXPECT_FALSE(ownerUid_.isEmpty()) << "the owner could not sign in to read the backend";
    return runTask(backendClient_->from(table).eq("owner_uid", ownerUid_).eq("deleted", false).select(columns));
  }

  QTemporaryDir folder_;
  const QString email_ = uniqueEmail();
  std::unique_ptr<JourneyProcess> device_;
  int pictures_ = 0;

private:
  std::unique_ptr<BackendClient> backendClient_;
  QString ownerUid_;
};
