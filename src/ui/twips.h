#ifndef QUIMBLY_UI_TWIPS_H
#define QUIMBLY_UI_TWIPS_H

#include <QRect>

// Window layouts are designed in twips, 15 to a pixel at 96 dots per inch.
constexpr int twips(int value)
{
    return value / 15;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

#endif
