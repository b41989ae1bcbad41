#pragma once

#include <QString>

// The rules of the looks named by role on chips, fields and bars (chip_roles.h, field_roles.h,
// bar_roles.h), for the application's sheet after the theme's own rules.
namespace LookRoles {
QString sheetRules();
}  // namespace LookRoles
