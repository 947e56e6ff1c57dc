#ifndef QUIMBLY_DATA_RECORD_H
#define QUIMBLY_DATA_RECORD_H

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace quimbly {

// Line markers of tags.dat, as stored and as unscrambled.
inline constexpr QByteArrayView StoredRecordMarker = "OFK";
inline constexpr QStringView RecordMarker = u">>:";
inline constexpr QStringView AttributesMarker = u"##:";
inline constexpr QStringView TerminatorLine = u"-\\*";

// 1-based position at which the element name starts on a record line.
inline constexpr qsizetype NamePosition = 6;

// The user's side of a name comparison: upper-cased by Unicode's own rules, the same in every
// locale, Cyrillic included. Names in the reference are upper-case Latin and Cyrillic, so a Turkish
// or Azerbaijani user's "i" must give "I", not the dotted "İ" of those locales. Unicode's mapping
// never makes a text shorter: ß, ŉ or ﬁ grow, everything else keeps its length. Names from the
// data are compared as they stand.
QString upperCasedName(QStringView name);

// Cuts the name that begins at the 1-based position start: up to, not including, the first '>',
// space or CR at or after start, or to the end of text. A start past the end of the text (or
// before its beginning) names nothing and gives the empty string.
QString WordAt(QStringView text, qsizetype start);

// A stored line opens a record when its first three bytes are exactly "OFK".
bool isStoredRecordLine(QByteArrayView stored);

// In run, whole stored lines with their line ends: the first line start at or after from where a
// record line begins, or run.size().
qsizetype nextStoredRecordLine(QByteArrayView run, qsizetype from);

// Tests and fields on unscrambled lines.
bool isAttributesLine(QStringView line);
bool isTerminatorLine(QStringView line);

QString elementName(QStringView recordLine);
QStringView elementLine(QStringView recordLine);
std::optional<QString> aliasTarget(QStringView recordLine);
QStringView attributeList(QStringView attributesLine);
QStringView prefixKey(QStringView recordLine, qsizetype length);

} // namespace quimbly

#endif
