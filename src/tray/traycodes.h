#ifndef QUIMBLY_TRAY_TRAYCODES_H
#define QUIMBLY_TRAY_TRAYCODES_H

#include <QString>
#include <QStringView>

#include <optional>

namespace quimbly {

// The mouse messages a tray icon reports, numbered as the notification area numbers them. The
// tray component hands them on as their low byte, which is what its owner tests for.
enum class TrayMessage : int
{
    MouseMove = 0x200,
    LeftButtonDown = 0x201,
    LeftButtonUp = 0x202,
    LeftDoubleClick = 0x203,
    RightButtonDown = 0x204,
    RightButtonUp = 0x205,
    RightDoubleClick = 0x206,
    MiddleButtonDown = 0x207,
    MiddleButtonUp = 0x208,
    MiddleDoubleClick = 0x209,
};

// The event code of a message: its low byte.
constexpr int trayEventCode(TrayMessage message)
{
    return static_cast<int>(message) & 0xFF;
}

// The event code of a mouse report (x, y): a tray report has y exactly 0 and the message in x.
// x is rounded to the nearest integer, halves to the even one, and its low byte is the code.
// Nothing for any other y, and nothing for an x that is not a finite 32-bit number.
std::optional<int> trayEventCode(float x, float y);

// The tooltip the tray shows for a text: the text up to its first NUL, at most 63 characters.
// A cut never splits a surrogate pair, so the tooltip may then be one character shorter.
QString trayToolTip(QStringView text);

} // namespace quimbly

#endif
