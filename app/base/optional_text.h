#pragma once

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QString>
#include <optional>
#include <type_traits>

// A text or none, as std::optional<QString> is, held in one pointer. Records carry several such
// texts that are mostly none or one of a handful of recurring values (who entered them, on which
// device); a std::optional<QString> takes 32 bytes of every record for each, this takes 8, and
// copies of one value (the ones a load shares through its TextPool) share one node.
//
// It reads like std::optional<QString>: has_value, *, ->, value_or, reset, comparison with a
// text, with none and with another optional text.
class OptionalText {
public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(QString text) : node_(new Node(std::move(text))) {}
  // From any other form of text a QString is made from ("…", QLatin1String …).
  template <class Text>
  requires(std::is_convertible_v<Text, QString> && !std::is_same_v<std::remove_cvref_t<Text>, QString> &&
           !std::is_same_v<std::remove_cvref_t<Text>, OptionalText>) OptionalText(Text&& text)
      : OptionalText(QString(std::forward<Text>(text))) {}
  OptionalText(const std::optional<QString>& text) {
    if (text) node_ = new Node(*text);
  }

  bool has_value() const { return bool(node_); }
  explicit operator bool() const { return has_value(); }
  // The text; only when there is one.
  const QString& operator*() const { return node_->text; }
  const QString* operator->() const { return &node_->text; }
  const QString& value() const {
    if (!node_) throw std::bad_optional_access();
    return node_->text;
  }
  QString value_or(const QString& fallback) const { return node_ ? node_->text : fallback; }
  void reset() { node_.reset(); }

  std::optional<QString> toOptional() const { return node_ ? std::optional<QString>(node_->text) : std::nullopt; }
  operator std::optional<QString>() const { return toOptional(); }

  friend bool operator==(const OptionalText& a, const OptionalText& b) {
    if (a.node_ == b.node_) return true;
    return a.node_ && b.node_ && a.node_->text == b.node_->text;
  }
  // With a text of any form a QString compares with ("…", QLatin1String, QStringView …).
  template <class Text>
  requires(!std::is_same_v<Text, OptionalText> && !std::is_same_v<Text, std::optional<QString>> &&
           !std::is_same_v<Text, std::nullopt_t>) friend bool
  operator==(const OptionalText& a, const Text& b) {
    return a.node_ && a.node_->text == b;
  }
  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.node_; }
  friend bool operator==(const OptionalText& a, const std::optional<QString>& b) { return b ? a == *b : !a.node_; }

private:
  struct Node : QSharedData {
    explicit Node(QString value) : text(std::move(value)) {}
    QString text;
  };
  QExplicitlySharedDataPointer<Node> node_;
};
