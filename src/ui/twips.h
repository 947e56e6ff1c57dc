#ifndef QUIMBLY_UI_TWIPS_H
#define QUIMBLY_UI_TWIPS_H

#include <QFont>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

#include <cmath>

// Window layouts are designed in twips: 1440 to a logical inch, so 15 to a pixel at 96 dots per
// inch and 10 at 144. A desktop that sets a larger font resolution (Xft.dpi, QT_FONT_DPI) without
// Qt's scaling gets larger windows, in step with their larger text.
inline qreal logicalDotsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

inline int twips(int value)
{
    return static_cast<int>(std::lround(value * logicalDotsPerInch() / 1440.0));
}

// The edges are rounded, not the sizes, so that controls that meet in twips meet in pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    const int x = twips(left);
    const int y = twips(top);
    return {x, y, twips(left + width) - x, twips(top + height) - y};
}

// The font the layouts are drawn for, given to every window: the desktop's font family at 8
// points. Controls that name a font of their own keep it. The desktop's own size (11 points on
// GNOME) would not fit the captions into their twips.
inline QFont twipsLayoutFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(8.0);
    return font;
}

#endif
