#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

// An id text kept inside the record that holds it. Some records carry an id of their own in
// every row (the stock-out movement of each sale line's allocation); as a QString such an id
// costs 24 bytes in the record and a heap block of about a hundred more, and a large shop holds
// hundreds of thousands of them. An ASCII id of up to 39 characters (a uuid has 36) is kept here
// as its bytes, in 40 bytes and no heap block; a longer or non-ASCII text is kept in a QString of
// its own. It reads as the QString it stands for wherever one is wanted.
class CompactId {
public:
  CompactId() = default;
  CompactId(const QString& text);
  CompactId(const char* text) : CompactId(QString::fromUtf8(text)) {}
  CompactId(const CompactId& other);
  CompactId(CompactId&& other) noexcept;
  CompactId& operator=(const CompactId& other);
  CompactId& operator=(CompactId&& other) noexcept;
  ~CompactId();

  // The id of well-formed UTF-8 bytes; a short ASCII one is taken without making a QString.
  static CompactId fromUtf8(QByteArrayView utf8);

  QString toString() const;
  operator QString() const { return toString(); }
  bool isEmpty() const { return size_ == 0; }
  qsizetype size() const;
  void clear();

  friend bool operator==(const CompactId& a, const CompactId& b);
  friend bool operator==(const CompactId& a, const QString& b);
  friend bool operator==(const CompactId& a, const char* b) { return a == QString::fromUtf8(b); }

private:
  static constexpr std::size_t kInline = 39;
  // size_ when the text is kept in held_.
  static constexpr std::uint8_t kHeld = 0xFF;

  bool isHeld() const { return size_ == kHeld; }
  void release();

  union {
    char chars_[kInline] = {};
    QString* held_;
  };
  std::uint8_t size_ = 0;
};
