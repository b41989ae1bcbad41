/*
 * Sorts a refusal message into one of a fixed set of allowed reasons by searching its text for
 * known phrases. The patterns sit in one ordered list that is built once, and the lookup walks it
 * until one matches. An empty answer means that no pattern matched, so a reworded message
 * elsewhere needs its pattern changed here too.
 */
#include "soak_refusals.h"

#include <QList>
#include <QRegularExpression>

namespace {

// `matches` is searched for anywhere in the message, so text before or after the phrase does no
// harm.
struct SoakRefusalReason {
  QString reason;
  QRegularExpression matches;
};

// Built once, so the patterns are not set up again for every message. The "record in use" pattern
// takes only letters and spaces between "has" and the full stop: "has linked sales. Delete the
// sales first" matches, while "has 3 sales. Delete the sales first" does not.
const QList<SoakRefusalReason>& soakRefusalReasons() {
  static const QList<SoakRefusalReason> reasons{
      {QStringLiteral("permission"),
       QRegularExpression(QStringLiteral("permission denied|permission_denied|no longer have permission|"
                                         "restricted to the tenant owner|only the owner or an admin"),
                          QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("not the user's own record"),
       QRegularExpression(QStringLiteral("records you created|belongs to another user"),
                          QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("record in use"), QRegularExpression(QStringLiteral("has [a-z ]+\\. Delete the [a-z ]+ first"),
                                                           QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("stock already sold"), QRegularExpression(QStringLiteral("items already sold"),
                                                                QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("review rule"),
       QRegularExpression(QStringLiteral("pending deletion|awaiting review|pre-edit snapshot has not synced"),
                          QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("final sale"), QRegularExpression(QStringLiteral("already final and cannot be edited"),
                                                        QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("closed month"),
       QRegularExpression(QStringLiteral("locked and cannot be modified|month is closed|month_closed"),
                          QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("short of stock"),
       QRegularExpression(QStringLiteral("insufficient stock|insufficient_stock|could not reduce FIFO batches"),
                          QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("attendance date rule"),
       QRegularExpression(QStringLiteral("attendance already marked|beyond the grace period|joined on|join date"),
                          QRegularExpression::CaseInsensitiveOption)},
      {QStringLiteral("name already taken"),
       QRegularExpression(QStringLiteral("already exists"), QRegularExpression::CaseInsensitiveOption)},
  };
  return reasons;
}

}  // namespace

QString soakAllowedRefusal(const QString& message) {
  // The first match wins, so the list order decides for a message that fits two reasons:
  // "permission denied: belongs to another user" answers "permission".
  for (const SoakRefusalReason& reason : soakRefusalReasons())
    if (reason.matches.match(message).hasMatch()) return reason.reason;
  return QString();
}
