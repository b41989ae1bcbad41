#pragma once

#include "ui/kit/theme_styles.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstddef>

// A table of named looks for one kind of widget: one entry per value of a role enum, in the
// enum's order, so a role is found by its number. A widget names its role in a property and the
// application's sheet, built from the table, gives it the look.
template <class Role, class Look>
struct LookRoleEntry {
  Role role;
  const char* name;
  Look look;
};

// Every role once, in the order of the enum, `last` the enum's last value.
template <class Role, class Look, std::size_t N>
constexpr bool lookRolesInEnumOrder(const std::array<LookRoleEntry<Role, Look>, N>& table, Role last) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(table[i].role) != i) return false;
  }
  return static_cast<std::size_t>(last) + 1 == N;
}

template <class Role, class Look, std::size_t N>
const LookRoleEntry<Role, Look>& lookRoleEntryOf(const std::array<LookRoleEntry<Role, Look>, N>& table, Role role) {
  return table.at(static_cast<std::size_t>(role));
}

// The selector of the role's rule: the widget's type with its role property.
inline QString lookRoleSelector(const char* type, const char* property, const char* name) {
  return QStringLiteral("%1[%2=\"%3\"]").arg(QLatin1String(type), QLatin1String(property), QLatin1String(name));
}

// The rules of every role of the table, `rulesOf` giving one entry's.
template <class Role, class Look, std::size_t N, class RulesOf>
QString lookRoleRules(const std::array<LookRoleEntry<Role, Look>, N>& table, RulesOf rulesOf) {
  QString rules;
  for (const LookRoleEntry<Role, Look>& entry : table) rules += rulesOf(entry);
  return rules;
}

// Names the role on the widget; a widget already shown takes a changed role at once.
template <class Role, class Look, std::size_t N>
void setLookRole(QWidget* widget, const char* property, const std::array<LookRoleEntry<Role, Look>, N>& table,
                 Role role) {
  ThemeStyle::setLookProperty(widget, property, QString::fromLatin1(lookRoleEntryOf(table, role).name));
}
