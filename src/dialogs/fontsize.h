#ifndef QUIMBLY_DIALOGS_FONTSIZE_H
#define QUIMBLY_DIALOGS_FONTSIZE_H

#include <QLocale>
#include <QStringView>

namespace quimbly {

// The font sizes, in points, that the options window gives to a field.
inline constexpr int SmallestFontSize = 1;
inline constexpr int LargestFontSize = 200;

// The font size typed or chosen in the options window, in whole points, or 0 to leave a field's
// size as it is. The text is a number in the given locale's notation, blanks around it allowed;
// a fraction goes to the nearest whole number and an exact half to the even one. A text that is
// not a number, and a size outside the sizes above, give 0.
int fontSizeFromText(QStringView text, const QLocale &locale);

} // namespace quimbly

#endif
