#include "keycodes.h"

#include <array>

namespace quimbly {

namespace {

// Where the keys sit on a US keyboard, as xkb keycodes (evdev code + 8). Scan codes are the only
// part of an X11 or Wayland key event that does not depend on the layout.
constexpr quint32 FirstDigitKeycode = 10; // 1, 2, ... 9, 0 follow one by one
constexpr std::array<quint32, 26> LetterKeycodes = {
    38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58, // A .. M
    57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52, // N .. Z
};

bool isListKey(int code)
{
    return (code >= KeyCode::Insert && code <= KeyCode::Digit0 + 9) ||
           (code >= KeyCode::LetterA && code <= KeyCode::LetterA + 25) || code == KeyCode::Applications ||
           (code >= KeyCode::Numpad0 && code <= KeyCode::Numpad0 + 9);
}

int digitCode(int digit, Qt::KeyboardModifiers modifiers)
{
    return (modifiers.testFlag(Qt::KeypadModifier) ? KeyCode::Numpad0 : KeyCode::Digit0) + digit;
}

int fromQtKey(const KeyPress &press)
{
    const int key = press.key;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return KeyCode::LetterA + (key - Qt::Key_A);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return digitCode(key - Qt::Key_0, press.modifiers);
    }
    switch (key) {
    // With Num Lock off the keypad's 0 and decimal point are Insert and Delete, on Windows too.
    case Qt::Key_Insert:
        return KeyCode::Insert;
    case Qt::Key_Delete:
        return KeyCode::Delete;
    case Qt::Key_Help:
        return KeyCode::Help;
    case Qt::Key_Menu:
        return KeyCode::Applications;
    default:
        return 0;
    }
}

int fromXkbKeycode(const KeyPress &press)
{
    const quint32 keycode = press.nativeScanCode;
    // The digit row gives its digit whatever it types: punctuation with Shift, or letters and signs
    // under layouts such as the French or the Czech one.
    if (keycode >= FirstDigitKeycode && keycode < FirstDigitKeycode + 10 &&
        !press.modifiers.testFlag(Qt::KeypadModifier)) {
        return KeyCode::Digit0 + int((keycode - FirstDigitKeycode + 1) % 10);
    }
    // A letter key counts by its place only when it types a character outside ASCII, as under a
    // Cyrillic or Greek layout. A Latin layout's own letters were taken from the Qt key already, and
    // its signs on letter places (the French comma where the US M sits) are no letters.
    const bool typesOtherScript = press.key >= 0x80 && press.key <= 0x10ffff;
    if (typesOtherScript) {
        for (std::size_t i = 0; i < LetterKeycodes.size(); ++i) {
            if (LetterKeycodes[i] == keycode) {
                return KeyCode::LetterA + int(i);
            }
        }
    }
    return 0;
}

} // namespace

NativeKeys nativeKeysOf(QStringView platformName)
{
    if (platformName == u"windows") {
        return NativeKeys::WindowsVirtualKey;
    }
    if (platformName == u"cocoa" || platformName == u"ios") {
        return NativeKeys::None;
    }
    // Every other platform plugin runs on Linux and hands xkb keycodes on; the offscreen one has no
    // native events at all, so whatever it gets was made by a program and is read the same way.
    return NativeKeys::XkbKeycode;
}

int windowsKeyCode(const KeyPress &press, NativeKeys native)
{
    if (native == NativeKeys::WindowsVirtualKey && press.nativeVirtualKey != 0) {
        const int code = int(press.nativeVirtualKey);
        return isListKey(code) ? code : 0;
    }
    if (const int code = fromQtKey(press)) {
        return code;
    }
    if (native == NativeKeys::XkbKeycode) {
        return fromXkbKeycode(press);
    }
    return 0;
}

std::optional<QChar> jumpCharacter(int keyCode)
{
    if (keyCode > 44 && keyCode < 91) {
        return QChar(char16_t(keyCode));
    }
    return std::nullopt;
}

} // namespace quimbly
