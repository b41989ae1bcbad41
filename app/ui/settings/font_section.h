#pragma once

// The font card: the English font and the Urdu font, folded under a header that reads both while
// the card is closed. It follows the state's font settings as they change. Choosing the Urdu
// font "Jameel Noori Nastaleeq" before it is on this computer starts its download, whose progress
// strip home shows; in guest offline mode the download waits for an online start, and the card
// says so.

#include "ui/kit/settings_card.h"

class AppState;
class JameelFontService;
class QComboBox;
class QLabel;
class QToolButton;
class SnackBarHost;

class FontSection : public SettingsCard {
  Q_OBJECT

public:
  // Every member must outlive the card.
  struct Services {
    AppState& state;
    JameelFontService& fonts;
    SnackBarHost& snackBars;
  };

  explicit FontSection(Services services, QWidget* parent = nullptr);

  void setChangeable(bool changeable);
  bool isExpanded() const { return expanded_; }
  void setExpanded(bool expanded);

  QToolButton* expandButton() const { return expand_; }
  QLabel* summary() const { return summary_; }
  QComboBox* englishBox() const { return english_; }
  QComboBox* urduBox() const { return urdu_; }

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void refresh();
  // `urduChosen`: the user picked the Urdu font (an English choice never starts a download).
  void change(const QString& english, const QString& urdu, bool urduChosen);

  Services s_;
  bool expanded_ = false;
  QToolButton* expand_;
  QLabel* summary_;
  QWidget* choices_;
  QComboBox* english_;
  QComboBox* urdu_;
};
