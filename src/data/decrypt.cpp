#include "decrypt.h"

#include <QStringDecoder>

#include <array>

namespace quimbly {

namespace {

constexpr char unscramble(unsigned char c, bool oddPosition)
{
    const int m = oddPosition ? c - 9 : c;
    return static_cast<char>(m < 40 ? m + 216 : m - 8);
}

// Windows-1251 is a single-byte code page, so the codec's answer for each of the 256 bytes is the
// whole mapping. Asking it once keeps a 30 MB scan from going through the converter line by line.
const std::array<char16_t, 256> &windows1251Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> result{};
        QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
        Q_ASSERT_X(decoder.isValid(), "windows1251Table", "Qt was built without the Windows-1251 codec");
        for (int code = 0; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
            result[code] = decoded.size() == 1 ? decoded.front().unicode() : char16_t(QChar::ReplacementCharacter);
        }
        return result;
    }();
    return table;
}

} // namespace

QByteArray DeCrypt(QByteArrayView codetext)
{
    QByteArray result(codetext.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < codetext.size(); ++i) {
        // i is 0-based here: an even i is an odd 1-based position.
        result[i] = unscramble(static_cast<unsigned char>(codetext[i]), i % 2 == 0);
    }
    return result;
}

QString fromWindows1251(QByteArrayView bytes)
{
    const auto &table = windows1251Table();
    QString result(bytes.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (const char byte : bytes) {
        *out++ = QChar(table[static_cast<unsigned char>(byte)]);
    }
    return result;
}

QString decryptLine(QByteArrayView stored)
{
    return fromWindows1251(DeCrypt(stored));
}

} // namespace quimbly
