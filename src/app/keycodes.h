#ifndef QUIMBLY_APP_KEYCODES_H
#define QUIMBLY_APP_KEYCODES_H

#include <QChar>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace quimbly {

// The Windows virtual-key codes that the element list reacts to. The list's rules are written in
// these codes because they name the key, not the character it types: a letter key gives the same
// code with Shift, with Ctrl and under a Cyrillic layout.
namespace KeyCode {
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
inline constexpr int Help = 47;
inline constexpr int Digit0 = 48;
inline constexpr int LetterA = 65;
inline constexpr int Applications = 93;
inline constexpr int Numpad0 = 96;
} // namespace KeyCode

// What a platform puts into the native fields of a key event.
enum class NativeKeys
{
    // Nothing the list can use (macOS numbers its keys in a scheme of its own).
    None,
    // The native virtual key already is the Windows code.
    WindowsVirtualKey,
    // The native scan code is an xkb keycode (evdev code + 8), as on X11, Wayland and the console.
    XkbKeycode,
};

// The kind of native codes that Qt's platform plugin of this name reports.
NativeKeys nativeKeysOf(QStringView platformName);

// The parts of a key event that decide its code.
struct KeyPress
{
    int key = 0; // Qt::Key
    Qt::KeyboardModifiers modifiers;
    quint32 nativeScanCode = 0;
    quint32 nativeVirtualKey = 0;
};

// The Windows virtual-key code of a key press, for the keys the element list knows: the letters as
// 65..90 whatever the layout and Shift state, the digits of the main block as 48..57, the keypad's
// digits as 96..105, Insert 45, Delete 46, Help 47 and the Applications key 93. Every other key
// gives 0. A layout that types Latin letters decides the letter; under any other layout the letter
// of the key's place on a US keyboard counts, as on Windows.
int windowsKeyCode(const KeyPress &press, NativeKeys native);

// The character that a key code from 45 to 90 stands for in the list's jump: '-', '.', '/', the
// digits and the upper-case Latin letters (and the few signs between them). None outside that range.
std::optional<QChar> jumpCharacter(int keyCode);

} // namespace quimbly

#endif
