#ifndef QUIMBLY_APP_ARTICLEVIEW_H
#define QUIMBLY_APP_ARTICLEVIEW_H

#include "data/recordindex.h"
#include "data/tagsfile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <variant>

namespace quimbly {

inline constexpr QStringView ElementCaption = u"Элемент: ";
inline constexpr QStringView AttributesCaption = u"Атрибуты: ";

// What the three article fields of the main window show after a look-up. Each caption is also the
// tooltip of its label, so that a line too long for the label can still be read whole.
struct ArticleFields
{
    QString element;          // "Элемент: " and the element line, or empty when nothing matched
    QString attributes;       // "Атрибуты: " and the last attributes line, or empty
    QString text;             // every text line of the article, each ended by CR LF
    bool textVisible = false; // only an article that reached its terminator is shown

    bool operator==(const ArticleFields &) const = default;
};

// A request that names nothing ("<" alone, or empty): the fields stay as they are.
struct KeepFields
{
    bool operator==(const KeepFields &) const = default;
};

using ArticleLookup = std::variant<KeepFields, ArticleFields, FileError>;

// Finds the article of the element called name and says what the fields should show. A name that
// is one of listItems once upper-cased is matched against whole element names; any other name is
// matched against the beginnings of the record lines' name fields, in file order. An alias record
// sends the search on to its target further down the file. A file that cannot be read gives its
// error, and the fields are then meant to stay as they were.
//
// With an index of the file (built by readElementNames), the record is chosen from the index and
// the file is read from that record line on, after checking that the file still has the index's
// stamp and the same record line at that offset; otherwise, and without an index, the file is
// scanned from its first line. Both ways give the same result for the file as it stands.
ArticleLookup lookUpArticle(const QString &name, const QStringList &listItems, const TagsFile &file,
                            const RecordIndex *index = nullptr);

} // namespace quimbly

#endif
