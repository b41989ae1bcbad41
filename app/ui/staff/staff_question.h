#pragma once

// A yes-or-no question of the staff screens: `no` answers false, `yes` true, and closing the
// dialog any other way counts as no.

#include "ui/kit/dialog_description.h"

inline DialogDescription staffQuestion(const QString& title, const QString& text, DialogIcon icon, const QString& no,
                                       const QString& yes, DialogActionRole yesRole) {
  return {.title = title,
          .text = text,
          .icon = icon,
          .actions = {{no, false}, {yes, true, yesRole}},
          .dismissResult = false};
}
