#include "elementlist.h"

#include "data/decrypt.h"
#include "data/record.h"

#include <algorithm>
#include <vector>

namespace quimbly {

namespace {

// A set of strings that lives for one list operation: open addressing over views of strings the
// caller keeps, with FNV-1a as the hash. Qt 6.4's own string hash runs AES rounds per string,
// which made the list rebuild after a search take longer than the search itself.
class StringSet final
{
public:
    explicit StringSet(qsizetype expected)
    {
        size_t capacity = 16;
        while (capacity < size_t(2 * expected + 2)) {
            capacity *= 2;
        }
        m_slots.assign(capacity, Slot{});
        m_items.reserve(size_t(expected));
    }

    bool contains(QStringView s) const { return m_slots[slotOf(s, hash(s))].index >= 0; }

    void insert(QStringView s)
    {
        const quint64 h = hash(s);
        const size_t slot = slotOf(s, h);
        if (m_slots[slot].index >= 0) {
            return;
        }
        m_slots[slot] = Slot{quint32(h >> 32), qint32(m_items.size())};
        m_items.push_back(s);
        if (2 * m_items.size() + 2 > m_slots.size()) {
            grow();
        }
    }

private:
    // The upper half of the hash is kept beside the index, so that a probe compares strings only
    // when it has all but found one: the strings lie all over memory.
    struct Slot
    {
        quint32 check = 0;
        qint32 index = -1;
    };

    static quint64 hash(QStringView s)
    {
        quint64 h = 14695981039346656037ULL;
        for (const QChar c : s) {
            h = (h ^ c.unicode()) * 1099511628211ULL;
        }
        return h ^ (h >> 29);
    }

    // The slot that holds s, or the empty slot where it would go.
    size_t slotOf(QStringView s, quint64 h) const
    {
        const size_t mask = m_slots.size() - 1;
        const quint32 check = quint32(h >> 32);
        size_t slot = size_t(h) & mask;
        while (m_slots[slot].index >= 0 &&
               (m_slots[slot].check != check || m_items[size_t(m_slots[slot].index)] != s)) {
            slot = (slot + 1) & mask;
        }
        return slot;
    }

    void grow()
    {
        m_slots.assign(m_slots.size() * 2, Slot{});
        const size_t mask = m_slots.size() - 1;
        for (size_t i = 0; i < m_items.size(); ++i) {
            const quint64 h = hash(m_items[i]);
            size_t slot = size_t(h) & mask;
            while (m_slots[slot].index >= 0) {
                slot = (slot + 1) & mask;
            }
            m_slots[slot] = Slot{quint32(h >> 32), qint32(i)};
        }
    }

    std::vector<Slot> m_slots;
    std::vector<QStringView> m_items;
};

} // namespace

std::optional<FileError> readElementNames(const TagsFile &file, QStringList &names, RecordIndex *index)
{
    names.clear();
    if (index) {
        index->clear();
    }
    TagsSource source;
    if (auto error = source.open(file.path())) {
        return error;
    }
    if (index) {
        index->setStamp(source.stamp());
    }
    LineReader lines(source, file.blockSize());
    const auto &table = windows1251Table();
    QByteArrayView run;
    while (lines.nextRun(run)) {
        const char *d = run.data();
        const qsizetype n = run.size();
        qsizetype lineEnd = 0;
        for (qsizetype i = nextStoredRecordLine(run, 0); i < n; i = nextStoredRecordLine(run, lineEnd)) {
            const char *end = findLineEnd(d + i, d + n);
            lineEnd = end ? end - d : n;
            const QByteArrayView stored(d + i, lineEnd - i);
            if (index) {
                index->add(lines.offset() + i, stored);
            }
            // WordAt from position 6, on the bytes; an empty name would look like the separator
            // item and could never be looked up.
            qsizetype length = 0;
            while (NamePosition - 1 + length < stored.size()) {
                const qsizetype p = NamePosition - 1 + length;
                const unsigned char c = unscrambleByte(static_cast<unsigned char>(stored[p]), p % 2 == 0);
                if (c == '>' || c == ' ') {
                    break;
                }
                ++length;
            }
            if (length > 0) {
                QString name(length, Qt::Uninitialized);
                for (qsizetype k = 0; k < length; ++k) {
                    const qsizetype p = NamePosition - 1 + k;
                    name[k] = QChar(table[unscrambleByte(static_cast<unsigned char>(stored[p]), p % 2 == 0)]);
                }
                names.append(std::move(name));
            }
        }
    }
    auto error = TagsFile::finish(source, lines);
    if (error) {
        names.clear();
        if (index) {
            index->clear();
        }
    } else if (index) {
        index->squeeze();
    }
    return error;
}

namespace {

// A stable ordinal sort. The first four UTF-16 units of each item, packed into one number in their
// order, decide most comparisons without touching the strings; only a tie in them compares the
// strings themselves, so the order is exactly the ordinal one for any text.
struct SortEntry
{
    quint64 key;
    qsizetype index;
};

// The items' indexes, each with its key, in the order of a stable ordinal sort.
std::vector<SortEntry> ordinalStableOrder(const QStringList &items, SortDirection direction)
{
    std::vector<SortEntry> entries(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString &item = items[i];
        quint64 key = 0;
        for (qsizetype u = 0; u < 4; ++u) {
            key = (key << 16) | (u < item.size() ? item[u].unicode() : 0u);
        }
        entries[size_t(i)] = {key, i};
    }
    if (direction == SortDirection::Ascending) {
        std::stable_sort(entries.begin(), entries.end(), [&items](const SortEntry &a, const SortEntry &b) {
            return a.key != b.key ? a.key < b.key : QStringView(items[a.index]).compare(items[b.index]) < 0;
        });
    } else {
        std::stable_sort(entries.begin(), entries.end(), [&items](const SortEntry &a, const SortEntry &b) {
            return a.key != b.key ? a.key > b.key : QStringView(items[a.index]).compare(items[b.index]) > 0;
        });
    }
    return entries;
}

QStringList ordinalStableSort(const QStringList &items, SortDirection direction)
{
    QStringList sorted;
    sorted.reserve(items.size());
    for (const SortEntry &entry : ordinalStableOrder(items, direction)) {
        sorted.append(items[entry.index]);
    }
    return sorted;
}

} // namespace

QStringList startUpOrder(QStringList names)
{
    // Sorted in place, cycle by cycle, so that start-up never holds a second list of every name.
    std::vector<SortEntry> order = ordinalStableOrder(names, SortDirection::Ascending);
    constexpr qsizetype Placed = -1;
    for (qsizetype start = 0; start < names.size(); ++start) {
        if (order[size_t(start)].index == Placed) {
            continue;
        }
        QString first = std::move(names[start]);
        qsizetype at = start;
        while (order[size_t(at)].index != start) {
            const qsizetype from = order[size_t(at)].index;
            names[at] = std::move(names[from]);
            order[size_t(at)].index = Placed;
            at = from;
        }
        names[at] = std::move(first);
        order[size_t(at)].index = Placed;
    }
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
    // Strict comparisons keep equal items in their order, as an exchange of strictly greater
    // neighbours does.
    return ordinalStableSort(withoutSeparators(std::move(items)), direction);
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
    return TextSearch(text, textCase, locale).findArticles(file, found);
}

QStringList textSearchLayout(const QStringList &items, const QStringList &found)
{
    // Removing later copies place by place leaves at each of the first found.size() places the next
    // item of the joined list that no earlier place holds; everything after them is the rest of
    // that list without copies of those places. One pass with a set of the places' texts builds it.
    const QStringList rest = withoutSeparators(items);
    const qsizetype places = found.size();
    const QString separator;
    // Views into found, rest and separator, which outlive it.
    StringSet taken(places + 1);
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
    take(separator);
    for (const QString &item : rest) {
        take(item);
    }
    return result;
}

} // namespace quimbly
