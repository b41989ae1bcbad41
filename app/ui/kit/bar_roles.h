#pragma once

#include <QString>

class QWidget;

// Lines and bars by what they are: the dividing lines between parts, the bars across a page's
// head or foot, and progress bars. Each role is one look taken from the theme's tokens; a widget
// names its role and the application's sheet gives it the look.
enum class BarRole {
  // A line (a QFrame) between the parts of a card or a dialog.
  divider,
  // A lighter line between the rows of a list, drawn as a thin filled frame.
  lightDivider,
  // A white bar with its line along its foot (a page's head) or its top (a page's foot).
  headBar,
  footBar,
  // The accent bar across a document preview.
  previewBar,
  // Progress bars: an update's download, the home bar's busy line, a font's download.
  updateProgress,
  busyProgress,
  downloadProgress,
};

namespace BarRoles {
// One rule per role, for the application's sheet.
QString sheetRules();
}  // namespace BarRoles

// Gives the widget the look of `role`.
void setBarRole(QWidget* widget, BarRole role);
