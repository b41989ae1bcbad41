/*
 * Describes the logout question as data: `offline` changes only the text, and a dismissal gives
 * the same false as Cancel.
 */
#include "ui/kit/logout_question.h"

#include "ui/kit/home_texts.h"

DialogDescription logoutQuestion(bool offline) {
  return {.title = HomeTexts::kLogOut,
          .text = offline ? HomeTexts::kLogoutOffline : HomeTexts::kLogoutCloud,
          .icon = DialogIcon::Warning,
          .actions = {{HomeTexts::kCancel, false, DialogActionRole::Plain},
                      {HomeTexts::kLogOut, true, DialogActionRole::Primary}},
          .dismissible = true,
          .dismissResult = false};
}
