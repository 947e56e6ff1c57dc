/*
 * Reads tags.dat lines. Stored-byte tests find record lines before any unscrambling, and field
 * accessors take views of unscrambled record and attribute lines. Positions follow the header's
 * 1-based convention.
 */
#include "record.h"

#include <cstring>

namespace quimbly {

QString upperCasedName(QStringView name)
{
    return name.toString().toUpper();
}

QString WordAt(QStringView text, qsizetype start)
{
    // start is 1-based, so the last valid start is text.size().
    if (start < 1 || start > text.size()) {
        return {};
    }
    // Example: text ">>:  ABC>x" with start 6 gives rest "ABC>x", which stops at '>' and yields
    // "ABC".
    const QStringView rest = text.sliced(start - 1);
    qsizetype end = rest.size();
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (c == u'>' || c == u' ' || c == u'\r') {
            end = i;
            break;
        }
    }
    return rest.first(end).toString();
}

bool isStoredRecordLine(QByteArrayView stored)
{
    return stored.startsWith(StoredRecordMarker);
}

qsizetype nextStoredRecordLine(QByteArrayView run, qsizetype from)
{
    // A record line begins with an "O", which is rare in stored text: the run is searched for that
    // byte instead of being cut into lines.
    const char *d = run.data();
    const qsizetype n = run.size();
    while (from < n) {
        const void *hit = std::memchr(d + from, 'O', size_t(n - from));
        if (!hit) {
            return n;
        }
        const qsizetype i = static_cast<const char *>(hit) - d;
        // The 'O' must open a line, at index 0 or right after CR or LF; an 'O' inside a line is
        // skipped and the search resumes one byte later.
        if ((i == 0 || d[i - 1] == '\n' || d[i - 1] == '\r') && isStoredRecordLine(run.sliced(i))) {
            return i;
        }
        from = i + 1;
    }
    return n;
}

bool isAttributesLine(QStringView line)
{
    return line.startsWith(AttributesMarker);
}

bool isTerminatorLine(QStringView line)
{
    // A bare ">>:" with nothing after it also ends a record.
    return line == TerminatorLine || line == RecordMarker;
}

QString elementName(QStringView recordLine)
{
    return WordAt(recordLine, NamePosition);
}

QStringView elementLine(QStringView recordLine)
{
    // Drops the three-character marker; a line of three or fewer characters gives an empty view.
    return recordLine.size() > 3 ? recordLine.sliced(3) : QStringView();
}

std::optional<QString> aliasTarget(QStringView recordLine)
{
    // Everything after the first "&&" is the target, e.g. "...&&FOO" gives "FOO".
    const qsizetype at = recordLine.indexOf(u"&&");
    if (at < 0) {
        return std::nullopt;
    }
    return recordLine.sliced(at + 2).toString();
}

QStringView attributeList(QStringView attributesLine)
{
    return attributesLine.size() > 3 ? attributesLine.sliced(3) : QStringView();
}

QStringView prefixKey(QStringView recordLine, qsizetype length)
{
    if (recordLine.size() < NamePosition) {
        return {};
    }
    // The key is cut short when the line ends first: length 3 on ">>:  AB" (size 7) gives "AB".
    return recordLine.sliced(NamePosition - 1).first(std::min(length, recordLine.size() - (NamePosition - 1)));
}

} // namespace quimbly
