/*
 * Awaits a task and turns a std::exception into its user text; other exception types still
 * propagate.
 */
#include "ui/kit/autosaving_sheet.h"

#include "flows/error_texts.h"

Task<std::optional<QString>> failureTextOf(Task<> work) {
  std::optional<QString> failure;
  try {
    co_await std::move(work);
  } catch (const std::exception& error) {
    failure = userErrorText(error, ErrorForm::messageOnly);
  }
  co_return failure;
}
