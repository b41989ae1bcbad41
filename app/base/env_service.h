#pragma once

#include "base/env.h"
#include "base/value_notifier.h"

// Tells the application which environment it runs in. It reads nothing from outside: start-up
// sets it to `app`; `env` is observable for the title that marks the `test` environment.
class EnvService {
public:
  ValueNotifier<AppEnv> env{AppEnv::app};

  // Sets `env` to `app` and answers it.
  AppEnv loadForStartup();
};
