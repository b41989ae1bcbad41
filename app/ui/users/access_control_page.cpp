/*
 * Builds a scrolling page that leads to the user management screens and explains access control
 * below them. For each listed entry whose route exists, it makes an open card and a locked card
 * and gives both to a permission gate tied to the right to manage users. A click on the open card
 * goes through the access routes with the page's navigator. The entries and explanations come from
 * the text tables, so a new row there needs no new layout code here.
 */
#include "ui/users/access_control_page.h"

#include "access/permission_keys.h"
#include "ui/access/permission_gate.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/keyboard_rules.h"
#include "ui/kit/module_routes.h"
#include "ui/kit/page_title_bar.h"
#include "ui/kit/scrolled_column.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/kit/theme_styles.h"
#include "ui/users/access_control_texts.h"
#include "ui/users/access_entry_card.h"
#include "ui/users/users_texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pixmap is requested for the parent's device pixel ratio so that the icon stays sharp on
// scaled displays, while the label's fixed size stays in logical pixels.
QLabel* accessIconLabel(const QString& icon, QRgb colour, int size, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(Icons::icon(icon, QColor::fromRgb(colour), size).pixmap(QSize(size, size), parent->devicePixelRatioF()));
  label->setFixedSize(size, size);
  return label;
}

QLabel* accessWrappedText(const QString& text, TextRole role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  setTextRole(label, role);
  return label;
}

// The margins indent the title on the left and set it apart from the block above; nothing is added
// on the right or below.
QLabel* accessSectionTitle(const QString& text, QWidget* parent) {
  QLabel* title = accessWrappedText(text, TextRole::sectionHeading, parent);
  title->setContentsMargins(theme_metrics::kSpaceSmall, theme_metrics::kSpaceMedium, 0, 0);
  return title;
}

}  // namespace

AccessControlPage::AccessControlPage(UsersPageServices services, QWidget* parent) : Page(parent), s_(services) {
  setObjectName(QStringLiteral("accessControlPage"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleBar_ = new PageTitleBar(UsersTexts::kAccessControl, {.back = true}, this);
  layout->addWidget(titleBar_);

  QVBoxLayout* column = addScrolledColumn(layout, theme_metrics::kSpaceXLarge, theme_metrics::kSpaceLarge);
  // The widget that carries the scrolled column; section titles and gates are parented to it so
  // that they scroll with the content.
  QWidget* body = column->parentWidget();
  column->addWidget(header());
  column->addWidget(accessSectionTitle(UsersTexts::kUserManagementSection, body));
  for (const AccessControlTexts::Entry& entry : AccessControlTexts::entries()) {
    if (!s_.routes.has(entry.route)) continue;  // no such page in this application: nothing leads to it
    auto* card = new AccessEntryCard(entry.icon, entry.title, entry.allowed, false);
    // Object names are built from the route: a route "x" yields "xEntry" for the open card and
    // "xLocked" for the other, which keeps the two distinguishable.
    card->setObjectName(entry.route + QStringLiteral("Entry"));
    auto* locked = new AccessEntryCard(entry.icon, entry.title, entry.locked, true);
    locked->setObjectName(entry.route + QStringLiteral("Locked"));
    // Both cards are created without a parent and handed to the gate, which gets the permission
    // key that decides between them.
    auto* gate = new PermissionGate(s_.permissions, PermissionKeys::kAdminManageUsers, card, locked, body);
    // Copied for the lambda, which runs long after the loop's reference to the entry has gone out
    // of scope.
    const QString route = entry.route;
    // Only the open card is connected, so clicking the locked one does not navigate.
    connect(card, &AccessEntryCard::clicked, this, [this, route] {
      // Clicks are dropped while the page is busy, so no other page is opened in the middle of
      // running work.
      if (!isBusy()) AccessRoutes::open(s_.routes, s_.navigator, route);
    });
    column->addWidget(gate);
    // Holds the gates rather than the cards, and only for routes that exist, so its positions can
    // differ from those in the entry table.
    entries_.append(gate);
  }
  column->addWidget(accessSectionTitle(UsersTexts::kAboutSection, body));
  column->addWidget(explanations());
  // Takes up the spare height on a tall window so that the blocks stay together at the top.
  column->addStretch(1);

  connect(titleBar_, &PageTitleBar::backClicked, this, &AccessControlPage::closeRequested);
  setStartingFocus(this, titleBar_->backButton());
}

// Makes the accent panel at the top, an icon beside a title and one line of text. The panel starts
// as a child of the page and moves under the scrolled body when the column adds it.
QWidget* AccessControlPage::header() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("accessHeader"));
  setSurfaceRole(panel, SurfaceRole::accentPanel);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXLarge, theme_metrics::kSpaceXLarge,
                          theme_metrics::kSpaceXLarge);
  row->setSpacing(theme_metrics::kSpaceXLarge);
  row->addWidget(accessIconLabel(QStringLiteral("security"), theme_colors::kAccentText, 40, panel));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(theme_metrics::kSpaceSmall);
  texts->addWidget(accessWrappedText(UsersTexts::kAccessControl, TextRole::panelTitle, panel));
  texts->addWidget(accessWrappedText(UsersTexts::kAccessControlLine, TextRole::body, panel));
  // The texts take all the width the icon leaves, which gives the wrapping labels room.
  row->addLayout(texts, 1);
  return panel;
}

// Puts all explanations into one card, each an icon with a title and a text beside it.
QWidget* AccessControlPage::explanations() {
  auto* card = new QFrame(this);
  card->setObjectName(QStringLiteral("accessExplanations"));
  setSurfaceRole(card, SurfaceRole::card);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(theme_metrics::kSpaceXLarge, theme_metrics::kSpaceMedium, theme_metrics::kSpaceXLarge,
                             theme_metrics::kSpaceMedium);
  column->setSpacing(theme_metrics::kSpaceMedium);
  bool first = true;
  for (const AccessControlTexts::Explanation& explanation : AccessControlTexts::explanations()) {
    // A divider goes before every row except the first, so three explanations get two lines and
    // none stands at the card's edge.
    if (!first) {
      auto* divider = new QFrame(card);
      divider->setFrameShape(QFrame::HLine);
      setBarRole(divider, BarRole::divider);
      column->addWidget(divider);
    }
    first = false;
    auto* row = new QHBoxLayout;
    row->setSpacing(theme_metrics::kSpaceLarge);
    // Top alignment keeps the icon level with the title when the explanation wraps over several
    // lines.
    row->addWidget(accessIconLabel(explanation.icon, theme_colors::kAccentText, 24, card), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(theme_metrics::kSpaceTiny);
    texts->addWidget(accessWrappedText(explanation.title, TextRole::bodyStrong, card));
    texts->addWidget(accessWrappedText(explanation.text, TextRole::note, card));
    row->addLayout(texts, 1);
    column->addLayout(row);
  }
  return card;
}
