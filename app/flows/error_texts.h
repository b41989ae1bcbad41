#pragma once

// The one mapping from a caught exception to the words a screen shows; the workflows name their
// failures with it too, so a refusal reads the same wherever it is met. A screen never shows an
// exception's own text: a refusal of the business rules reads as its message, in the form the
// screen uses ("Invalid argument(s): …", "Bad state: …" or the message alone); a failure on the
// way (the network, the server, the disk, an unexpected error) reads as a plain sentence.

#include <QString>
#include <exception>

enum class ErrorForm {
  // The refusal's message alone ("Name is required").
  messageOnly,
  // The message behind its kind ("Invalid argument(s): Name is required", "Bad state: …").
  full,
};

namespace ErrorTexts {
inline const QString kSomethingWentWrong = QStringLiteral("Something went wrong. Please try again.");
inline const QString kNoConnection = QStringLiteral("Could not reach the server. Please check the connection and try again.");
inline const QString kUnableToSignIn = QStringLiteral("Unable to sign in. Please try again.");
}  // namespace ErrorTexts

QString userErrorText(const std::exception& error, ErrorForm form);
// A failed sign-in: the sign-in's own message (wrong credentials, the server's refusal), else
// "Unable to sign in. Please try again.".
QString signInErrorText(const std::exception& error);
