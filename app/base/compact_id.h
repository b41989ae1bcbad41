#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

// An id text kept inside the record that holds it. Some records carry an id of their own in
// every row (the stock-out movement of each sale line's allocation); as a QString such an id
// costs 24 bytes in the record and a heap block of about a hundred more, and a large shop holds
// hundreds of thousands of them. Here it takes 24 bytes and no heap block: a uuid in its usual
// text form (36 characters, hex digits all lower or all upper case) is kept as its 16 bytes, any
// other ASCII id of up to 22 characters as its characters; a longer or non-ASCII text is kept in a
// QString of its own. It reads as the QString it stands for wherever one is wanted.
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

  // The id of well-formed UTF-8 bytes; a uuid or a short ASCII one is taken without making a
  // QString.
  static CompactId fromUtf8(QByteArrayView utf8);

  QString toString() const;
  operator QString() const { return toString(); }
  QString trimmed() const { return toString().trimmed(); }
  bool isEmpty() const { return kind_ == 0; }
  qsizetype size() const;
  void clear();

  friend bool operator==(const CompactId& a, const CompactId& b);
  friend bool operator==(const CompactId& a, const QString& b);
  friend bool operator==(const CompactId& a, const char* b) { return a == QString::fromUtf8(b); }

private:
  static constexpr std::size_t kInline = 23;
  // kind_ up to kInlineLength is the length of an id kept as its characters.
  static constexpr std::uint8_t kInlineLength = 22;
  static constexpr std::uint8_t kLowerUuid = 0xFD;
  static constexpr std::uint8_t kUpperUuid = 0xFE;
  static constexpr std::uint8_t kHeld = 0xFF;

  // Takes the text's characters (each below 0x80) through `at`, when the id can be kept in place.
  template <class CharAt>
  bool keepInPlace(qsizetype size, CharAt at);
  bool isHeld() const { return kind_ == kHeld; }
  bool isUuid() const { return kind_ == kLowerUuid || kind_ == kUpperUuid; }
  QString* held() const;
  void release();

  // The characters, the uuid's 16 bytes or the held QString's address.
  alignas(QString*) char bytes_[kInline] = {};
  std::uint8_t kind_ = 0;
};
