#ifndef QUIMBLY_UI_APPEARANCE_H
#define QUIMBLY_UI_APPEARANCE_H

#include <QColor>
#include <QRect>

class QWidget;

namespace quimbly {

// The contrast ratio of two colours as the accessibility guidelines measure it: from 1 (the same
// luminance) to 21 (black and white). The order of the two does not matter.
double contrastRatio(const QColor &a, const QColor &b);

// The application's look: the platform's style, but with a focus frame that stands out from what
// lies under it, and the platform's palette, but with a selection its text can be read on (4.5:1).
// Call once, after the application object is made and before any window.
void applyAppearance();

// Draws the focus frame of the application's style inside rect of a widget that draws its own,
// from its paint event.
void paintFocusFrame(QWidget *widget, const QRect &rect);

} // namespace quimbly

#endif
