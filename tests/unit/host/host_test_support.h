#pragma once

#include <QString>
#include <QtGlobal>

// The build folder the tests run from (CTest names it; the host stubs and programs live there).
inline QString buildDirectory() { return qEnvironmentVariable("MEROVANE_BUILD_DIR"); }
