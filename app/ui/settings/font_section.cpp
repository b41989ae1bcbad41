/*
 * Lets the user pick an English and an Urdu font and mirrors what the state holds. A pick runs
 * through change() into the settings; the notifier's listener then calls refresh(), which sets the
 * summary and both boxes from the held values. The boxes are therefore never the source of truth:
 * each pick sends its own new value along with the other font as the state has it. Folding is
 * separate, and setExpanded() shows either the choices or the summary.
 */
#include "ui/settings/font_section.h"

#include "async/spawn.h"
#include "domain/font_choice.h"
#include "flows/jameel_font_service.h"
#include "state/app_state.h"
#include "flows/error_texts.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/icons.h"
#include "ui/kit/snack_bar_host.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_metrics.h"
#include "ui/settings/font_texts.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The key, not the label, of the Urdu font that may have to be downloaded; change() compares the
// picked item's data with it.
const QString kJameel = QStringLiteral("jameel");

QComboBox* fontChoiceBox(const QString& label, QWidget* parent, QVBoxLayout* into) {
  auto* caption = new QLabel(label, parent);
  setTextRole(caption, TextRole::fieldCaption);
  auto* box = new QComboBox(parent);
  box->setAccessibleName(label);
  caption->setBuddy(box);
  into->addWidget(caption);
  into->addWidget(box);
  return box;
}

QString urduLabel(const QString& key) {
  for (const auto& [option, label] : urduFontOptions())
    if (option == key) return label;
  // A key that is not among the options is shown as it is, so the summary does not go blank.
  return key;
}

}  // namespace

FontSection::FontSection(Services services, QWidget* parent)
    : SettingsCard(QStringLiteral("language"), FontTexts::kTitle, parent), s_(services) {
  setObjectName(QStringLiteral("fontCard"));
  expand_ = new QToolButton(this);
  expand_->setObjectName(QStringLiteral("fontExpandButton"));
  expand_->setAutoRaise(true);
  setButtonRole(expand_, ButtonRole::bareIcon);
  addHeaderWidget(expand_);
  summary_ = qobject_cast<QLabel*>(addNote(QString()));
  summary_->setObjectName(QStringLiteral("fontSummary"));

  choices_ = new QWidget(this);
  auto* column = new QVBoxLayout(choices_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(theme_metrics::kSpaceSmall);
  english_ = fontChoiceBox(FontTexts::kEnglish, choices_, column);
  english_->setObjectName(QStringLiteral("englishFontBox"));
  english_->addItems(englishFontOptions());
  urdu_ = fontChoiceBox(FontTexts::kUrdu, choices_, column);
  urdu_->setObjectName(QStringLiteral("urduFontBox"));
  // The label is for display and the key travels as item data, which is what the settings receive
  // and what refresh() searches for.
  for (const auto& [key, label] : urduFontOptions()) urdu_->addItem(label, key);
  auto* note = new QLabel(FontTexts::kNote, choices_);
  note->setWordWrap(true);
  setTextRole(note, TextRole::caption);
  column->addWidget(note);
  body()->addWidget(choices_);

  connect(expand_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
  // activated is sent for the user's own picks and not when code sets the index, so refresh()
  // cannot set off another change().
  connect(english_, &QComboBox::activated, this, [this] {
    change(english_->currentText(), s_.state.fontSettingsNotifier.value().urdu, false);
  });
  connect(urdu_, &QComboBox::activated, this, [this] {
    change(s_.state.fontSettingsNotifier.value().english, urdu_->currentData().toString(), true);
  });
  s_.state.fontSettingsNotifier.addListener(this, [this] { refresh(); });
  refresh();
  // expanded_ is already false, but this call is still needed: it hides the choices and gives the
  // button its icon, tool tip and accessible name.
  setExpanded(false);
}

void FontSection::setChangeable(bool changeable) {
  english_->setEnabled(changeable);
  urdu_->setEnabled(changeable);
}

void FontSection::setExpanded(bool expanded) {
  expanded_ = expanded;
  choices_->setVisible(expanded);
  summary_->setVisible(!expanded);
  expand_->setIcon(Icons::icon(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                               QColor::fromRgb(theme_colors::kMutedText)));
  expand_->setToolTip(expanded ? FontTexts::kCollapse : FontTexts::kExpand);
  expand_->setAccessibleName(expand_->toolTip());
}

void FontSection::mouseReleaseEvent(QMouseEvent* event) {
  // The whole header row opens and closes the card, not only its arrow.
  const int headerBottom = body()->itemAt(0)->geometry().bottom();
  // Item 0 of the body is the header row. If it starts at y 10 and is 30 high, bottom() is 39, so
  // a release at y 39 toggles the card and one at 40 does not. A click on the arrow is taken by
  // the button itself and does not toggle a second time here.
  if (event->button() == Qt::LeftButton && event->position().y() <= headerBottom) setExpanded(!expanded_);
  SettingsCard::mouseReleaseEvent(event);
}

void FontSection::refresh() {
  const FontSettings fonts = s_.state.fontSettingsNotifier.value();
  summary_->setText(fonts.english + FontTexts::kSeparator + urduLabel(fonts.urdu));
  // Keeps the boxes silent while they are brought in line with the state, so nobody listening to
  // them takes this for a new choice.
  const QSignalBlocker quietEnglish(english_);
  const QSignalBlocker quietUrdu(urdu_);
  english_->setCurrentText(fonts.english);
  urdu_->setCurrentIndex(urdu_->findData(normalizeUrduFont(fonts.urdu)));
}

void FontSection::change(const QString& english, const QString& urdu, bool urduChosen) {
  try {
    // Stored first: if this throws, neither the download nor its message starts. With "jameel"
    // picked and not yet loaded, the offline mode shows a message for 4 seconds and otherwise the
    // download is spawned; if it is loaded already, nothing more happens.
    s_.state.settings.setFontSettings(english, urdu);
    if (urduChosen && urdu == kJameel && !s_.fonts.isLoaded.value()) {
      if (s_.state.offlineMode) {
        s_.snackBars.showMessage(FontTexts::kDownloadNextTime, std::chrono::seconds(4));
      } else {
        spawn(s_.fonts.ensureDownloaded());
      }
    }
  } catch (const std::exception& error) {
    s_.snackBars.showMessage(FontTexts::kCouldNotChange + userErrorText(error, ErrorForm::messageOnly));
    // The box already displays the rejected pick, so it is set back to the font the state still
    // holds.
    refresh();
  }
}
