#include "traycodes.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quimbly {

namespace {

// The notification area shows at most this many characters; the field holds one more for the NUL.
constexpr qsizetype ToolTipLimit = 63;

// Rounds to the nearest integer, halves to the even neighbour, whatever the floating-point
// rounding mode happens to be.
double roundHalfToEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) {
        return below;
    }
    if (fraction > 0.5) {
        return below + 1.0;
    }
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

} // namespace

std::optional<int> trayEventCode(float x, float y)
{
    if (y != 0.0F || !std::isfinite(x)) {
        return std::nullopt;
    }
    const double rounded = roundHalfToEven(x);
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
