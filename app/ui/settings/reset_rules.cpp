/*
 * Turns the session mode and a reset's result into user texts, with no state of its own.
 */
#include "ui/settings/reset_rules.h"

#include "ui/kit/theme_colors.h"
#include "ui/settings/reset_texts.h"

#include <QStringList>

namespace ResetRules {

QString questionText(bool offlineMode) {
  QStringList lines{offlineMode ? ResetTexts::kQuestionLocal : ResetTexts::kQuestionCloud};
  lines << ResetTexts::kQuestionLines;
  if (!offlineMode) lines << ResetTexts::kQuestionCloudLine;
  // The empty string becomes a blank line that sets the warning apart once the lines are joined.
  lines << QString() << ResetTexts::kCannotUndo;
  return lines.join(QLatin1Char('\n'));
}

SnackBarMessage doneMessage(const ResetAllDataResult& result) {
  // Starts as the local-only message of 5 seconds. A completed cloud reset is checked first and
  // wins over a pending one, which changes the text but keeps the 5 seconds.
  SnackBarMessage message{.text = ResetTexts::kDoneLocal, .background = QColor::fromRgb(theme_colors::kSuccessFill)};
  message.duration = std::chrono::seconds(5);
  if (result.cloudReset) {
    message.text = ResetTexts::kDoneCloud;
    message.duration = std::chrono::seconds(3);
  } else if (result.pendingCloudReset) {
    message.text = ResetTexts::kDonePending;
  }
  return message;
}

}  // namespace ResetRules
