#ifndef QUIMBLY_TESTS_APP_LISTREFERENCE_H
#define QUIMBLY_TESTS_APP_LISTREFERENCE_H

#include "data/decrypt.h"
#include "data/record.h"
#include "data/tagsfile.h"

#include <QLocale>
#include <QStringList>

#include <functional>

// The list commands done the plain way, one list operation at a time as a list box offers them:
// slow (quadratic where the list moves item by item), but each line is the rule itself. The fast
// functions of quimbly_core must give the same lists; tests and benchmarks compare them.
namespace quimbly::reference {

// Empty items removed one by one, the item that moves up examined next.
inline void removeSeparators(QStringList &list)
{
    qsizetype i = 0;
    while (i < list.size()) {
        if (list[i].isEmpty()) {
            list.removeAt(i);
        } else {
            ++i;
        }
    }
}

// The exchange sort: n - 1 full passes over neighbour pairs, swapping a pair when slot 1 - d of
// {item j, item j + 1} is greater than slot d, so (n - 1)^2 comparisons for n items.
inline QStringList exchangeSort(QStringList list, int d)
{
    removeSeparators(list);
    const qsizetype passes = list.size() - 2;
    for (qsizetype i = 0; i <= passes; ++i) {
        for (qsizetype j = 0; j <= list.size() - 2; ++j) {
            const QString pair[2] = {list[j], list[j + 1]};
            if (QStringView(pair[1 - d]).compare(pair[d]) > 0) {
                const QString kept = list[j];
                list[j] = list[j + 1];
                list[j + 1] = kept;
            }
        }
    }
    return list;
}

// The mask filter by moves: a separator at the top, then every matching item is inserted at the
// insertion point and removed from its old place.
inline QStringList maskByMoves(QStringList list, const std::function<bool(const QString &)> &matches)
{
    removeSeparators(list);
    list.insert(0, QString());
    const qsizetype last = list.size() - 1;
    qsizetype j = 0;
    for (qsizetype i = 0; i <= last; ++i) {
        if (matches(list[i])) {
            list.insert(j, list[i]);
            ++j;
            list.removeAt(i + 1);
        }
    }
    return list;
}

// The names found by the text search: every line unscrambled and tested, a result inserted when
// the current name differs from the last one. A record line without a name gives an empty
// current name, and an empty name is never a result.
inline std::optional<FileError>
searchEveryLine(const TagsFile &file, const std::function<bool(const QString &)> &contains, QStringList &found)
{
    found.clear();
    QString current;
    QString last;
    const auto error = file.scan([&](QByteArrayView stored) {
        const QString line = decryptLine(stored);
        if (line.startsWith(RecordMarker)) {
            current = WordAt(line, NamePosition).toUpper();
        }
        if (contains(line) && current != last && !current.isEmpty()) {
            found.append(current);
            last = current;
        }
        return ScanStep::Continue;
    });
    return error;
}

// The list after a text search by inserts and removals: the separator at the top, the found
// names inserted above it, then, for each index below the number of names, every later item equal
// to the item at that index removed, whatever the index holds by then.
inline QStringList searchLayoutByRemovals(QStringList list, const QStringList &found)
{
    removeSeparators(list);
    list.insert(0, QString());
    qsizetype j = 0;
    for (const QString &name : found) {
        list.insert(j, name);
        ++j;
    }
    for (qsizetype i = 0; i <= j - 1; ++i) {
        const QString item = i < list.size() ? list[i] : QString();
        qsizetype k = i + 1;
        while (k < list.size()) {
            if (list[k] == item) {
                list.removeAt(k);
            } else {
                ++k;
            }
        }
    }
    return list;
}

} // namespace quimbly::reference

#endif
