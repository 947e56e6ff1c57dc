#ifndef QUIMBLY_TESTS_READERREFERENCE_H
#define QUIMBLY_TESTS_READERREFERENCE_H

#include <QByteArray>
#include <QList>

// The reading of tags.dat done the plain way, byte by byte over the whole file in memory. The
// block reader (LineReader, TagsFile::scan) must give the same lines for every file whose lines
// keep to its bound.
namespace quimbly::reference {

// The lines of a file: CR LF, a lone CR and a lone LF each end a line; the last line needs no end
// of its own, so a file that ends with a line end has no empty line after it.
inline QList<QByteArray> storedLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    QByteArray line;
    bool open = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else {
            line.append(c);
            open = true;
        }
    }
    if (open) {
        lines.append(line);
    }
    return lines;
}

} // namespace quimbly::reference

#endif
