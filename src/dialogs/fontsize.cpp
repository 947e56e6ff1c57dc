#include "fontsize.h"

#include <cmath>

namespace quimbly {

int fontSizeFromText(QStringView text, const QLocale &locale)
{
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok) {
        return 0;
    }

    // Halves to the even neighbour: the default rounding mode, which the program never changes.
    const double whole = std::nearbyint(value);

    // Written so that NaN fails the test as well.
    if (!(whole >= SmallestFontSize && whole <= LargestFontSize)) {
        return 0;
    }
    return static_cast<int>(whole);
}

} // namespace quimbly
