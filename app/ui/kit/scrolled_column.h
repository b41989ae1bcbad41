#pragma once

// The scrolling body of a page of cards (the settings page, the access pages): a column with the
// page's side margins in a frameless scroll area that takes the rest of the page.

class QVBoxLayout;

// Adds the scroll area to `pageLayout` (of a widget) and answers its column; the column's
// widget (parentWidget()) is the parent for what goes in it.
QVBoxLayout* addScrolledColumn(QVBoxLayout* pageLayout, int topMargin, int spacing);
