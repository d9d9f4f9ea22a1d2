// The window's colours: the desktop's own (System), or the Fusion style with
// a light or a dark palette, chosen under View > Theme and kept in
// frontend.ini. Colours that carry meaning (alarm, trip, healthy) keep their
// hue in every palette; everything else comes from the palette.
#pragma once

#include <QPalette>
#include <QString>

namespace ctl {

enum class Theme { System, Light, Dark };

QString themeName(Theme theme);           // "System", "Light", "Dark": as kept in the file
Theme themeFromName(const QString& name); // anything else: System

// The dark palette: every text on its background at least 4.5 : 1.
QPalette darkPalette();
QPalette lightPalette();

// Sets the application's style and palette; nothing when it is already so.
void applyTheme(Theme theme);
Theme currentTheme();

// The contrast ratio of two colours (1 to 21), as the web's accessibility
// guidelines reckon it from their relative luminance.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace ctl
