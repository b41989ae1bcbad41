#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The base of every error the application raises, so that one catch sees every failure. It
// carries a user-facing message. Screens catch it and show `message()`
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

// An argument that an operation refuses. Its text form is "Invalid argument(s): " followed by the
// message.
class ArgumentError : public AppError {
public:
  explicit ArgumentError(const QString& message)
      : AppError(message, QStringLiteral("Invalid argument(s): ") + message) {}
};

// A failure of the local database (cannot open, not ours, damaged, disk full, refused write …).
// Its message names what failed and why; `sqliteCode()` is SQLite's (extended) result code.
class StoreError : public AppError {
public:
  StoreError(const QString& message, int code) : AppError(message), code_(code) {}
  int sqliteCode() const { return code_; }

private:
  int code_;
};

// The text of any caught exception, for messages such as "Failed to save: " + text.
inline QString errorText(const std::exception& error) {
  if (auto* app = dynamic_cast<const AppError*>(&error)) return app->toString();
  return QString::fromUtf8(error.what());
}
