#ifndef QUIMBLY_DATA_DECRYPT_H
#define QUIMBLY_DATA_DECRYPT_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quimbly {

// Unscrambles one stored line of tags.dat. The format is defined on the Windows-1251 codes the file
// holds, so this works on bytes: position i (1-based) moves down by 17 when odd and by 8 when even,
// wrapping within the codes 32..255. Every code 0..255 is accepted and the length never changes.
QByteArray DeCrypt(QByteArrayView codetext);

// Decodes Windows-1251 text with Qt's codec.
QString fromWindows1251(QByteArrayView bytes);

// DeCrypt followed by the decoding: the text of one stored line as the readers see it.
QString decryptLine(QByteArrayView stored);

} // namespace quimbly

#endif
