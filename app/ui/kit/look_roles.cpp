/*
 * Joins the rules of fields, chips and bars, in that order, into one text.
 */
#include "ui/kit/look_roles.h"

#include "ui/kit/bar_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/field_roles.h"

namespace LookRoles {

QString sheetRules() { return FieldRoles::sheetRules() + ChipRoles::sheetRules() + BarRoles::sheetRules(); }

}  // namespace LookRoles
