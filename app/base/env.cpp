/*
 * Picks one of two fixed texts; whatever is not `app` reads as test.
 */
#include "base/env.h"

QString toString(AppEnv env) {
  return env == AppEnv::app ? QStringLiteral("AppEnv.app") : QStringLiteral("AppEnv.test");
}
