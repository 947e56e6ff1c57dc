/*
 * Checks fontFamilyNames, which removes a trailing "[foundry]" from each family name and merges
 * the entries that become equal, keeping each at its first position. Names whose brackets are not
 * at the end, or that consist only of a bracket group, are left as they are.
 */
#include "dialogs/fontfamilies.h"

#include <QTest>

using namespace quimbly;

class TestFontFamilies : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
};

void TestFontFamilies::names_data()
{
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("one foundry each") << QStringList{"DejaVu Sans", "Verdana"} << QStringList{"DejaVu Sans", "Verdana"};
    QTest::newRow("two foundries of one family")
        << QStringList{"Bitstream Charter", "C059 [UKWN]", "C059 [urw]", "Cantarell"}
        << QStringList{"Bitstream Charter", "C059", "Cantarell"};
    QTest::newRow("foundry with a blank")
        << QStringList{"Nimbus Sans [URW Type]", "Nimbus Sans [urw]"} << QStringList{"Nimbus Sans"};
    QTest::newRow("family with a blank after it in the list")
        << QStringList{"C059 [UKWN]", "C059 [urw]", "C059 Bold"} << QStringList{"C059", "C059 Bold"};
    // "A" comes back after "B" but keeps the place it had at its first occurrence.
    QTest::newRow("foundries apart keep the first place")
        << QStringList{"A [x]", "B", "A [y]"} << QStringList{"A", "B"};
    QTest::newRow("brackets not at the end")
        << QStringList{"Font [x] Pro", "Font [x"} << QStringList{"Font [x] Pro", "Font [x"};
    // Nothing would remain of these names after removing the group, so they are kept whole.
    QTest::newRow("brackets only") << QStringList{"[x]", " [x]"} << QStringList{"[x]", " [x]"};
    // Only the last bracket group is removed; an earlier one stays in the name.
    QTest::newRow("last bracket counts") << QStringList{"Odd [1] [urw]"} << QStringList{"Odd [1]"};
    // Names that differ only in case stay separate.
    QTest::newRow("case is kept apart") << QStringList{"Serif [a]", "serif"} << QStringList{"Serif", "serif"};
    QTest::newRow("none") << QStringList{} << QStringList{};
}

void TestFontFamilies::names()
{
    QFETCH(QStringList, families);
    QFETCH(QStringList, names);
    QCOMPARE(fontFamilyNames(families), names);
}

QTEST_APPLESS_MAIN(TestFontFamilies)
#include "tst_fontfamilies.moc"
