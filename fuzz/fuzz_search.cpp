// The search in the articles' text on any file and text, in both letter-case modes and several
// locales, with the program's block size and a tiny one: the names found on the stored bytes are
// those found by unscrambling and searching every line, and so is the test of each single line.
//
// Input: a line of options (first byte: bit 0 ignores letter case, the next bits choose the
// locale), the text sought (UTF-8), then the file's bytes.

#include "app/elementlist.h"
#include "app/listreference.h"
#include "data/decrypt.h"
#include "data/textsearch.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

using namespace quimbly;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzz::InputFile input;
    static const QLocale locales[] = {QLocale::c(), QLocale(QStringLiteral("ru_RU")), QLocale(QStringLiteral("tr_TR")),
                                      QLocale(QStringLiteral("az_AZ")), QLocale(QStringLiteral("el_GR"))};
    const auto parts = fuzz::splitInput(QByteArrayView(data, qsizetype(size)), 3);
    const int options = parts[0].isEmpty() ? 0 : uchar(parts[0][0]);
    const TextCase textCase = options & 1 ? TextCase::Insensitive : TextCase::Sensitive;
    const QLocale &locale = locales[(options >> 1) % std::size(locales)];
    const QString text = QString::fromUtf8(parts[1]);
    // The program searches only for a text that can tell articles apart.
    if (!isSearchableText(text)) {
        return 0;
    }
    input.write(parts[2]);

    const CaseInsensitiveMatch caseless(text, locale);
    const auto contains = [&](const QString &line) {
        return textCase == TextCase::Sensitive ? line.contains(text) : caseless.foundIn(line);
    };
    const TextSearch search(text, textCase, locale);
    for (const qsizetype blockSize : fuzz::blockSizes(parts[2].size(), LineReader::DefaultBlockSize)) {
        const TagsFile file(input.path(), blockSize);
        QStringList fast;
        QStringList plain;
        const bool fastFailed = findArticles(file, text, textCase, locale, fast).has_value();
        const bool plainFailed = reference::searchEveryLine(file, contains, plain).has_value();
        fuzz::check(fastFailed == parts[2].isEmpty() && plainFailed == fastFailed,
                    "an error exactly for the empty file");
        fuzz::check(fast == plain, "the names found");
        file.scan([&](QByteArrayView stored) {
            fuzz::check(search.foundIn(stored) == contains(decryptLine(stored)), "the test of one line");
            return ScanStep::Continue;
        });
    }
    return 0;
}
