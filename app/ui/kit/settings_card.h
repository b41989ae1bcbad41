#pragma once

// One card of the settings page: a header row (icon and bold title) over the card's own body.

#include <QFrame>

class QHBoxLayout;
class QVBoxLayout;

class SettingsCard : public QFrame {
  Q_OBJECT

public:
  SettingsCard(const QString& icon, const QString& title, QWidget* parent = nullptr);

  // Where the card's body goes, under the header.
  QVBoxLayout* body() const { return body_; }

  // A wrapped line of explanation in the card's muted colour.
  QWidget* addNote(const QString& text);
  // Puts `widget` at the end of the header row (a state chip, an expand arrow).
  void addHeaderWidget(QWidget* widget);

private:
  QVBoxLayout* body_;
  QHBoxLayout* header_;
};
