#include "base/env_service.h"

EnvService& EnvService::instance() {
  static EnvService service;
  return service;
}

AppEnv EnvService::loadForStartup() {
  env.setValue(AppEnv::app);
  return env.value();
}
