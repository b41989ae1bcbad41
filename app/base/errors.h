#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// An error that carries a user-facing message. Screens catch it and show `message()`
// (often after a prefix such as "Failed to save: "); `toString()` is the form used when
// the error is embedded in another message.
class AppError : public std::exception {
public:
  explicit AppError(QString message) : AppError(message, message) {}

  const QString& message() const { return message_; }
  const QString& toString() const { return text_; }
  const char* what() const noexcept override { return utf8_.constData(); }

protected:
  AppError(QString message, QString text)
      : message_(std::move(message)), text_(std::move(text)), utf8_(text_.toUtf8()) {}

private:
  QString message_;
  QString text_;
  QByteArray utf8_;
};

// An operation whose precondition or state does not hold. Its text form is
// "Bad state: " followed by the message.
class StateError : public AppError {
public:
  explicit StateError(const QString& message) : AppError(message, QStringLiteral("Bad state: ") + message) {}
};

// The text of any caught exception, for messages such as "Failed to save: " + text.
inline QString errorText(const std::exception& error) {
  if (auto* app = dynamic_cast<const AppError*>(&error)) return app->toString();
  return QString::fromUtf8(error.what());
}
