/*
 * Checks pack::packSource, which turns the source text of the reference into stored tags.dat
 * bytes, against the reader. A valid source has to come back line for line through decryptLine. A
 * faulty one has to be refused, with the first problem's 1-based source line and a message naming
 * the fault, and no stored output.
 */
#include "data/decrypt.h"
#include "data/tagsfile.h"
#include "packer.h"

#include <QTest>

using namespace quimbly;

class TestPacker : public QObject
{
    Q_OBJECT

private slots:
    void packsWhatTheReaderReads();
    void refuses_data();
    void refuses();
};

void TestPacker::packsWhatTheReaderReads()
{
    const QString source = QStringLiteral("# заголовок\n"
                                          "\n"
                                          ">>: <H2>&&H1\n"
                                          "-\\*\n"
                                          ">>: <H1> — заголовок «первого» уровня…\n"
                                          "##:ALIGN\n"
                                          "# не комментарий внутри статьи\n"
                                          "\n"
                                          "-\\*\n");
    // The leading '#' line and the blank line stand outside any article and are dropped, while the
    // same kinds of lines inside an article are kept as text. The alias record may come before its
    // target.
    const pack::PackResult result = pack::packSource(source);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.value(0).message));
    QCOMPARE(result.records, 2);

    QStringList lines;
    // Stored lines are separated by LF and each ends in CR, so splitting on '\n' leaves a CR to
    // chop and an empty piece after the last LF.
    for (const QByteArray &stored : result.stored.split('\n')) {
        if (!stored.isEmpty()) {
            QVERIFY(stored.endsWith('\r'));
            lines.append(decryptLine(stored.chopped(1)));
        }
    }
    QCOMPARE(lines, (QStringList{">>: <H2>&&H1", "-\\*", ">>: <H1> — заголовок «первого» уровня…", "##:ALIGN",
                                 "# не комментарий внутри статьи", "", "-\\*"}));
}

void TestPacker::refuses_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("fragment");

    QTest::newRow("character outside 1251") << ">>: <A>\nстрелка → вправо\n-\\*\n" << 2 << "U+2192";
    QTest::newRow("tab") << ">>: <A>\na\tb\n-\\*\n" << 2 << "U+0009";
    QTest::newRow("record without terminator") << ">>: <A>\ntext\n>>: <B>\n-\\*\n" << 1 << "не закончена";
    QTest::newRow("terminator missing at the end") << ">>: <A>\ntext\n" << 1 << "до конца файла";
    QTest::newRow("lower-case name") << ">>: <Table>\n-\\*\n" << 1 << "строчные";
    QTest::newRow("alias target missing") << ">>: <H2>&&H1\n-\\*\n" << 1 << "которого нет";
    QTest::newRow("alias target above") << ">>: <H1>\n-\\*\n>>: <H2>&&H1\n-\\*\n" << 3 << "ниже своей цели";
    QTest::newRow("duplicate name") << ">>: <A>\n-\\*\n>>: <A>\n-\\*\n" << 3 << "уже описан";
    QTest::newRow("text outside an article") << "text\n>>: <A>\n-\\*\n" << 1 << "вне статьи";
    QTest::newRow("no name") << ">>: <>\n-\\*\n" << 1 << "нет имени";
}

void TestPacker::refuses()
{
    QFETCH(QString, source);
    QFETCH(int, line);
    QFETCH(QString, fragment);
    const pack::PackResult result = pack::packSource(source);
    QVERIFY(!result.problems.isEmpty());
    QCOMPARE(result.problems.first().line, line);
    QVERIFY2(result.problems.first().message.contains(fragment), qPrintable(result.problems.first().message));
    // Any problem leaves stored empty, so a faulty source never yields a partial file.
    QVERIFY(result.stored.isEmpty());
}

QTEST_APPLESS_MAIN(TestPacker)
#include "tst_packer.moc"
