/*
 * Checks the list operations at up to 100,000 items, each against a plain version from
 * `reference::`. Names and articles come from a fixed seed, so every run sees the same data. The
 * sort, the mask filter, the text search and the layout of search results are each timed, and the
 * plain version is usually run on the first 1,000 to 20,000 names, since it moves items one at a
 * time. Each pair of results is compared, and the process exits with 1 if any fast result differs
 * from its plain one.
 */
#include "app/elementlist.h"
#include "app/listreference.h"
#include "support/fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

using namespace quimbly;

namespace {

constexpr int ListSize = 100'000;
// The plain versions move the list item by item; beyond a few thousand items they run for hours.
constexpr int PlainSizes[] = {1'000, 2'000, 5'000};

// Names are 2 to 8 characters long. From the second name on, about 1 in 50 is a copy of a random
// earlier name, and about 1 in 40 of the new names is lowercased, so the sort and the layout see
// duplicates and mixed case.
QStringList makeNames(QRandomGenerator &random, int count)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Some names repeat, some are written in lower case, as in a hand-made reference.
        if (i > 0 && random.bounded(50) == 0) {
            names.append(names[random.bounded(i)]);
            continue;
        }
        QString name;
        const int length = random.bounded(2, 9);
        for (int j = 0; j < length; ++j) {
            name += letters[random.bounded(letters.size())];
        }
        names.append(random.bounded(40) == 0 ? name.toLower() : name);
    }
    return names;
}

// An article of about 300 bytes per name: record, attributes, a few text lines, terminator. One in
// three holds the word "часто", one in a thousand the word "редко".
QStringList makeArticles(QRandomGenerator &random, const QStringList &names)
{
    static const QStringList words{"элемент", "атрибут", "значение", "текст",  "строка", "Таблица", "ссылка",
                                   "width",   "height",  "align",    "border", "style",  "class",   "href"};
    QStringList lines;
    for (const QString &name : names) {
        lines.append(QStringLiteral(">>: <") + name + QStringLiteral("> описание элемента ") + name);
        lines.append(QStringLiteral("##:ALIGN BORDER CLASS STYLE TITLE"));
        // Each article has 2 to 5 text lines. A line gets the word with chance 1/(3·n) for n
        // lines. With 4 lines that is 1/12 per line, or about 0.31 per article, close to the one
        // in three stated above.
        const int textLines = random.bounded(2, 6);
        for (int l = 0; l < textLines; ++l) {
            QString line;
            const int count = random.bounded(6, 14);
            for (int w = 0; w < count; ++w) {
                line += words[random.bounded(words.size())] + u' ';
            }
            if (random.bounded(3 * textLines) == 0) {
                line += QStringLiteral("часто");
            }
            // The same per-line scaling as above, so about one article in a thousand holds the
            // rare word whatever its line count.
            if (random.bounded(1000 * textLines) == 0) {
                line += QStringLiteral("редко");
            }
            lines.append(line);
        }
        lines.append(QStringLiteral("-\\*"));
    }
    return lines;
}

double milliseconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A negative plain value means there is no plain version, and the row prints only the fast column.
void row(const char *what, qsizetype n, double fast, double plain = -1)
{
    if (plain < 0) {
        std::printf("%-44s %8lld %12.1f ms\n", what, static_cast<long long>(n), fast);
    } else {
        std::printf("%-44s %8lld %12.1f ms %12.1f ms\n", what, static_cast<long long>(n), fast, plain);
    }
}

// Prints a marker and returns false on any difference in content or order. The callers write
// `same(...) && ok` rather than `ok && same(...)`, so the comparison still runs after an earlier
// failure.
bool same(const QStringList &a, const QStringList &b)
{
    if (a != b) {
        std::printf("  !! the fast and the plain version differ\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A fixed seed makes the names, the articles and so every timed input the same on each run.
    QRandomGenerator random(2026);
    const QStringList names = makeNames(random, ListSize);
    bool ok = true;

    // n: the items of the list, for the searches the names found.
    std::printf("%-44s %8s %15s %15s\n", "operation", "n", "fast", "plain");

    // Sort.
    QStringList sorted;
    row("sort ascending", ListSize, milliseconds([&] { sorted = sortedItems(names, SortDirection::Ascending); }));
    row("sort descending", ListSize, milliseconds([&] { sorted = sortedItems(names, SortDirection::Descending); }));
    for (const int n : PlainSizes) {
        const QStringList part = names.first(n);
        QStringList fast;
        QStringList plain;
        const double f = milliseconds([&] { fast = sortedItems(part, SortDirection::Ascending); });
        // The plain exchange sort runs only on the prefixes in PlainSizes, and its output must
        // match sortedItems item for item.
        const double p = milliseconds([&] { plain = reference::exchangeSort(part, 1); });
        row("sort ascending vs exchange sort", n, f, p);
        ok = same(fast, plain) && ok;
    }

    // Mask filter; "A" is in about a fifth of the names.
    const QString mask = QStringLiteral("a");
    const QLocale locale;
    QStringList masked;
    row("mask filter", ListSize, milliseconds([&] { masked = maskPartition(names, mask, locale); }));
    for (const int n : {5'000, 20'000}) {
        const QStringList part = names.first(n);
        QStringList fast;
        QStringList plain;
        const double f = milliseconds([&] { fast = maskPartition(part, mask, locale); });
        const double p = milliseconds([&] {
            plain = reference::maskByMoves(
                part, [&](const QString &item) { return item.contains(mask, Qt::CaseInsensitive); });
        });
        row("mask filter vs moves", n, f, p);
        ok = same(fast, plain) && ok;
    }

    // Text search over a generated reference file.
    test::WorkingDirectory here;
    const QStringList lines = makeArticles(random, names);
    if (!here.writeTags(lines)) {
        std::printf("cannot write tags.dat\n");
        return 1;
    }
    std::printf("reference file: %lld lines, %.1f MB\n", static_cast<long long>(lines.size()),
                double(QFileInfo(here.filePath(QStringLiteral("tags.dat"))).size()) / 1e6);
    const TagsFile file;
    // The search layout works on the ascending list, as the window shows it after a sort.
    const QStringList list = sortedItems(names, SortDirection::Ascending);
    struct Search
    {
        const char *what;
        QString text;
        TextCase textCase;
    };
    const Search searches[] = {
        {"text search, frequent word", QStringLiteral("часто"), TextCase::Sensitive},
        {"text search, frequent word, any case", QStringLiteral("ЧАСТО"), TextCase::Insensitive},
        {"text search, rare word", QStringLiteral("редко"), TextCase::Sensitive},
        {"text search, rare word, any case", QStringLiteral("РЕДКО"), TextCase::Insensitive},
        {"text search, colon (every record)", QStringLiteral(":"), TextCase::Sensitive},
        {"text search, no hit, any case", QStringLiteral("нет такого"), TextCase::Insensitive},
    };
    for (const Search &search : searches) {
        QStringList found;
        QStringList result;
        // The scan and the layout are timed apart, so the "and its list layout" row shows only the
        // placing of the found names.
        const double scan = milliseconds([&] { findArticles(file, search.text, search.textCase, locale, found); });
        const double layout = milliseconds([&] { result = textSearchLayout(list, found); });
        // The plain scan unscrambles and searches every line; feasible at full size.
        QStringList plainFound;
        // The case-insensitive matcher is built before the timed plain scan, so its set-up is not
        // counted.
        const CaseInsensitiveMatch caseless(search.text, locale);
        const auto contains = [&](const QString &line) {
            return search.textCase == TextCase::Sensitive ? line.contains(search.text) : caseless.foundIn(line);
        };
        const double plainScan = milliseconds([&] { reference::searchEveryLine(file, contains, plainFound); });
        row(search.what, found.size(), scan, plainScan);
        row("  and its list layout", list.size(), layout);
        ok = same(found, plainFound) && ok;
    }

    // The duplicate removal after a search: the plain removal compares every found name with every
    // later item.
    {
        QStringList found;
        findArticles(file, QStringLiteral("часто"), TextCase::Sensitive, locale, found);
        QStringList result;
        row("search layout, found names", found.size(), milliseconds([&] { result = textSearchLayout(list, found); }));
        for (const int n : {1'000, 5'000, 20'000}) {
            const QStringList part = list.first(n);
            // Found names are capped at a third of the prefix size; with n = 5,000 at most 1,666
            // names are passed to the layout.
            const QStringList partFound = found.first(std::min<qsizetype>(found.size(), n / 3));
            QStringList fast;
            QStringList plain;
            const double f = milliseconds([&] { fast = textSearchLayout(part, partFound); });
            const double p = milliseconds([&] { plain = reference::searchLayoutByRemovals(part, partFound); });
            row("search layout vs removals", n, f, p);
            ok = same(fast, plain) && ok;
        }
    }
    // A non-zero exit marks a mismatch, not a slow result; the times are only printed.
    return ok ? 0 : 1;
}
