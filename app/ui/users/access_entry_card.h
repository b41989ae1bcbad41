#pragma once

// One entry of the access control page, painted: the icon in a tinted tile, the title, a line of
// text and a forward chevron; pressing it (click, Enter or Space) opens its page. A locked entry
// is flat and muted, with a grey icon and a lock at its end, and takes no press.

#include <QPushButton>
#include <QString>

class AccessEntryCard : public QPushButton {
  Q_OBJECT

public:
  AccessEntryCard(const QString& icon, const QString& title, const QString& text, bool locked,
                  QWidget* parent = nullptr);

  QString line() const { return text_; }
  bool isLocked() const { return locked_; }
  QSize sizeHint() const override { return {320, 76}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString icon_;
  QString text_;
  bool locked_;
};
