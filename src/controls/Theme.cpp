/*
 * Switches the application between the desktop's look and Fusion with a light or dark palette, and
 * measures colour contrast. applyTheme does the switching and keeps its state in the globals
 * below: the theme in force and the desktop's style and palette, noted on its first call so that
 * System can be restored later. The name functions convert a theme to text and back.
 */
#include "controls/Theme.h"

#include "controls/Keyboard.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <memory>

namespace ctl {

namespace {

Theme g_theme = Theme::System;
// g_theme starts as System, so without this flag a first applyTheme(System) would count as already
// done.
bool g_applied = false;
QString g_systemStyle; // the desktop's style and palette, as the program started with them
QPalette g_systemPalette;

// Undoes the sRGB curve per channel before weighting: black gives 0, white 1, and a mid grey of
// 0.5 only about 0.21.
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QString baseStyleName() {
    QStyle* s = QApplication::style();
    // A proxy style is unwrapped one level, so that the style beneath it is compared and
    // remembered, not the wrapper.
    if (auto* proxy = qobject_cast<QProxyStyle*>(s)) s = proxy->baseStyle();
    return s->name();
}

} // namespace

QString themeName(Theme theme) {
    switch (theme) {
    case Theme::Light:
        return QStringLiteral("Light");
    case Theme::Dark:
        return QStringLiteral("Dark");
    case Theme::System:
        break;
    }
    return QStringLiteral("System");
}

Theme themeFromName(const QString& name) {
    // The match is exact and case-sensitive: "dark" gives System.
    if (name == QLatin1String("Light")) return Theme::Light;
    if (name == QLatin1String("Dark")) return Theme::Dark;
    return Theme::System;
}

QPalette darkPalette() {
    // Check contrastRatio when changing these: text on base comes to about 13.6.
    const QColor window(45, 45, 48), base(30, 30, 32), text(232, 232, 232), button(58, 58, 62);
    const QColor disabledText(150, 150, 150), highlight(44, 110, 190);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 43));
    p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(165, 165, 165));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(255, 90, 90));
    p.setColor(QPalette::Light, QColor(80, 80, 85));
    p.setColor(QPalette::Midlight, QColor(68, 68, 72));
    p.setColor(QPalette::Mid, QColor(100, 100, 105));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(110, 175, 255));
    p.setColor(QPalette::LinkVisited, QColor(180, 140, 255));
    // setColor without a group sets all groups, so the Disabled colours must come after the
    // general ones or they would be overwritten.
    for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(80, 80, 85));
    return p;
}

QPalette lightPalette() {
    // The style is created only to ask for its palette and is deleted on return; if the factory
    // has no Fusion, a default palette is used.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion ? fusion->standardPalette() : QPalette();
}

void applyTheme(Theme theme) {
    if (g_applied && theme == g_theme) return;
    // Must run before the style or palette is changed, or Fusion's would be remembered as the
    // desktop's.
    if (g_systemStyle.isEmpty()) {
        g_systemStyle = baseStyleName();
        g_systemPalette = QApplication::palette();
    }
    const QString style = theme == Theme::System ? g_systemStyle : QStringLiteral("Fusion");
    if (baseStyleName() != style) useMnemonicStyle(QStyleFactory::create(style));
    switch (theme) {
    case Theme::System:
        // Back to what the desktop gives (its own dark theme where Qt follows it).
        QApplication::setPalette(g_systemPalette);
        break;
    case Theme::Light:
        QApplication::setPalette(lightPalette());
        break;
    case Theme::Dark:
        QApplication::setPalette(darkPalette());
        break;
    }
    g_theme = theme;
    g_applied = true;
}

Theme currentTheme() {
    return g_theme;
}

double contrastRatio(const QColor& a, const QColor& b) {
    // The order of the colours does not matter. Black and white give 1.05 / 0.05 = 21, equal
    // colours 1, and the 0.05 keeps the divisor above zero.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace ctl
