#pragma once

#include <QString>

// The screens' own rules for the application's sheet, each put under the part of its screen that
// it styles. The theme sets them with its own (Theme::apply).
namespace ScreenRules {
QString all();
}
