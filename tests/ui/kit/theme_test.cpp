#include "base/value_notifier.h"
#include "common/screenshots.h"
#include "ui/access/access_denied_page.h"
#include "ui/access/access_page_bar.h"
#include "ui/kit/button_roles.h"
#include "ui/kit/bar_roles.h"
#include "ui/kit/chip_roles.h"
#include "ui/kit/field_roles.h"
#include "ui/kit/font_settings.h"
#include "ui/kit/memory_text_field.h"
#include "ui/kit/surface_roles.h"
#include "ui/kit/text_roles.h"
#include "ui/kit/theme.h"
#include "ui/kit/theme_colors.h"
#include "ui/kit/theme_styles.h"
#include "ui/shell/screen_rules.h"

#include <QApplication>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Applies the theme to the whole test program for one test and takes it off again.
class ThemeTest : public ::testing::Test {
protected:
  ThemeTest() : palette_(QApplication::palette()), font_(QApplication::font()), sheet_(qApp->styleSheet()) {}
  ~ThemeTest() override {
    qApp->setStyleSheet(sheet_);
    QApplication::setPalette(palette_);
    QApplication::setFont(font_);
  }

private:
  QPalette palette_;
  QFont font_;
  QString sheet_;
};

TEST_F(ThemeTest, AppliesTheColoursFieldsAndFonts) {
  FontSettings fonts;
  fonts.english = QStringLiteral("Roboto");
  fonts.urdu = QStringLiteral("noto");
  Theme::apply(*qApp, fonts, ScreenRules::all());

  const QPalette palette = QApplication::palette();
  EXPECT_EQ(palette.color(QPalette::Window).rgba(), theme_colors::kPageBackground);
  EXPECT_EQ(palette.color(QPalette::Highlight).rgba(), 0xFF1E90FFu);
  const QStringList families = QApplication::font().families();
  ASSERT_GE(families.size(), 2);
  EXPECT_EQ(families.first(), QStringLiteral("Roboto"));
  EXPECT_EQ(families.at(1), QStringLiteral("Noto Nastaliq Urdu"));

  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* name = new MemoryTextField(&form);
  name->setLabelText(QStringLiteral("Customer name"));
  name->setMaxLength(40);
  name->setText(QStringLiteral("Ali Traders"));
  auto* plain = new QLineEdit(&form);
  plain->setPlaceholderText(QStringLiteral("Phone"));
  auto* save = new QPushButton(QStringLiteral("Save"), &form);
  save->setProperty("role", QStringLiteral("primary"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
  layout->addWidget(name);
  layout->addWidget(plain);
  layout->addWidget(save);
  layout->addWidget(cancel);
  form.resize(320, 240);
  form.show();
  saveScreenshot(form, QStringLiteral("kit"), QStringLiteral("theme_form"));

  // The outline: a black pixel on the field's left edge, halfway down.
  const QImage field = plain->grab().toImage();
  EXPECT_EQ(field.pixelColor(0, field.height() / 2), QColor(Qt::black));
  const QImage button = save->grab().toImage();
  // Filled in the accent darkened for its white text (4.5:1; the accent itself gives 3.2:1).
  EXPECT_EQ(button.pixelColor(button.width() / 2, 3).rgba(), theme_colors::kAccentText) << "the primary button is filled";
}

// A screen's rules join the application's sheet under the part they style: the labels inside
// take them, by every selector of a rule, and a label of the same name elsewhere does not.
TEST_F(ThemeTest, ScopedRulesStyleOnlyTheWidgetsInsideTheirPart) {
  Theme::apply(*qApp, FontSettings(),
               ThemeStyle::Rules::scoped(QStringLiteral("QWidget#inside"),
                                         ThemeStyle::Rules::text(QStringLiteral("QLabel#first, QLabel#second"), 31,
                                                                 400, 0xFFC62828)));
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  QList<QLabel*> inside, outside;
  for (const QString& part : {QStringLiteral("inside"), QStringLiteral("outside")}) {
    auto* holder = new QWidget(&window);
    holder->setObjectName(part);
    auto* column = new QVBoxLayout(holder);
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")}) {
      auto* label = new QLabel(name, holder);
      label->setObjectName(name);
      column->addWidget(label);
      (part == QStringLiteral("inside") ? inside : outside).append(label);
    }
    layout->addWidget(holder);
  }
  window.show();
  for (QLabel* label : inside) {
    label->ensurePolished();
    EXPECT_EQ(label->font().pixelSize(), 31) << label->objectName().toStdString();
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), 0xFFC62828u) << label->objectName().toStdString();
  }
  for (QLabel* label : outside) {
    label->ensurePolished();
    EXPECT_NE(label->font().pixelSize(), 31) << label->objectName().toStdString();
  }
}

TEST_F(ThemeTest, FollowsTheFontSettings) {
  ValueNotifier<FontSettings> fonts{FontSettings()};
  QObject context;
  Theme::applyFollowing(*qApp, fonts, ScreenRules::all(), &context);
  EXPECT_EQ(QApplication::font().families().first(), QStringLiteral("Poppins"));
  fonts.setValue(FontSettings{QStringLiteral("Roboto"), QStringLiteral("system")});
  EXPECT_EQ(QApplication::font().families(), QStringList{QStringLiteral("Roboto")});
}

// The theme sizes the application's font in pixels, which leaves it no point size: a title made
// larger than the body text is still larger under it.
TEST_F(ThemeTest, TitlesAreLargerThanTheBodyTextUnderThePixelSizedFont) {
  QFont points;
  points.setPointSizeF(10);
  EXPECT_DOUBLE_EQ(scaledFont(points, 1.8).pointSizeF(), 18);
  QFont pixels;
  pixels.setPixelSize(14);
  EXPECT_EQ(scaledFont(pixels, 1.4).pixelSize(), 20);

  Theme::apply(*qApp, FontSettings(), ScreenRules::all());
  const int body = QFontInfo(QApplication::font()).pixelSize();
  ASSERT_GT(QApplication::font().pixelSize(), 0) << "the theme's font is no longer sized in pixels";
  AccessPageBar bar(QStringLiteral("Users"), false);
  AccessDeniedPage denied;
  for (const QLabel* title :
       {bar.findChild<QLabel*>(QStringLiteral("pageTitle")), denied.findChild<QLabel*>(QStringLiteral("heading"))}) {
    ASSERT_NE(title, nullptr);
    EXPECT_GT(QFontInfo(title->font()).pixelSize(), body) << title->objectName().toStdString();
  }
}

// Every text role reaches the label that names it through the application's sheet, over the
// theme's own rules for labels and buttons, and a role changed on a shown label shows at once.
TEST_F(ThemeTest, EveryTextRoleGivesItsLabelTheRolesLook) {
  Theme::apply(*qApp, FontSettings(), ScreenRules::all());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(QStringLiteral("Text"), &window);
  auto* button = new QPushButton(QStringLiteral("Press"), &window);
  layout->addWidget(label);
  layout->addWidget(button);
  window.show();
  const QFont inherited = QApplication::font();
  for (int number = 0; number <= static_cast<int>(TextRole::accentGlyph); ++number) {
    const auto role = static_cast<TextRole>(number);
    const TextRoles::Look look = TextRoles::entryOf(role).look;
    for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(button)}) {
      setTextRole(widget, role);
      const std::string where = std::string(TextRoles::entryOf(role).name) + " on " + widget->metaObject()->className();
      EXPECT_EQ(widget->font().pixelSize(), look.pixelSize > 0 ? look.pixelSize : inherited.pixelSize()) << where;
      if (look.weight > 0) {
        EXPECT_EQ(widget->font().weight(), look.weight) << where;
      }
      if (look.colour != 0) {
        const QPalette::ColorRole text = widget == label ? QPalette::WindowText : QPalette::ButtonText;
        EXPECT_EQ(widget->palette().color(text).rgba(), look.colour) << where;
      }
    }
  }
}

// A surface role paints the widget that names it through the application's sheet, over the
// theme's white of a dialog, a label inside a card shows the card's fill, and a role changed on a
// shown panel shows at once.
TEST_F(ThemeTest, ASurfaceRolePaintsTheWidgetThatNamesIt) {
  Theme::apply(*qApp, FontSettings(), ScreenRules::all());
  QDialog page;
  page.resize(120, 120);
  setSurfaceRole(&page, SurfaceRole::page);
  auto* card = new QWidget(&page);
  card->setGeometry(10, 10, 100, 100);
  setSurfaceRole(card, SurfaceRole::plain);
  auto* label = new QLabel(card);
  label->setGeometry(20, 20, 60, 60);
  page.show();
  const auto colourAt = [&page](int x, int y) { return page.grab().toImage().pixel(x, y); };
  EXPECT_EQ(colourAt(5, 5), theme_colors::kPageBackground);
  EXPECT_EQ(colourAt(60, 60), theme_colors::kSurface);

  setSurfaceRole(card, SurfaceRole::lockGround);
  EXPECT_EQ(colourAt(15, 15), theme_colors::kLockBackground);
  EXPECT_EQ(colourAt(60, 60), theme_colors::kLockBackground);
}

// Every button role reaches the button that names it through the application's sheet, over the
// theme's rules for every button in a state: a filled button keeps its fill under the pointer, a
// disabled one its role's text colour (or its own where the role names none), and a role changed
// on a shown button shows at once.
TEST_F(ThemeTest, EveryButtonRoleHoldsItsLookOverTheThemesButtonRules) {
  Theme::apply(*qApp, FontSettings(), ScreenRules::all());
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* push = new QPushButton(QStringLiteral("Press"), &window);
  auto* tool = new QToolButton(&window);
  layout->addWidget(push);
  layout->addWidget(tool);
  window.show();
  using Kind = ButtonRoles::Look::Kind;
  for (int number = 0; number <= static_cast<int>(ButtonRole::quickAction); ++number) {
    const auto role = static_cast<ButtonRole>(number);
    const ButtonRoles::Look look = ButtonRoles::entryOf(role).look;
    const bool icon = look.kind == Kind::roundIcon || look.kind == Kind::bareIcon;
    QAbstractButton* button = icon ? static_cast<QAbstractButton*>(tool) : push;
    setButtonRole(button, role);
    const std::string where = ButtonRoles::entryOf(role).name;
    const QRgb text = look.kind == Kind::filled ? theme_colors::kSurface : look.text;
    if (text != 0) {
      EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText).rgba(), text) << where;
      EXPECT_EQ(button->palette().color(QPalette::Disabled, QPalette::ButtonText).rgba(),
                look.disabledText != 0 ? look.disabledText : text)
          << where << " disabled";
    }
    if (look.kind == Kind::filled || look.kind == Kind::tonal) {
      button->setAttribute(Qt::WA_UnderMouse, true);
      const QImage image = button->grab().toImage();
      button->setAttribute(Qt::WA_UnderMouse, false);
      EXPECT_EQ(image.pixel(image.width() / 2, 1), look.fill) << where << " under the pointer";
    }
  }
}

// A chip, a field or a bar that names its role takes the role's look through the application's
// sheet, over the theme's own rules for its kind of widget, as the sheet each once carried did: a
// field of a role stays white when disabled and greys only when read-only, a bar draws its line on
// the side the role names, a progress bar its track.
TEST_F(ThemeTest, AChipFieldOrBarTakesTheLookItsRoleNames) {
  Theme::apply(*qApp, FontSettings(), ScreenRules::all());
  struct Case {
    const char* what;
    std::function<QWidget*(QWidget* parent)> make;
    // Where to look, from the widget's size.
    std::function<QPoint(QSize)> at;
    QRgb expected;
  };
  const auto middle = [](QSize size) { return QPoint(size.width() / 2, size.height() / 2); };
  const auto field = [](FieldRole role, bool enabled, bool readOnly) {
    return [=](QWidget* parent) {
      auto* edit = new QLineEdit(parent);
      setFieldRole(edit, role);
      edit->setEnabled(enabled);
      edit->setReadOnly(readOnly);
      return static_cast<QWidget*>(edit);
    };
  };
  const auto bar = [](BarRole role) {
    return [=](QWidget* parent) {
      auto* widget = new QWidget(parent);
      widget->setFixedHeight(24);
      setBarRole(widget, role);
      return widget;
    };
  };
  const std::vector<Case> cases{
      {"a chip's fill",
       [](QWidget* parent) {
         auto* label = new QLabel(QStringLiteral("On"), parent);
         setChipRole(label, ChipRole::lockOn);
         return static_cast<QWidget*>(label);
       },
       [](QSize size) { return QPoint(2, size.height() / 2); }, theme_colors::kGreen50},
      {"an enabled field", field(FieldRole::form, true, false), middle, theme_colors::kSurface},
      {"a disabled field", field(FieldRole::dense, false, false), middle, theme_colors::kSurface},
      {"a read-only field", field(FieldRole::form, true, true), middle, theme_colors::kPageBackground},
      {"a head bar's body", bar(BarRole::headBar), middle, theme_colors::kSurface},
      {"a head bar's line at its foot", bar(BarRole::headBar), [](QSize size) { return QPoint(size.width() / 2, size.height() - 1); },
       theme_colors::kDivider},
      {"a foot bar's line at its top", bar(BarRole::footBar), [](QSize size) { return QPoint(size.width() / 2, 0); },
       theme_colors::kDivider},
      {"a progress bar's track",
       [](QWidget* parent) {
         auto* progress = new QProgressBar(parent);
         progress->setTextVisible(false);
         progress->setValue(0);
         setBarRole(progress, BarRole::downloadProgress);
         return static_cast<QWidget*>(progress);
       },
       middle, theme_colors::kAccentContainer},
  };
  for (const Case& test : cases) {
    QDialog window;
    window.resize(240, 80);
    auto* layout = new QVBoxLayout(&window);
    QWidget* widget = test.make(&window);
    layout->addWidget(widget);
    window.show();
    const QPoint point = widget->mapTo(&window, test.at(widget->size()));
    EXPECT_EQ(window.grab().toImage().pixel(point), test.expected) << test.what;
  }
}

}  // namespace
