#include "ui/shell/screen_rules.h"

#include "ui/sales/sale_card.h"
#include "ui/sales/sale_row_editor.h"

QString ScreenRules::all() { return SaleCard::sheetRules() + SaleRowEditor::sheetRules(); }
