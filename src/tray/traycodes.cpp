#include "traycodes.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quimbly {

namespace {

// The notification area shows at most this many characters; the field holds one more for the NUL.
constexpr qsizetype ToolTipLimit = 63;

} // namespace

std::optional<int> trayEventCode(float x, float y)
{
    if (y != 0.0F || !std::isfinite(x)) {
        return std::nullopt;
    }
    // In the default rounding mode, which the program never changes, halves go to the even neighbour.
    const double rounded = std::nearbyint(static_cast<double>(x));
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(static_cast<std::int32_t>(rounded) & 0xFF);
}

QString trayToolTip(QStringView text)
{
    qsizetype end = text.indexOf(QChar(u'\0'));
    if (end < 0) {
        end = text.size();
    }
    if (end > ToolTipLimit) {
        end = ToolTipLimit;
        if (text[end - 1].isHighSurrogate()) {
            --end;
        }
    }
    return text.first(end).toString();
}

} // namespace quimbly
