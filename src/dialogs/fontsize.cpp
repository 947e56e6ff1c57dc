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

    // Half to even by hand rather than through the floating-point rounding mode, which any
    // library may have changed.
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }

    // Written so that NaN fails the test as well.
    if (!(whole >= SmallestFontSize && whole <= LargestFontSize)) {
        return 0;
    }
    return static_cast<int>(whole);
}

} // namespace quimbly
