// A journey's device: runs only as the child of a journey (journey_process.h), which names its
// data folder and backend in the environment.

#include "journey_device.h"
#include "journey_session_steps.h"
#include "owner_day_books.h"
#include "owner_day_sales.h"
#include "owner_day_purchases.h"
#include "staff_steps.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

JourneySteps everyJourneyStep() {
  JourneySteps steps = journeySessionSteps();
  steps.insert(ownerDayPurchaseSteps());
  steps.insert(ownerDaySaleSteps());
  steps.insert(ownerDayBookSteps());
  steps.insert(staffAccessSteps());
  steps.insert(staffSaleSteps());
  return steps;
}

TEST(JourneyDevice, RunsTheStepsItIsSent) {
  const QJsonObject settings = QJsonDocument::fromJson(qgetenv(kJourneyDeviceVariable)).object();
  if (settings.isEmpty()) GTEST_SKIP() << "runs only as a journey's device";
  runJourneyDevice(JourneyDeviceSettings::fromJson(settings), everyJourneyStep());
}

}  // namespace
