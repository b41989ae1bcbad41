#pragma once

#include <QString>

// The environment the application runs in.
enum class AppEnv { app, test };

// "AppEnv." followed by the value's name.
QString toString(AppEnv env);
