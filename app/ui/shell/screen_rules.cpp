/*
 * Joins the style rules of the title bar, form, sale, purchase and stamp parts into one string.
 */
#include "ui/shell/screen_rules.h"

#include "ui/kit/form_page_parts.h"
#include "ui/kit/page_title_bar.h"
#include "ui/purchases/purchase_row_card.h"
#include "ui/purchases/purchase_sheet_page.h"
#include "ui/sales/sale_card.h"
#include "ui/sales/sale_form_header.h"
#include "ui/sales/sale_form_page.h"
#include "ui/sales/sale_row_editor.h"
#include "ui/stamp/stamp_designer_form.h"

// Of two equally specific Qt style rules the later one wins, so this order matters wherever
// selectors overlap.
QString ScreenRules::all() {
  return PageTitleBar::sheetRules() + FormPageParts::sheetRules() + SaleFormPage::sheetRules() +
         SaleFormHeader::sheetRules() + SaleCard::sheetRules() + SaleRowEditor::sheetRules() +
         PurchaseSheetPage::sheetRules() + PurchaseRowCard::sheetRules() + StampDesignerForm::sheetRules();
}
