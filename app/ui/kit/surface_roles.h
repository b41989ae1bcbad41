#pragma once

#include <QString>

class QWidget;

// The backgrounds of panels, cards and bands by what they are: each role is one fill, with its
// border and corner radius, taken from the theme's tokens. A widget names its role and the
// application's sheet paints it, so no panel carries a sheet of its own and the rule reaches the
// widget alone, never its children.
enum class SurfaceRole {
  // Plain white behind a dialog or a sheet.
  plain,
  // The page's grey behind a page, its bar and its scrolled content.
  page,
  // Nothing: the panel under it shows.
  clear,
  // A white card with its divider-coloured border, the usual card of a page.
  card,
  // A white card without a border, standing on a dark or tinted ground.
  floatingCard,
  // A grey inset inside a card (the amounts of a salary).
  inset,
  // The grey box of a period picker.
  periodBox,
  // A drop-down list under a field.
  menu,
  // The tinted panel of the access control page.
  accentPanel,
  // The tinted card of the expense link picker.
  infoCard,
  // The panel of an update's notes.
  notesPanel,
  // A failure's box.
  errorPanel,
  // A warning before something is destroyed: the card and the smaller box inside a dialog.
  dangerCard,
  dangerBox,
  // The update dialog's header: the accent running diagonally into a deeper blue.
  headerGradient,
  // Bands across the top of a screen.
  warningBand,
  raisedBand,
  // What covers the screen: the lock's ground and the dimming under a floating card.
  lockGround,
  scrim,
};

namespace SurfaceRoles {
// One rule per role, for the application's sheet (Theme::styleSheet).
QString sheetRules();
}  // namespace SurfaceRoles

// Gives the widget the background of `role` (it also makes the widget paint a styled background).
void setSurfaceRole(QWidget* widget, SurfaceRole role);
