/*
 * Checks that aboutCaption formats a version as "About QUIMBLY major.minor, build revision", with
 * the minor number at least two digits wide. It also checks that this release's version constants
 * produce the caption that the About window tests expect.
 */
#include "dialogs/aboutcaption.h"
#include "resources/version.h"

#include <QTest>

using namespace quimbly;

class TestAboutCaption : public QObject
{
    Q_OBJECT

private slots:
    void caption_data();
    void caption();
    void thisRelease();
};

void TestAboutCaption::caption_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("caption");

    QTest::newRow("minor 2") << 1 << 2 << 3 << "About QUIMBLY 1.02, build 3";
    QTest::newRow("minor 0") << 1 << 0 << 3 << "About QUIMBLY 1.00, build 3";
    QTest::newRow("minor 10") << 1 << 10 << 3 << "About QUIMBLY 1.10, build 3";
    QTest::newRow("minor 99") << 1 << 99 << 3 << "About QUIMBLY 1.99, build 3";
    // 100 gives "0100", not "100"; the row pins this exact output.
    QTest::newRow("minor 100") << 1 << 100 << 3 << "About QUIMBLY 1.0100, build 3";
    QTest::newRow("revision without zeros") << 2 << 5 << 10 << "About QUIMBLY 2.05, build 10";
    QTest::newRow("revision 0") << 12 << 34 << 0 << "About QUIMBLY 12.34, build 0";
}

void TestAboutCaption::caption()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, caption);
    QCOMPARE(aboutCaption(major, minor, revision), caption);
}

void TestAboutCaption::thisRelease()
{
    // The numbers come from the project version 1.2.0.3; the third part is not shown.
    QCOMPARE(QLatin1StringView(version::Text), QLatin1StringView("1.2.0.3"));
    QCOMPARE(aboutCaption(version::Major, version::Minor, version::Revision),
             QStringLiteral("About QUIMBLY 1.02, build 3"));
}

QTEST_APPLESS_MAIN(TestAboutCaption)
#include "tst_frmaboutcaption.moc"
