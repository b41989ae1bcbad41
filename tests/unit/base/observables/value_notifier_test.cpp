// ValueNotifier: notifies only when the value differs.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <vector>

#include "base/value_notifier.h"

TEST(ValueNotifier, NotifiesOnlyWhenTheValueChanges) {
  ValueNotifier<QString> appName(QStringLiteral("Merovane"));
  QObject screen;
  std::vector<QString> seen;
  // The listener gets no argument and reads value() itself, so seen also shows that the new value
  // is stored before listeners run.
  appName.addListener(&screen, [&] { seen.push_back(appName.value()); });

  appName.setValue(QStringLiteral("Merovane"));  // same value: silent
  EXPECT_TRUE(seen.empty());
  appName.setValue(QStringLiteral("Shop"));
  appName.setValue(QStringLiteral("Shop"));
  appName.setValue(QStringLiteral(""));
  // Qt compares a null and an empty QString as equal, so QString() matches the empty text set
  // above.
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Shop"), QString()}));
  EXPECT_EQ(appName.value(), QString());
}

TEST(ValueNotifier, ActsAsAChangeCounter) {
  ValueNotifier<int> salesVersion;
  EXPECT_EQ(salesVersion.value(), 0);
  int refreshes = 0;
  QObject screen;
  salesVersion.addListener(&screen, [&] { ++refreshes; });
  for (int i = 0; i < 3; ++i) salesVersion.setValue(salesVersion.value() + 1);
  EXPECT_EQ(salesVersion.value(), 3);
  EXPECT_EQ(refreshes, 3);
}

TEST(ValueNotifier, AListenerSeesTheNewValueAndMaySetAnother) {
  ValueNotifier<bool> flag(false);
  std::vector<bool> seen;
  // Setting true records true, then the nested setValue(false) runs this listener again and
  // records false. The condition on the next line ends the recursion there, since false sets
  // nothing further.
  flag.addListener(nullptr, [&] {
    seen.push_back(flag.value());
    if (flag.value()) flag.setValue(false);  // a nested change notifies in its own round
  });
  flag.setValue(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(flag.value());
}
