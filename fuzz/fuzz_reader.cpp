// The reader of tags.dat on any bytes: with the program's block size and with tiny ones, it gives
// the lines of the plain byte-by-byte split, each at its own offset, and runs of whole lines that
// put back together are the file.

#include "data/tagsfile.h"
#include "fuzzcheck.h"
#include "support/readerreference.h"

#include <cstddef>
#include <cstdint>

using namespace quimbly;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzz::InputFile input;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    input.write(bytes);
    const QList<QByteArray> expected = reference::storedLines(bytes);

    for (const qsizetype blockSize : fuzz::blockSizes(bytes.size(), LineReader::DefaultBlockSize)) {
        QList<QByteArray> lines;
        bool offsetsRight = true;
        const auto error = TagsFile(input.path(), blockSize).scan([&](QByteArrayView line, qint64 offset) {
            offsetsRight = offsetsRight && QByteArrayView(bytes).sliced(offset).startsWith(line);
            lines.append(line.toByteArray());
            return ScanStep::Continue;
        });
        fuzz::check(error.has_value() == bytes.isEmpty(), "an error exactly for the empty file");
        fuzz::check(lines == expected, "the lines of the plain split");
        fuzz::check(offsetsRight, "each line at its offset");

        TagsSource source;
        fuzz::check(!source.open(input.path()), "the file opens");
        LineReader reader(source, blockSize);
        QByteArray joined;
        QByteArrayView run;
        while (reader.nextRun(run)) {
            joined += run;
        }
        fuzz::check(!reader.error(), "runs without an error");
        fuzz::check(joined == bytes, "runs that make up the file");
    }
    return 0;
}
