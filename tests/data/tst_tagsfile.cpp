#include "data/tagsfile.h"
#include "support/fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quimbly;

namespace {

struct Scan
{
    QList<QByteArray> lines;
    std::optional<FileError> error;
};

Scan scanBytes(const QByteArray &bytes, int stopAfter = -1)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    Scan result;
    if (!test::writeFile(path, bytes)) {
        result.error = FileError{path, QStringLiteral("fixture not written")};
        return result;
    }
    result.error = TagsFile(path).scan([&](QByteArrayView line) {
        result.lines.append(line.toByteArray());
        return result.lines.size() == stopAfter ? ScanStep::Stop : ScanStep::Continue;
    });
    return result;
}

} // namespace

class TestTagsFile : public QObject
{
    Q_OBJECT

private slots:
    void lineEnds_data();
    void lineEnds();
    void lineEndAcrossBlocks_data();
    void lineEndAcrossBlocks();
    void stopsWhenAsked();
    void missingFile();
    void emptyFile();
    void folderInsteadOfFile();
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
    QTest::newRow("LF CR is two ends") << QByteArray("a\n\rc") << QList<QByteArray>{"a", "", "c"};
    QTest::newRow("a single line end") << QByteArray("\r\n") << QList<QByteArray>{""};
    QTest::newRow("any byte but CR and LF is text")
        << QByteArray("x\0y\x1a\xff\r\n", 7) << QList<QByteArray>{QByteArray("x\0y\x1a\xff", 5)};
}

void TestTagsFile::lineEnds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    const Scan scan = scanBytes(bytes);
    QVERIFY(!scan.error);
    QCOMPARE(scan.lines, lines);
}

void TestTagsFile::lineEndAcrossBlocks_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("offset");

    // The reader works in blocks of 1 MiB; put the line end across, just before and just after
    // the first block's edge.
    for (const QByteArray &end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        for (const int offset : {-2, -1, 0, 1}) {
            QTest::addRow("%s at %d", end == "\r\n" ? "CRLF" : end == "\n" ? "LF" : "CR", offset) << end << offset;
        }
    }
}

void TestTagsFile::lineEndAcrossBlocks()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, offset);
    const qsizetype block = 1 << 20;
    const QByteArray first(block - 1 + offset, 'x');
    const QByteArray second(3 * block / 2, 'y');
    const Scan scan = scanBytes(first + lineEnd + second + lineEnd + "z");
    QVERIFY(!scan.error);
    QCOMPARE(scan.lines.size(), 3);
    QCOMPARE(scan.lines[0], first);
    QCOMPARE(scan.lines[1], second);
    QCOMPARE(scan.lines[2], QByteArray("z"));
}

void TestTagsFile::stopsWhenAsked()
{
    const Scan scan = scanBytes("a\nb\nc\n", 2);
    QVERIFY(!scan.error);
    QCOMPARE(scan.lines, (QList<QByteArray>{"a", "b"}));
}

void TestTagsFile::missingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    bool visited = false;
    const auto error = TagsFile(path).scan([&](QByteArrayView) {
        visited = true;
        return ScanStep::Continue;
    });
    QVERIFY(error);
    QVERIFY(!visited);
    QCOMPARE(error->path, QDir::toNativeSeparators(path));
    QCOMPARE(error->reason, QStringLiteral("файл не найден"));
    QVERIFY(error->message().contains(path));
    QVERIFY(error->message().contains(QStringLiteral("tags.dat")));
    QVERIFY(!QFile::exists(path)); // looking never creates the file
}

void TestTagsFile::emptyFile()
{
    const Scan scan = scanBytes(QByteArray());
    QVERIFY(scan.error);
    QCOMPARE(scan.error->reason, QStringLiteral("файл пуст"));
    QVERIFY(scan.lines.isEmpty());
}

void TestTagsFile::folderInsteadOfFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    QVERIFY(QDir().mkdir(path));
    const auto error = TagsFile(path).scan([](QByteArrayView) { return ScanStep::Continue; });
    QVERIFY(error);
    QVERIFY(error->reason.contains(QStringLiteral("папка")));
}

void TestTagsFile::unreadableFile()
{
    if (::geteuid() == 0) {
        QSKIP("root reads every file");
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    QVERIFY(test::writeFile(path, "a\r\n"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    const auto error = TagsFile(path).scan([](QByteArrayView) { return ScanStep::Continue; });
    QVERIFY(error);
    QCOMPARE(error->reason, QStringLiteral("нет прав на чтение файла"));
}

void TestTagsFile::defaultPathIsCurrentDirectory()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({QStringLiteral("только строка")}));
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
