#pragma once

#include "ui/kit/theme_styles.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

// A table of named looks for one kind of widget: one entry per value of a role enum, in the
// enum's order, so a role is found by its number. A widget names its role in a property and the
// application's sheet, built from the table, gives it the look. Each kind's file holds only its
// table and how one look is written as rules.
template <class Role, class Look>
struct LookRoleEntry {
  Role role;
  const char* name;
  Look look;
};

template <class Role, class Look, std::size_t N>
class LookRoleTable {
public:
  using Entry = LookRoleEntry<Role, Look>;

  // `property` is the widget property the rules select by, `last` the enum's last value: a table
  // that misses a role or lists one out of the enum's order does not compile.
  consteval LookRoleTable(const char* property, std::array<LookRoleEntry<Role, Look>, N> entries, Role last)
      : property_(property), entries_(entries) {
    if (static_cast<std::size_t>(last) + 1 != N) throw "every role of the enum once";
    for (std::size_t i = 0; i < N; ++i) {
      if (static_cast<std::size_t>(entries_[i].role) != i) throw "the roles in the order of the enum";
    }
  }

  const Entry& entryOf(Role role) const { return entries_.at(static_cast<std::size_t>(role)); }
  const Look& lookOf(Role role) const { return entryOf(role).look; }

  // The selector of an entry's rule: the widget's type with its role property.
  QString selector(const char* type, const Entry& entry) const {
    return QStringLiteral("%1[%2=\"%3\"]")
        .arg(QLatin1String(type), QLatin1String(property_), QLatin1String(entry.name));
  }

  // The rules of every role, `rulesOf(entry)` giving one role's.
  template <class RulesOf>
  QString rules(RulesOf rulesOf) const {
    QString rules;
    for (const Entry& entry : entries_) rules += rulesOf(entry);
    return rules;
  }
  // The same where every role selects one widget type: `rulesOf(selector, look)`.
  template <class RulesOf>
  QString rules(const char* type, RulesOf rulesOf) const {
    return rules([&](const Entry& entry) { return rulesOf(selector(type, entry), entry.look); });
  }

  // Names the role on the widget; a widget already shown takes a changed role at once.
  void set(QWidget* widget, Role role) const {
    ThemeStyle::setLookProperty(widget, property_, QString::fromLatin1(entryOf(role).name));
  }

private:
  const char* property_;
  std::array<Entry, N> entries_;
};
