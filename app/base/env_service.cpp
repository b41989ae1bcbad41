/*
 * Answers by reading the notifier back after setting it.
 */
#include "base/env_service.h"

AppEnv EnvService::loadForStartup() {
  env.setValue(AppEnv::app);
  return env.value();
}
