#pragma once

// What one card of a record list shows, as plain data: the page turns each record into a card,
// the list model keeps the cards by record id, and the card delegate paints them. Nothing here
// knows which kind of record it shows, so customers, parties or sales use the same cards.

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// A line of text with its own colour (none: the palette's) and weight, after a small icon when
// it has one. A text that goes on the same line continues the line of the text before it.
struct CardText {
  QString text{};
  QColor colour{};
  bool bold = false;
  QIcon icon{};
  bool sameLine = false;
  bool operator==(const CardText& other) const {
    return text == other.text && colour == other.colour && bold == other.bold && sameLine == other.sameLine &&
           icon.cacheKey() == other.icon.cacheKey();
  }
};

// A small rounded label such as "Pending edit", after a small icon when it has one; without a
// background and border it is plain text.
struct CardBadge {
  QString text{};
  QColor foreground{};
  QColor background{};
  QColor border{};
  QIcon icon{};
  bool operator==(const CardBadge& other) const {
    return text == other.text && foreground == other.foreground && background == other.background &&
           border == other.border && icon.cacheKey() == other.icon.cacheKey();
  }
};

// A button at the card's end: `name` is what the page is told when it is pressed, `tip` its
// tooltip and accessible name. A disabled action is drawn faded and takes no press.
struct CardAction {
  QString name{};
  QIcon icon{};
  QString tip{};
  bool enabled = true;
  // A key that presses the action while the card is the list's current one (0: none).
  int key = 0;
  // In a card's menu: a divider above the entry.
  bool dividerBefore = false;
  // A wide button across the card's foot, below a divider, showing its icon and `tip` in white on
  // `fill`, in place of an icon button at the card's end.
  bool foot = false;
  QColor fill{};
};

// The name of the button that opens a card's menu (RecordCard::menu).
inline const QString kCardMenuAction = QStringLiteral("menu");

struct RecordCard {
  // The record's id: the card's identity in the list.
  QString id{};
  // The leading icon, drawn in a circle of `iconBackground` (none: no circle).
  QIcon icon{};
  QColor iconBackground{};
  // Letters in the leading circle in place of an icon, such as a person's initials.
  CardText initials{};
  QString title{};
  QList<CardText> lines{};
  // Small labels in a row under the lines, such as a month's day counts.
  QList<CardBadge> chips{};
  // The figure at the card's end.
  CardText amount{};
  // The card's background (none: the palette's base colour).
  std::optional<QColor> tint{};
  QList<CardBadge> badges{};
  // A box across the card's foot, below a divider, where a foot action would be (a state that
  // has replaced the action, such as "Marked").
  std::optional<CardBadge> footBadge{};
  QList<CardAction> actions{};
  // Entries of a menu that the card's kCardMenuAction button opens (its tip the entry's text); a
  // chosen entry is pressed as an action of that name. Empty: no menu.
  QList<CardAction> menu{};
  // The action a click on the card's body and Enter (with no action chosen by the arrow keys)
  // press, such as opening the record; empty: Enter presses the first action, a click none. It
  // need not be one of the card's buttons: a card that opens on a click needs no button for it.
  QString primaryAction{};
  // What a search matches, lower-cased.
  QStringList searchKeys{};
  // What a sorting list orders by.
  QVariant sortKey{};
};

// Whether two cards show the same: a card that is the same is not repainted.
bool sameCard(const RecordCard& a, const RecordCard& b);
