#ifndef QUIMBLY_DATA_TEXTSEARCH_H
#define QUIMBLY_DATA_TEXTSEARCH_H

#include "data/tagsfile.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace quimbly {

enum class TextCase
{
    Sensitive,
    Insensitive
};

// The search in the articles' text, done on the stored bytes. A line of tags.dat is Windows-1251,
// one byte per character, so the sought text is turned once into the character codes it is
// compared in, and each stored byte into the same codes through a 256-entry table per parity of
// its position (unscrambling, decoding and, when case is ignored, folding in one step).
//
// Letter case: a search that respects case compares characters exactly. One that ignores case
// compares Qt's Unicode case folding of both sides, as QString::contains(..., Qt::CaseInsensitive)
// does; for Turkish and Azerbaijani it compares the locale's lower case of both sides instead (the
// languages pair I with ı and İ with i). Either way the result is that of unscrambling and decoding
// every line and searching the text in it.
class TextSearch final
{
public:
    TextSearch(const QString &text, TextCase textCase, const QLocale &locale);

    // Whether the text occurs in one stored line (unscrambled as a whole).
    bool foundIn(QByteArrayView storedLine) const;

    // One pass over the file: the upper-case names of the records whose lines contain the text, in
    // the order of their first line that does, a name that follows itself taken once. Every line
    // counts for the record line that last preceded it, the record line included; lines before
    // the first record and after a record line without a name count for none. The names are
    // upper-cased as upperCasedName does. On an error found is empty.
    std::optional<FileError> findArticles(const TagsFile &file, QStringList &found) const;

private:
    // Whether the text matches at, where the first byte has an even 0-based index in its line when
    // evenFirst is true.
    bool verify(const unsigned char *at, bool evenFirst) const;

    // The codes the text is compared in; empty when the text cannot occur at all (a character that
    // no byte stands for, or a control character, which no unscrambled line holds).
    QList<char32_t> m_needle;
    bool m_possible = false;
    // For a stored byte at an even and at an odd 0-based index: the code it is compared in. The
    // line ends CR and LF get a code no text has, so a match never runs over a line end.
    std::array<std::array<char32_t, 256>, 2> m_code{};
};

} // namespace quimbly

#endif
