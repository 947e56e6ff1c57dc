/*
 * Checks how TagsFile and its LineReader cut a stored file into lines and when they refuse a path.
 * Each fixture is written to a temporary file and read at many block sizes. It is read both
 * through TagsFile::scan and by driving TagsSource and LineReader::nextRun directly, ending with
 * TagsFile::finish. Both results are compared with reference::storedLines on the same bytes. Other
 * slots check line start offsets, stopping early, the line length bound, a file that grows after
 * opening, and the refusal reasons for missing, empty, unreadable and non-regular paths, using
 * POSIX calls for FIFOs and sockets.
 */
#include "data/tagsfile.h"
#include "support/fixture.h"
#include "support/readerreference.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quimbly;

namespace {

// The lines a scan delivered and the error it ended with, if any.
struct Scan
{
    QList<QByteArray> lines;
    std::optional<FileError> error;
};

Scan scanPath(const QString &path, qsizetype blockSize = LineReader::DefaultBlockSize, int stopAfter = -1)
{
    Scan result;
    // stopAfter -1 never equals a count, so by default the scan reads to the end; with 2 the
    // callback asks to stop as it receives the second line.
    result.error = TagsFile(path, blockSize).scan([&](QByteArrayView line) {
        result.lines.append(line.toByteArray());
        return result.lines.size() == stopAfter ? ScanStep::Stop : ScanStep::Continue;
    });
    return result;
}

Scan scanBytes(const QByteArray &bytes, qsizetype blockSize = LineReader::DefaultBlockSize, int stopAfter = -1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    if (!test::writeFile(path, bytes)) {
        // A fixture that cannot be written comes back as a scan error, so the caller's error check
        // fails instead of comparing empty lines.
        return {{}, FileError{path, QStringLiteral("fixture not written")}};
    }
    return scanPath(path, blockSize, stopAfter);
}

// The lines of the runs that LineReader::nextRun hands out.
Scan runLines(const QByteArray &bytes, qsizetype blockSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    Scan result;
    if (!test::writeFile(path, bytes)) {
        result.error = FileError{path, QStringLiteral("fixture not written")};
        return result;
    }
    TagsSource source;
    // open returns an error or nothing; the assignment stores it, and a set value ends the run
    // early.
    if ((result.error = source.open(path))) {
        return result;
    }
    LineReader reader(source, blockSize);
    QByteArray joined;
    QByteArrayView run;
    qint64 expectedOffset = 0;
    // Each run must start where the previous one stopped, so the runs cover the file with no gap
    // or overlap.
    while (reader.nextRun(run)) {
        if (reader.offset() != expectedOffset) {
            result.error = FileError{path, QStringLiteral("run at a wrong offset")};
            return result;
        }
        expectedOffset += run.size();
        // A run ends with a line end, or the file.
        const bool ended = run.endsWith('\n') || run.endsWith('\r');
        if (!ended && expectedOffset != bytes.size()) {
            result.error = FileError{path, QStringLiteral("run cut inside a line")};
            return result;
        }
        joined += run;
    }
    // finish reports what the reader refused, such as an over-long line; a mismatch of the joined
    // runs below replaces that error.
    result.error = TagsFile::finish(source, reader);
    result.lines = reference::storedLines(joined);
    if (joined != bytes) {
        result.error = FileError{path, QStringLiteral("the runs do not make up the file")};
    }
    return result;
}

// Sizes 1 and 2 put a block edge between almost every pair of bytes, including between a CR and
// its LF; the last is the reader's usual size.
const qsizetype BlockSizes[] = {1, 2, 3, 7, 64, LineReader::DefaultBlockSize};

} // namespace

class TestTagsFile : public QObject
{
    Q_OBJECT

private slots:
    void lineEnds_data();
    void lineEnds();
    void equalsPlainSplitOnRandomFiles();
    void offsetsOfLines();
    void stopsWhenAsked();
    void lineLengthBound_data();
    void lineLengthBound();
    void readsOnlyWhatWasThereAtOpening();
    void refusals_data();
    void refusals();
    void unreadableFile();
    void defaultPathIsCurrentDirectory();
};

void TestTagsFile::lineEnds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");

    const QList<QByteArray> abc{"a", "b", "c"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\nc\r\n") << abc;
    QTest::newRow("LF") << QByteArray("a\nb\nc\n") << abc;
    QTest::newRow("CR") << QByteArray("a\rb\rc\r") << abc;
    QTest::newRow("mixed") << QByteArray("a\r\nb\nc\r") << abc;
    QTest::newRow("no end after the last line") << QByteArray("a\r\nb\r\nc") << abc;
    QTest::newRow("empty lines are lines") << QByteArray("a\r\n\r\n\nc\r\n") << QList<QByteArray>{"a", "", "", "c"};
    // LF followed by CR is two ends with an empty line between them, while CR LF is one end; a
    // final line end adds no empty line after it.
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rc") << QList<QByteArray>{"a", "", "c"};
    QTest::newRow("CR CR LF is two ends") << QByteArray("a\r\r\nc") << QList<QByteArray>{"a", "", "c"};
    QTest::newRow("a single line end") << QByteArray("\r\n") << QList<QByteArray>{""};
    // The explicit length 7 keeps the NUL byte, where a plain string literal would end.
    QTest::newRow("any byte but CR and LF is text")
        << QByteArray("x\0y\x1a\xff\r\n", 7) << QList<QByteArray>{QByteArray("x\0y\x1a\xff", 5)};
    QTest::newRow("long lines") << QByteArray(40, 'x') + "\r\n" + QByteArray(33, 'y')
                                << QList<QByteArray>{QByteArray(40, 'x'), QByteArray(33, 'y')};
}

void TestTagsFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QCOMPARE(reference::storedLines(bytes), lines);
    // Every block size puts the block edges somewhere else, also between a CR and its LF.
    for (const qsizetype block : BlockSizes) {
        const Scan scan = scanBytes(bytes, block);
        QVERIFY2(!scan.error, qPrintable(scan.error->reason));
        QCOMPARE(scan.lines, lines);
        const Scan runs = runLines(bytes, block);
        QVERIFY2(!runs.error, qPrintable(runs.error->reason));
        QCOMPARE(runs.lines, lines);
    }
}

void TestTagsFile::equalsPlainSplitOnRandomFiles()
{
    // Bytes drawn mostly from line ends and a few letters, so that ends meet block edges often.
    static const char alphabet[] = {'\r', '\n', 'a', 'O', 'F', 'K', '\0', '\xff'};
    // A fixed seed draws the same 400 files on every run, so a failure can be repeated.
    QRandomGenerator random(1612);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        // bounded excludes its upper limit: sizes run from 1 to 199 bytes and blocks from 1 to 39.
        const int size = random.bounded(1, 200);
        for (int i = 0; i < size; ++i) {
            bytes.append(alphabet[random.bounded(int(sizeof alphabet))]);
        }
        const qsizetype block = random.bounded(1, 40);
        const QList<QByteArray> expected = reference::storedLines(bytes);
        const Scan scan = scanBytes(bytes, block);
        QVERIFY(!scan.error);
        QCOMPARE(scan.lines, expected);
        const Scan runs = runLines(bytes, block);
        QVERIFY2(!runs.error, qPrintable(runs.error->reason));
        QCOMPARE(runs.lines, expected);
    }
}

void TestTagsFile::offsetsOfLines()
{
    const QByteArray bytes("ab\r\ncd\nef\rgh");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    QVERIFY(test::writeFile(path, bytes));
    for (const qsizetype block : BlockSizes) {
        QList<qint64> offsets;
        // The two-argument callback also gets the byte offset where each line starts. A line that
        // does not match the file at that offset adds -1 and fails the comparison. For
        // 'ab\r\ncd\nef\rgh' the starts are 0, 4 (after CR LF), 7 and 10.
        QVERIFY(!TagsFile(path, block).scan([&](QByteArrayView line, qint64 offset) {
            if (bytes.mid(offset, line.size()) != line) {
                offsets.append(-1);
            }
            offsets.append(offset);
            return ScanStep::Continue;
        }));
        QCOMPARE(offsets, (QList<qint64>{0, 4, 7, 10}));
    }
}

void TestTagsFile::stopsWhenAsked()
{
    const Scan scan = scanBytes("a\nb\nc\n", LineReader::DefaultBlockSize, 2);
    // Stopping is not an error: scan returns no FileError and delivers only the lines up to the
    // stop.
    QVERIFY(!scan.error);
    QCOMPARE(scan.lines, (QList<QByteArray>{"a", "b"}));
}

void TestTagsFile::lineLengthBound_data()
{
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QByteArray>("end");
    QTest::addColumn<bool>("refused");
    // The bound counts text only: a line of exactly MaxLineLength bytes passes with or without its
    // end, and one byte more is refused.
    const qsizetype bound = LineReader::MaxLineLength;
    QTest::newRow("at the bound, CR LF") << bound << QByteArray("\r\n") << false;
    QTest::newRow("at the bound, last line") << bound << QByteArray() << false;
    QTest::newRow("at the bound, CR ends the file") << bound << QByteArray("\r") << false;
    QTest::newRow("one over, CR LF") << bound + 1 << QByteArray("\r\n") << true;
    QTest::newRow("one over, last line") << bound + 1 << QByteArray() << true;
    // No line end at all, so the refusal cannot depend on finding one.
    QTest::newRow("far over, no line end") << 3 * bound << QByteArray() << true;
}

void TestTagsFile::lineLengthBound()
{
    QFETCH(qsizetype, length);
    QFETCH(QByteArray, end);
    QFETCH(bool, refused);
    const QByteArray bytes = "first\r\n" + QByteArray(length, 'x') + end;
    for (const qsizetype block : {qsizetype(4096), LineReader::DefaultBlockSize}) {
        const Scan scan = scanBytes(bytes, block);
        QCOMPARE(bool(scan.error), refused);
        // The run-based reader, through finish, must refuse exactly when scan does.
        QCOMPARE(runLines(bytes, block).error.has_value(), refused);
        if (refused) {
            QVERIFY(scan.error->reason.contains(QStringLiteral("строка длиннее 1048576 байт")));
            // Lines before the over-long one are still delivered before the error ends the scan.
            QCOMPARE(scan.lines, QList<QByteArray>{"first"});
        } else {
            QCOMPARE(scan.lines.size(), 2);
            QCOMPARE(scan.lines[1].size(), length);
        }
    }
}

void TestTagsFile::readsOnlyWhatWasThereAtOpening()
{
    // A file that grows while it is read (something appending to it without end) is read up to
    // the size it had when it was opened.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    QVERIFY(test::writeFile(path, "a\r\nb\r\n"));
    QFile appender(path);
    QVERIFY(appender.open(QIODevice::Append));
    QList<QByteArray> lines;
    // Block size 2 forces many reads while the callback keeps appending, yet only the two original
    // lines may appear.
    QVERIFY(!TagsFile(path, 2).scan([&](QByteArrayView line) {
        lines.append(line.toByteArray());
        appender.write("more\r\n");
        appender.flush();
        return ScanStep::Continue;
    }));
    QCOMPARE(lines, (QList<QByteArray>{"a", "b"}));
}

void TestTagsFile::refusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "файл не найден";
    QTest::newRow("dangling link") << "dangling"
                                   << "файл не найден: символическая ссылка ведёт в никуда";
    QTest::newRow("loop of links") << "loop"
                                   << "символические ссылки на этом пути образуют петлю";
    QTest::newRow("empty") << "empty"
                           << "файл пуст";
    QTest::newRow("folder") << "folder"
                            << "по этому пути находится папка, а не файл";
    QTest::newRow("FIFO") << "fifo"
                          << "это не обычный файл, а именованный канал (FIFO); справочник читается только из "
                             "обычного файла";
    QTest::newRow("link to /dev/zero") << "zero"
                                       << "это не обычный файл, а устройство; справочник читается только из "
                                          "обычного файла";
    QTest::newRow("socket") << "socket"
                            << "это не обычный файл, а сокет; справочник читается только из обычного файла";
}

void TestTagsFile::refusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Short names: a socket's path must fit in sun_path.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qtf-XXXXXX"));
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    // encodeName gives the path as the bytes the POSIX calls below take.
    const QByteArray name = QFile::encodeName(path);
    int socketFd = -1;
    if (kind == u"dangling") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
    } else if (kind == u"loop") {
        // tags.dat and other point at each other, so following either never ends.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("other")), path));
        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("other"))));
    } else if (kind == u"empty") {
        QVERIFY(test::writeFile(path, {}));
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == u"zero") {
        // A link to a device is refused by its target's type, so links are followed before the
        // type is checked.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == u"socket") {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Strictly less leaves room for the terminating NUL, which the zeroed address already
        // holds.
        QVERIFY(size_t(name.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // bind creates the socket file at the path.
        QCOMPARE(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    }
    bool visited = false;
    const auto error = TagsFile(path).scan([&](QByteArrayView) {
        visited = true;
        return ScanStep::Continue;
    });
    if (socketFd >= 0) {
        ::close(socketFd);
    }
    QVERIFY(error);
    // Every refusal comes before any line is delivered.
    QVERIFY(!visited);
    QCOMPARE(error->reason, reason);
    // The error keeps the path in native separators, and its message names the path.
    QCOMPARE(error->path, QDir::toNativeSeparators(path));
    QVERIFY(error->message().contains(path));
    QVERIFY(error->message().contains(QStringLiteral("tags.dat")));
    if (kind == u"missing") {
        QVERIFY(!QFile::exists(path)); // looking never creates the file
    }
}

void TestTagsFile::unreadableFile()
{
    if (::geteuid() == 0) {
        QSKIP("root reads every file");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    QVERIFY(test::writeFile(path, "a\r\n"));
    // With only the owner's write bit left, a normal user cannot read the file.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const auto error = TagsFile(path).scan([](QByteArrayView) { return ScanStep::Continue; });
    QVERIFY(error);
    QCOMPARE(error->reason, QStringLiteral("нет прав на чтение файла"));
}

void TestTagsFile::defaultPathIsCurrentDirectory()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({QStringLiteral("только строка")}));
    // A default TagsFile has the relative path tags.dat, so it reads whatever tags.dat the current
    // directory holds; the scan must find the single line that here.writeTags wrote.
    QCOMPARE(TagsFile().path(), QStringLiteral("tags.dat"));
    QList<QByteArray> lines;
    QVERIFY(!TagsFile().scan([&](QByteArrayView line) {
        lines.append(line.toByteArray());
        return ScanStep::Continue;
    }));
    QCOMPARE(lines.size(), 1);
}

QTEST_APPLESS_MAIN(TestTagsFile)
#include "tst_tagsfile.moc"
