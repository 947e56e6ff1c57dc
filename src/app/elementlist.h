#ifndef QUIMBLY_APP_ELEMENTLIST_H
#define QUIMBLY_APP_ELEMENTLIST_H

#include "data/recordindex.h"
#include "data/tagsfile.h"
#include "data/textsearch.h"

#include <QChar>
#include <QLocale>
#include <QStringList>

#include <optional>

namespace quimbly {

// Operations on the items of the element list. Each takes the items as they stand and returns the
// new items in one step, so the view is reset once however many items move.

// The element names of all record lines, in file order. Record lines too short to hold a name are
// left out. With an index, it also receives every record line (see RecordIndex); on an error it
// is left empty.
std::optional<FileError> readElementNames(const TagsFile &file, QStringList &names, RecordIndex *index = nullptr);

// The start-up order: ascending ordinal order (UTF-16 code units, case-sensitive, a proper prefix
// first); equal names keep their file order and are all kept.
QStringList startUpOrder(QStringList names);

// The item that the list's jump selects for the character c: the first item at or after the
// selected one (so a selected item that fits stays selected), else the first one above it, whose
// first character is c exactly. selected is -1 when nothing is selected. None when no item fits.
std::optional<qsizetype> jumpTarget(const QStringList &items, qsizetype selected, QChar c);

// The items without the empty separator items that the mask filter and the text search leave.
QStringList withoutSeparators(QStringList items);

enum class SortDirection
{
    Descending = 0,
    Ascending = 1
};

// The separators removed and the rest in ordinal order, ascending or descending; equal items keep
// their order in both directions.
QStringList sortedItems(QStringList items, SortDirection direction);

// A substring test that ignores letter case as the user's language does. Most languages pair the
// letters as Unicode does; Turkish and Azerbaijani pair I with ı and İ with i.
class CaseInsensitiveMatch final
{
public:
    CaseInsensitiveMatch(const QString &needle, const QLocale &locale);

    bool foundIn(QStringView text) const;

private:
    QLocale m_locale;
    bool m_languageCasing = false;
    QString m_needle;
};

// The mask typed into the filter's box: nothing for an empty answer or a lone "<", otherwise the
// answer without one leading "<".
std::optional<QString> maskFromAnswer(const QString &answer);

// The mask filter's order: the separators removed, then the items that contain the mask in any
// letter case, one separator, and the other items; both groups keep their order.
QStringList maskPartition(const QStringList &items, const QString &mask, const QLocale &locale);

// Whether a text typed for the search in the articles is searched at all: not empty and not one of
// the line markers, which would find every line of their kind.
bool isSearchableText(const QString &text);

// One pass over the reference file: the upper-case names of the records whose lines contain the
// text, in the order of their first line that does, a name that follows itself taken once. Every
// line counts for the record line that last preceded it, the record line included; lines before the
// first record and after a record line without a name count for none. On an error found is empty.
// The work is TextSearch's, on the stored bytes.
std::optional<FileError> findArticles(const TagsFile &file, const QString &text, TextCase textCase,
                                      const QLocale &locale, QStringList &found);

// The list after a text search: the found names, one separator, the other items without the old
// separators; then, for each of the first found.size() places in turn, the later copies of the item
// that stands there are removed. That keeps every found name once, at its first place, and also
// drops later copies of whatever moves up into those places (the separator, items of the rest).
QStringList textSearchLayout(const QStringList &items, const QStringList &found);

} // namespace quimbly

#endif
