#ifndef QUIMBLY_DATA_DECRYPT_H
#define QUIMBLY_DATA_DECRYPT_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace quimbly {

// Unscrambles one stored line of tags.dat. The format is defined on the Windows-1251 codes the file
// holds, so this works on bytes: position i (1-based) moves down by 17 when odd and by 8 when even,
// wrapping within the codes 32..255. Every code 0..255 is accepted and the length never changes.
QByteArray DeCrypt(QByteArrayView codetext);

// One byte of DeCrypt: the stored code c at a position whose 0-based index is even (a 1-based odd
// position) when evenIndex is true. Every result lies in 32..255.
constexpr unsigned char unscrambleByte(unsigned char c, bool evenIndex)
{
    const int m = evenIndex ? c - 9 : c;
    return static_cast<unsigned char>(m < 40 ? m + 216 : m - 8);
}

// Unscrambles size bytes from stored into plain (which may be stored itself); the first byte is at
// 0-based index firstIndex of its line, which fixes the parity of every later one.
void unscrambleInto(const char *stored, qsizetype size, char *plain, qsizetype firstIndex = 0);

// Windows-1251 as a fixed table of our own, so that no codec has to be present at run time. The
// one code the code page leaves undefined, 0x98, decodes to U+0098, as the usual codecs have it;
// that makes the mapping a bijection between the 256 bytes and 256 characters.
const std::array<char16_t, 256> &windows1251Table();

// Decodes Windows-1251 text.
QString fromWindows1251(QByteArrayView bytes);

// The Windows-1251 code of c, or nothing when the code page has no such character.
std::optional<unsigned char> toWindows1251(char16_t c);

// DeCrypt followed by the decoding: the text of one stored line as the readers see it.
QString decryptLine(QByteArrayView stored);

} // namespace quimbly

#endif
