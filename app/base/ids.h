#pragma once

#include <QString>

// A new random UUID version 4 in lower-case 8-4-4-4-12 text form, from the system's secure
// random source.
QString newId();
