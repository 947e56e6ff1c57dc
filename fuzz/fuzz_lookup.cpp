// The article look-up on any file, name and list: with and without the record index, with the
// program's block size and a tiny one, it shows what the look-up as first designed shows.
//
// Input: the name (UTF-8), a line of list items separated by 0x1F, then the file's bytes.

#include "app/articlereference.h"
#include "app/articleview.h"
#include "app/elementlist.h"
#include "fuzzcheck.h"
#include "support/readerreference.h"

#include <cstddef>
#include <cstdint>

using namespace quimbly;

namespace {

bool same(const ArticleLookup &a, const ArticleLookup &b)
{
    if (a.index() != b.index()) {
        return false;
    }
    // Errors differ only in their wording, which is not compared here.
    if (const auto *fields = std::get_if<ArticleFields>(&a)) {
        return *fields == std::get<ArticleFields>(b);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzz::InputFile input;
    const auto parts = fuzz::splitInput(QByteArrayView(data, qsizetype(size)), 3);
    const QString name = QString::fromUtf8(parts[0]);
    QStringList items;
    for (const QByteArray &item : parts[1].toByteArray().split('\x1f')) {
        items.append(QString::fromUtf8(item));
    }
    const QByteArray bytes = parts[2].toByteArray();
    input.write(bytes);

    const ArticleLookup expected =
        bytes.isEmpty() ? ArticleLookup(FileError{}) : reference::lookUp(name, items, reference::storedLines(bytes));
    // A request that names nothing keeps the fields without reading the file.
    const bool readsNothing = std::holds_alternative<KeepFields>(lookUpArticle(name, items, TagsFile(input.path())));

    for (const qsizetype blockSize : fuzz::blockSizes(bytes.size(), LineReader::DefaultBlockSize)) {
        const TagsFile file(input.path(), blockSize);
        const ArticleLookup plain = lookUpArticle(name, items, file);
        fuzz::check(readsNothing ? std::holds_alternative<KeepFields>(plain) : same(plain, expected), "look-up");

        RecordIndex index;
        QStringList names;
        const bool indexed = !readElementNames(file, names, &index);
        fuzz::check(indexed != bytes.isEmpty(), "the index of a readable file");
        fuzz::check(same(lookUpArticle(name, items, file, &index), plain), "look-up through the index");
    }
    return 0;
}
