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

  // Starts the device of the journey; it shows the home page once this returns.
  void startDevice(const QString& journey) {
    device_ = std::make_unique<JourneyProcess>(JourneyDeviceSettings{.folder = folder_.path(),
                                                                     .backendUrl = backend().url,
                                                                     .anonKey = QString::fromUtf8(backend().anonKey),
                                                                     .journey = journey});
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

  QTemporaryDir folder_;
  const QString email_ = uniqueEmail();
  std::unique_ptr<JourneyProcess> device_;
  int pictures_ = 0;
};
