#include "elementlist.h"

#include "data/decrypt.h"
#include "data/record.h"

#include <QSet>

#include <algorithm>

namespace quimbly {

std::optional<FileError> readElementNames(const TagsFile &file, QStringList &names)
{
    names.clear();
    return file.scan([&names](QByteArrayView stored) {
        if (isStoredRecordLine(stored)) {
            // An empty name would look like the separator item and could never be looked up.
            QString name = elementName(decryptLine(stored));
            if (!name.isEmpty()) {
                names.append(std::move(name));
            }
        }
        return ScanStep::Continue;
    });
}

QStringList startUpOrder(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return QStringView(a).compare(b) < 0; });
    return names;
}

std::optional<qsizetype> jumpTarget(const QStringList &items, qsizetype selected, QChar c)
{
    const auto fits = [&items, c](qsizetype i) { return !items[i].isEmpty() && items[i].front() == c; };
    const qsizetype count = items.size();
    for (qsizetype i = std::max<qsizetype>(selected, 0); i < count; ++i) {
        if (fits(i)) {
            return i;
        }
    }
    for (qsizetype i = 0; i < std::min(selected, count); ++i) {
        if (fits(i)) {
            return i;
        }
    }
    return std::nullopt;
}

QStringList withoutSeparators(QStringList items)
{
    items.removeIf([](const QString &item) { return item.isEmpty(); });
    return items;
}

QStringList sortedItems(QStringList items, SortDirection direction)
{
    items = withoutSeparators(std::move(items));
    // Strict comparisons keep equal items in their order, as an exchange of strictly greater
    // neighbours does.
    if (direction == SortDirection::Ascending) {
        std::stable_sort(items.begin(), items.end(),
                         [](const QString &a, const QString &b) { return QStringView(a).compare(b) < 0; });
    } else {
        std::stable_sort(items.begin(), items.end(),
                         [](const QString &a, const QString &b) { return QStringView(a).compare(b) > 0; });
    }
    return items;
}

CaseInsensitiveMatch::CaseInsensitiveMatch(const QString &needle, const QLocale &locale)
    : m_locale(locale),
      m_languageCasing(locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani),
      m_needle(m_languageCasing ? locale.toLower(needle) : needle)
{}

bool CaseInsensitiveMatch::foundIn(QStringView text) const
{
    // Qt's own case-insensitive search folds letters without copying the text; only the languages
    // with their own pairs of letters need the locale's lower case of every text.
    if (m_languageCasing) {
        return m_locale.toLower(text.toString()).contains(m_needle);
    }
    return text.contains(m_needle, Qt::CaseInsensitive);
}

std::optional<QString> maskFromAnswer(const QString &answer)
{
    if (answer.isEmpty() || answer == u"<") {
        return std::nullopt;
    }
    return answer.startsWith(u'<') ? answer.sliced(1) : answer;
}

QStringList maskPartition(const QStringList &items, const QString &mask, const QLocale &locale)
{
    const CaseInsensitiveMatch match(mask, locale);
    QStringList matches;
    QStringList rest;
    for (const QString &item : items) {
        if (item.isEmpty()) {
            continue;
        }
        (match.foundIn(item) ? matches : rest).append(item);
    }
    matches.reserve(matches.size() + 1 + rest.size());
    matches.append(QString());
    matches.append(rest);
    return matches;
}

bool isSearchableText(const QString &text)
{
    return !text.isEmpty() && text != RecordMarker && text != AttributesMarker && text != TerminatorLine;
}

std::optional<FileError> findArticles(const TagsFile &file, const QString &text, TextCase textCase,
                                      const QLocale &locale, QStringList &found)
{
    found.clear();
    const CaseInsensitiveMatch caseless(text, locale);
    QString current;
    const auto error = file.scan([&](QByteArrayView stored) {
        QString line;
        // A stored record line is exactly a line that unscrambles to a record marker.
        if (isStoredRecordLine(stored)) {
            line = decryptLine(stored);
            current = upperCasedName(elementName(line));
        }
        // A line can add nothing while its record has no name or is the one found last; it need not
        // be unscrambled or searched then.
        if (current.isEmpty() || (!found.isEmpty() && found.constLast() == current)) {
            return ScanStep::Continue;
        }
        if (line.isNull()) {
            line = decryptLine(stored);
        }
        const bool hit = textCase == TextCase::Sensitive ? line.contains(text) : caseless.foundIn(line);
        if (hit) {
            found.append(current);
        }
        return ScanStep::Continue;
    });
    if (error) {
        found.clear();
    }
    return error;
}

QStringList textSearchLayout(const QStringList &items, const QStringList &found)
{
    // Removing later copies place by place leaves at each of the first found.size() places the next
    // item of the joined list that no earlier place holds; everything after them is the rest of
    // that list without copies of those places. One pass with a set of the places' texts builds it.
    const QStringList rest = withoutSeparators(items);
    const qsizetype places = found.size();
    QSet<QString> taken;
    QStringList result;
    result.reserve(found.size() + 1 + rest.size());
    const auto take = [&](const QString &item) {
        if (taken.contains(item)) {
            return;
        }
        if (result.size() < places) {
            taken.insert(item);
        }
        result.append(item);
    };
    for (const QString &name : found) {
        take(name);
    }
    take(QString());
    for (const QString &item : rest) {
        take(item);
    }
    return result;
}

} // namespace quimbly
