/*
 * Checks two functions of the element list. startUpOrder sorts the names read at start-up, and
 * readElementNames takes element names from the record lines of a tags file. startUpOrder is
 * compared with fixed cases and, for random inputs, with the quadratic insertion order below, so
 * any change to its ordering must keep it equal to that reference. readNames writes the lines
 * through the fixture's working directory and reads them back through a default TagsFile.
 */
#include "app/elementlist.h"
#include "support/fixture.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quimbly;

namespace {

// The start-up insertion as first designed: for each name, insert it in front of the first item
// that is greater, or append it. Quadratic, kept here as the reference the fast order must equal.
QStringList insertionOrder(const QStringList &names)
{
    QStringList list;
    for (const QString &name : names) {
        const qsizetype count = list.size();
        qsizetype i = 0;
        for (; i < count; ++i) {
            // Strict > puts an equal name after those already present. QStringView::compare with
            // its default case sensitivity compares UTF-16 code units, so A comes before a, and
            // Latin before Cyrillic.
            if (QStringView(list[i]).compare(name) > 0) {
                break;
            }
        }
        list.insert(i, name);
    }
    return list;
}

QStringList randomNames(QRandomGenerator &random, int count)
{
    // A small alphabet makes equal names and shared prefixes common.
    static const QString alphabet = QStringLiteral("AaBb1-Яя");
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name;
        // The upper bound is exclusive, so names have 1 to 3 characters.
        const int length = random.bounded(1, 4);
        for (int j = 0; j < length; ++j) {
            name += alphabet[random.bounded(alphabet.size())];
        }
        names.append(name);
    }
    return names;
}

} // namespace

class TestElementList : public QObject
{
    Q_OBJECT

private slots:
    void startUpOrder_data();
    void startUpOrder();
    void startUpOrderEqualsInsertion();
    void readNames_data();
    void readNames();
};

void TestElementList::startUpOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("descending file") << QStringList{"UL", "TABLE", "P", "A"} << QStringList{"A", "P", "TABLE", "UL"};
    QTest::newRow("duplicates kept, adjacent") << QStringList{"B", "A", "B"} << QStringList{"A", "B", "B"};
    // Upper-case code units lie below lower-case ones, so A and B come before a and b.
    QTest::newRow("upper case first") << QStringList{"a", "B", "A", "b"} << QStringList{"A", "B", "a", "b"};
    // A proper prefix sorts before the longer names that start with it.
    QTest::newRow("proper prefix first") << QStringList{"TBODY", "TB", "T"} << QStringList{"T", "TB", "TBODY"};
    QTest::newRow("digits, Latin, Cyrillic") << QStringList{"Я", "Z", "1", "!--"} << QStringList{"!--", "1", "Z", "Я"};
    QTest::newRow("empty") << QStringList{} << QStringList{};
}

void TestElementList::startUpOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    QCOMPARE(quimbly::startUpOrder(names), expected);
}

void TestElementList::startUpOrderEqualsInsertion()
{
    // The fixed seed makes the 200 rounds the same on every run, so a failure can be reproduced.
    QRandomGenerator random(20261212);
    for (int round = 0; round < 200; ++round) {
        // Sizes 0 to 59, so the empty list is among the cases.
        const QStringList names = randomNames(random, random.bounded(0, 60));
        QCOMPARE(quimbly::startUpOrder(names), insertionOrder(names));
    }
}

void TestElementList::readNames_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("names");

    // Only record lines count. A name ends at > or at a space, so <A HREF> gives A.
    QTest::newRow("records in file order")
        << QStringList{">>: <TABLE> — таблица", "##:BORDER", "text", "-\\*", ">>: <A HREF>", "-\\*"}
        << QStringList{"TABLE", "A"};
    QTest::newRow("no record line") << QStringList{"просто текст", "##:X", "-\\*"} << QStringList{};
    // Record lines too short to hold a name are skipped, and later records are still read.
    QTest::newRow("too short for a name") << QStringList{">>:", ">>: <", ">>: <B>"} << QStringList{"B"};
    // An empty name is dropped rather than listed.
    QTest::newRow("empty name") << QStringList{">>: <>", ">>: < x"} << QStringList{};
    // An alias record contributes its own name, not its target's.
    QTest::newRow("alias keeps its own name")
        << QStringList{">>: <H2>&&H1", "-\\*", ">>: <H1>"} << QStringList{"H2", "H1"};
    // Names keep the letter case they are written in.
    QTest::newRow("name as written") << QStringList{">>: <tt>", ">>: <Б>"} << QStringList{"tt", "Б"};
}

void TestElementList::readNames()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, names);
    test::WorkingDirectory here;
    QVERIFY(here.writeTags(lines));
    // read starts non-empty so the check proves that the list is replaced, not appended to.
    QStringList read{QStringLiteral("stale")};
    // A false result is expected for every row, including those with no record line, so finding no
    // names is not treated as an error here.
    QVERIFY(!readElementNames(TagsFile(), read));
    QCOMPARE(read, names);
}

QTEST_APPLESS_MAIN(TestElementList)
#include "tst_elementlist.moc"
