/*
 * Checks where locateTagsFile looks for tags.dat, given a working folder and the program's folder.
 * The rows show the order: the working folder first, then share/quimbly beside the program folder
 * (usr/share/quimbly for usr/bin), then the program folder itself. Each row builds a fake tree
 * under a temporary root with tags.dat in some of these places, then checks which path is picked
 * or, when none has one, the error.
 */
#include "data/referencefile.h"
#include "support/fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace quimbly;

class TestReferenceFile : public QObject
{
    Q_OBJECT

private slots:
    void firstPlaceThatHasOne_data();
    void firstPlaceThatHasOne();
};

void TestReferenceFile::firstPlaceThatHasOne_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("chosen");

    const QString own = QStringLiteral("work/tags.dat");
    const QString installed = QStringLiteral("usr/share/quimbly/tags.dat");
    const QString beside = QStringLiteral("usr/bin/tags.dat");
    QTest::newRow("own first") << QStringList{own, installed, beside} << own;
    // A folder named tags.dat in the working folder still wins over the installed file, so
    // something standing at the path decides, not whether it can be read.
    QTest::newRow("a broken own one is not passed over")
        << QStringList{QStringLiteral("work/tags.dat/"), installed} << own;
    QTest::newRow("installed") << QStringList{installed, beside} << installed;
    QTest::newRow("beside the program") << QStringList{beside} << beside;
    QTest::newRow("none") << QStringList{} << QString();
}

void TestReferenceFile::firstPlaceThatHasOne()
{
    QFETCH(QStringList, present);
    QFETCH(QString, chosen);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir top(root.path());
    // Both folders exist in every row, so the empty row tests the search rather than a missing
    // folder.
    QVERIFY(top.mkpath(QStringLiteral("work")) && top.mkpath(QStringLiteral("usr/bin")));
    for (const QString &place : present) {
        if (place.endsWith(u'/')) {
            QVERIFY(top.mkpath(place)); // a folder where the file should be
        } else {
            QVERIFY(top.mkpath(QFileInfo(place).path()));
            QVERIFY(test::writeFile(top.filePath(place), "OFK"));
        }
    }

    const auto found = locateTagsFile(top.filePath(QStringLiteral("work")), top.filePath(QStringLiteral("usr/bin")));
    if (chosen.isEmpty()) {
        // With no candidate the result is a FileError whose message names the working and
        // installed paths it tried.
        const auto *error = std::get_if<FileError>(&found);
        QVERIFY(error);
        const QString message = error->message();
        QVERIFY2(message.contains(top.filePath(QStringLiteral("work/tags.dat"))), qPrintable(message));
        QVERIFY2(message.contains(top.filePath(QStringLiteral("usr/share/quimbly/tags.dat"))), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("файл не найден")), qPrintable(message));
    } else {
        const auto *file = std::get_if<TagsFile>(&found);
        QVERIFY(file);
        QCOMPARE(file->path(), top.filePath(chosen));
    }
}

QTEST_GUILESS_MAIN(TestReferenceFile)
#include "tst_referencefile.moc"
