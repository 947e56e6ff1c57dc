/*
 * Tests lookUpArticle, which finds the article for a typed element name in a stored tags file. Its
 * result is a variant that holds KeepFields, ArticleFields (default-built when nothing is found)
 * or FileError. Each test writes its file into a fresh temporary directory with the fixture
 * helpers and builds the item list with readElementNames and startUpOrder. It then checks the
 * result against fixed expectations, or against reference::lookUp run on the file's stored lines.
 * The randomised tests run each look-up twice, once by scanning and once through a RecordIndex
 * filled while the list was read. They also check that indexed look-up after the file is replaced,
 * grown, cut or rewritten in place.
 */
#include "app/articlereference.h"
#include "app/articleview.h"
#include "app/elementlist.h"
#include "data/decrypt.h"
#include "data/record.h"
#include "support/fixture.h"
#include "support/readerreference.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quimbly;

namespace {

// Every kind of article the view has to cope with. The order of the file matters: ABBR lies above
// A, TBODY above TABLE, and the alias targets lie above (STRONG) and below (BOLD) their records.
const QStringList Reference{
    "вступление: эта строка не относится ни к одной статье",
    ">>: <ABBR> — сокращение",
    "##:TITLE",
    "Первая строка.",
    "##:TITLE, LANG",
    "Вторая строка.",
    ">>:",
    "строка между статьями",
    ">>: <A> — ссылка",
    "##:HREF, NAME",
    "Создаёт ссылку.",
    "-\\*",
    ">>: <B>",
    "-\\*",
    ">>: <STRONG>&&B",
    "-\\*",
    ">>: <BIG>&&TAB",
    "-\\*",
    ">>: <BOLD>&&TABLE",
    "-\\*",
    ">>: <TBODY>",
    "Тело таблицы.",
    "-\\*",
    ">>: <TABLE> — таблица",
    "##:BORDER",
    "Текст таблицы.",
    "-\\*",
    ">>: <em>",
    "строчные буквы",
    "-\\*",
    ">>: <ТАБЛИЦА>",
    "Русская статья.",
    "-\\*",
    ">>: <STRASSE>",
    "-\\*",
    ">>: <DL>",
    "Список определений.",
    ">>: <DT>",
    "Термин.",
    "-\\*",
    ">>: <UL>",
    "##:TYPE",
    "Список.",
    ">>: <LI>",
    "##:VALUE",
    "Пункт.",
    ">>: <WBR>",
};

// Builds the item list as the app does at start: names read from the file, then put in
// startUpOrder. A given index is passed to readElementNames in the same pass, and the indexed
// look-ups below use it.
QStringList listOf(const TagsFile &file, RecordIndex *index = nullptr)
{
    QStringList names;
    readElementNames(file, names, index);
    return startUpOrder(names);
}

// Gives the file's bytes as the lines the reference look-up takes, so the reference and the real
// look-up work from the same content.
QList<QByteArray> storedLinesOf(const QByteArray &bytes)
{
    return reference::storedLines(bytes);
}

// Results match when they hold the same alternative and, for ArticleFields, equal fields.
// KeepFields and FileError results compare by kind alone, so a FileError's reason and path are
// never compared here.
bool sameLookup(const ArticleLookup &a, const ArticleLookup &b)
{
    return a.index() == b.index() &&
           (!std::holds_alternative<ArticleFields>(a) || std::get<ArticleFields>(a) == std::get<ArticleFields>(b));
}

// Fields in member order: element line, attributes line, text, and whether the text is shown. The
// rows expect the last to be false only where the file ends before the article's terminator.
ArticleFields shown(const QString &element, const QString &attributes, const QString &text, bool visible)
{
    return {element, attributes, text, visible};
}

// A default-built ArticleFields is the expected result when a name asks for an article and none is
// found. KeepFields is different: it is expected when the name asks for nothing at all.
const ArticleFields Cleared{};

// A small alphabet makes shared prefixes, duplicate names and aliases that hit common.
QString randomName(QRandomGenerator &random)
{
    static const QString alphabet = QStringLiteral("ABAБб");
    QString name;
    // One to three characters, since bounded excludes its upper bound.
    const int length = random.bounded(1, 4);
    for (int i = 0; i < length; ++i) {
        name += alphabet[random.bounded(alphabet.size())];
    }
    return name;
}

QStringList randomFile(QRandomGenerator &random)
{
    // One to eleven records. Each may be preceded by a stray line and has a record line whose name
    // is followed by '>' and a description, by ' x', by an '&&' alias or by nothing. Then come
    // zero to four body lines, about a third of them attribute lines, and then '-\*' in three
    // rounds of five, '>>:' in one, and no terminator in one.
    QStringList lines;
    const int records = random.bounded(1, 12);
    for (int r = 0; r < records; ++r) {
        if (random.bounded(4) == 0) {
            lines.append(QStringLiteral("между статьями ") + randomName(random));
        }
        QString record = QStringLiteral(">>: <") + randomName(random);
        switch (random.bounded(4)) {
        case 0:
            record += QStringLiteral("> описание");
            break;
        case 1:
            record += QStringLiteral(" x");
            break;
        case 2:
            record += QStringLiteral("&&") + randomName(random);
            break;
        default:
            break;
        }
        lines.append(record);
        const int body = random.bounded(0, 5);
        for (int b = 0; b < body; ++b) {
            lines.append(random.bounded(3) == 0 ? QStringLiteral("##:") + randomName(random)
                                                : QStringLiteral("текст ") + randomName(random));
        }
        switch (random.bounded(5)) {
        case 0:
            break; // no terminator: the next record runs on as text
        case 1:
            lines.append(QStringLiteral(">>:"));
            break;
        default:
            lines.append(QStringLiteral("-\\*"));
            break;
        }
    }
    return lines;
}

} // namespace

class TestArticleView : public QObject
{
    Q_OBJECT

private slots:
    void lookUp_data();
    void lookUp();
    void modeDependsOnlyOnListContents_data();
    void modeDependsOnlyOnListContents();
    void unreadableFile_data();
    void unreadableFile();
    void equalsReferenceOnRandomFiles();
    void indexFollowsTheFileAsItStands();
    void indexOfRecordsSwappedInPlace();
};

void TestArticleView::lookUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ArticleLookup>("expected");

    // Expected for names that ask for nothing, the empty name and a lone '<'.
    const auto keep = ArticleLookup(KeepFields{});
    const auto table =
        ArticleLookup(shown("Элемент:  <TABLE> — таблица", "Атрибуты: BORDER", "Текст таблицы.\r\n", true));
    const auto anchor =
        ArticleLookup(shown("Элемент:  <A> — ссылка", "Атрибуты: HREF, NAME", "Создаёт ссылку.\r\n", true));
    const auto abbr = ArticleLookup(
        shown("Элемент:  <ABBR> — сокращение", "Атрибуты: TITLE, LANG", "Первая строка.\r\nВторая строка.\r\n", true));
    const auto cleared = ArticleLookup(Cleared);

    QTest::newRow("whole name") << "A" << anchor;
    QTest::newRow("lower case, still whole") << "a" << anchor;
    QTest::newRow("leading < dropped") << "<a" << anchor;
    // Only one leading '<' is dropped, so '<<A' looks for '<A', which no record matches; '<<'
    // likewise leaves '<' and gives cleared fields, not KeepFields.
    QTest::newRow("only the first < dropped") << "<<A" << cleared;
    QTest::newRow("<< leaves < to look for") << "<<" << cleared;
    QTest::newRow("< alone") << "<" << keep;
    QTest::newRow("empty") << "" << keep;
    QTest::newRow("last attributes line wins, >>: ends") << "ABBR" << abbr;
    QTest::newRow("prefix") << "AB" << abbr;
    // A is not in the item list as 'T', so the name is a prefix; TBODY lies above TABLE in the
    // file and is the one shown, though the list order does not put it first.
    QTest::newRow("prefix: first in file, not in list")
        << "T" << ArticleLookup(shown("Элемент:  <TBODY>", "", "Тело таблицы.\r\n", true));
    // Prefixes are matched against the record line after its '<', so 'TABLE>' and 'a> '
    // (upper-cased to 'A> ') still match past the name's closing '>'.
    QTest::newRow("prefix past the name's >") << "TABLE>" << table;
    QTest::newRow("prefix runs on past the name") << "a> " << anchor;
    QTest::newRow("no attributes, no text") << "B" << ArticleLookup(shown("Элемент:  <B>", "", "", true));
    // BOLD&&TABLE points at a record below it and shows TABLE. STRONG&&B points at B, which lies
    // above it, and the expected result is cleared fields.
    QTest::newRow("alias to a record below") << "BOLD" << table;
    QTest::newRow("alias to a record above") << "STRONG" << cleared;
    // BIG&&TAB: 'BIG' is a whole item, so TAB is looked for as a whole name and none exists. 'BI'
    // is no item, so it is a prefix that first meets BIG, and TAB is then taken as a prefix. Going
    // down from BIG, BOLD and TBODY do not start with TAB and TABLE does.
    QTest::newRow("alias keeps whole-name mode") << "BIG" << cleared;
    QTest::newRow("alias keeps prefix mode") << "BI" << table;
    // Names are upper-cased before matching while record lines are taken as stored, so the record
    // <em> is never found.
    QTest::newRow("lower-case record never matches") << "em" << cleared;
    QTest::newRow("Cyrillic upper-cased")
        << "таблица" << ArticleLookup(shown("Элемент:  <ТАБЛИЦА>", "", "Русская статья.\r\n", true));
    QTest::newRow("Cyrillic prefix") << "табл"
                                     << ArticleLookup(shown("Элемент:  <ТАБЛИЦА>", "", "Русская статья.\r\n", true));
    // 'straß' upper-cases to 'STRASSE', seven characters from five, and matches that name whole.
    QTest::newRow("upper case longer than the name")
        << "straß" << ArticleLookup(shown("Элемент:  <STRASSE>", "", "", true));
    // DL has no terminator, so its text runs through DT's record line and body up to the '-\*'
    // after DT.
    QTest::newRow("missing terminator runs into the next record")
        << "DL" << ArticleLookup(shown("Элемент:  <DL>", "", "Список определений.\r\n>>: <DT>\r\nТермин.\r\n", true));
    // DT is still found at its own record line although it sits inside DL's running text.
    QTest::newRow("record inside a running article")
        << "DT" << ArticleLookup(shown("Элемент:  <DT>", "", "Термин.\r\n", true));
    // UL's attributes line comes from '##:VALUE' inside LI's part, since the last attributes line
    // wins over '##:TYPE'. Its text runs to the end of the file, and no terminator is met, so the
    // text is not shown.
    QTest::newRow("file ends before the terminator")
        << "UL"
        << ArticleLookup(
               shown("Элемент:  <UL>", "Атрибуты: VALUE", "Список.\r\n>>: <LI>\r\nПункт.\r\n>>: <WBR>\r\n", false));
    QTest::newRow("record on the last line") << "WBR" << ArticleLookup(shown("Элемент:  <WBR>", "", "", false));
    QTest::newRow("nothing matches") << "X" << cleared;
}

void TestArticleView::lookUp()
{
    QFETCH(QString, name);
    QFETCH(ArticleLookup, expected);

    QTemporaryDir dir;
    const TagsFile file(dir.filePath(QStringLiteral("tags.dat")));
    QVERIFY(test::writeFile(file.path(), test::storedFile(Reference)));

    const ArticleLookup result = lookUpArticle(name, listOf(file), file);
    // A FileError would mean the fixture file could not be read, which no row expects.
    QVERIFY(!std::holds_alternative<FileError>(result));
    QCOMPARE(result.index(), expected.index());
    // Only ArticleFields carries fields; for the other alternatives the matching index is the
    // whole check.
    if (const auto *fields = std::get_if<ArticleFields>(&result)) {
        const auto &want = std::get<ArticleFields>(expected);
        QCOMPARE(fields->element, want.element);
        QCOMPARE(fields->attributes, want.attributes);
        QCOMPARE(fields->text, want.text);
        QCOMPARE(fields->textVisible, want.textVisible);
    }
}

void TestArticleView::modeDependsOnlyOnListContents_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("element");

    // "A" as a whole name shows A; as a prefix it stops at ABBR, which lies above A in the file.
    QTest::newRow("reordered, with a separator")
        << "a" << QStringList{"UL", "", "TABLE", "A", "ABBR"} << "Элемент:  <A> — ссылка";
    // Without A in the list, and equally with an empty list or only a separator, 'A' is a prefix
    // and ABBR, first in the file, is shown.
    QTest::newRow("A not listed") << "a" << QStringList{"ABBR", "B"} << "Элемент:  <ABBR> — сокращение";
    QTest::newRow("empty list") << "A" << QStringList{} << "Элемент:  <ABBR> — сокращение";
    QTest::newRow("only the separator") << "A" << QStringList{""} << "Элемент:  <ABBR> — сокращение";
}

void TestArticleView::modeDependsOnlyOnListContents()
{
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    QFETCH(QString, element);

    QTemporaryDir dir;
    const TagsFile file(dir.filePath(QStringLiteral("tags.dat")));
    QVERIFY(test::writeFile(file.path(), test::storedFile(Reference)));
    // The list is passed as the row gives it, not built by listOf, so its order and separators are
    // the row's own.
    const ArticleLookup result = lookUpArticle(name, items, file);
    QVERIFY(std::holds_alternative<ArticleFields>(result));
    QCOMPARE(std::get<ArticleFields>(result).element, element);
}

void TestArticleView::unreadableFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "файл не найден";
    QTest::newRow("empty") << "empty"
                           << "файл пуст";
    QTest::newRow("folder") << "folder"
                            << "по этому пути находится папка, а не файл";
}

void TestArticleView::unreadableFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const TagsFile file(dir.filePath(QStringLiteral("tags.dat")));
    // For 'missing' nothing is created, so tags.dat does not exist in the fresh directory.
    if (kind == QLatin1String("empty")) {
        QVERIFY(test::writeFile(file.path(), {}));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tags.dat")));
    }
    const ArticleLookup result = lookUpArticle(QStringLiteral("A"), {QStringLiteral("A")}, file);
    QVERIFY(std::holds_alternative<FileError>(result));
    const FileError &error = std::get<FileError>(result);
    QCOMPARE(error.reason, reason);
    QVERIFY(error.path.endsWith(QStringLiteral("tags.dat")));
    // The reason is compared exactly, and it must also appear in the message along with a path
    // ending in tags.dat.
    QVERIFY(error.message().contains(reason));

    // A name that asks for nothing does not touch the file at all.
    QVERIFY(std::holds_alternative<KeepFields>(lookUpArticle(QStringLiteral("<"), {}, file)));
}

void TestArticleView::equalsReferenceOnRandomFiles()
{
    // With and without the index of record lines, in blocks of random size.
    QTemporaryDir dir;
    // A fixed seed makes each failing round repeatable.
    QRandomGenerator random(3101);
    for (int round = 0; round < 300; ++round) {
        const QStringList lines = randomFile(random);
        const QByteArray bytes = test::storedFile(lines);
        // Half the rounds use the default block size, the rest a size from 1 to 49.
        const TagsFile file(dir.filePath(QStringLiteral("tags.dat")),
                            random.bounded(2) ? LineReader::DefaultBlockSize : random.bounded(1, 50));
        QVERIFY(test::writeFile(file.path(), bytes));
        const QList<QByteArray> stored = storedLinesOf(bytes);

        RecordIndex index;
        QStringList items = listOf(file, &index);
        if (random.bounded(3) == 0) {
            // Some list commands reorder the list and add a separator; some names may be missing.
            std::reverse(items.begin(), items.end());
            items.insert(items.size() / 2, QString());
            if (!items.isEmpty() && random.bounded(2) == 0) {
                items.removeAt(random.bounded(items.size()));
            }
        }
        // The fixed names cover the empty name, lone and doubled '<', a miss and stray pieces.
        // Each item adds its whole, lower-case, '<'-prefixed, first-letter, '>'-suffixed and
        // space-suffixed forms, and five random names add near misses.
        QStringList names{"", "<", "<<", "X", "> ", "&&"};
        for (const QString &item : std::as_const(items)) {
            names << item << item.toLower() << QStringLiteral("<") + item << item.left(1) << item + QStringLiteral(">")
                  << item + QStringLiteral(" ");
        }
        for (int i = 0; i < 5; ++i) {
            names << randomName(random);
        }

        for (const QString &name : std::as_const(names)) {
            // The reference works on the stored lines, and both the scanning and the indexed
            // look-up must agree with it.
            const ArticleLookup slow = reference::lookUp(name, items, stored);
            const ArticleLookup scanned = lookUpArticle(name, items, file);
            const ArticleLookup indexed = lookUpArticle(name, items, file, &index);
            if (!sameLookup(scanned, slow) || !sameLookup(indexed, slow)) {
                // Prints the inputs so a failing round can be rebuilt by hand.
                qWarning().noquote() << "name" << name << "items" << items << "file" << lines;
                QFAIL("the look-up differs from the reference");
            }
        }
    }
}

void TestArticleView::indexFollowsTheFileAsItStands()
{
    // The index is built from one file, then the file is replaced by another (a new file, or the
    // same file written again), grown or cut: every look-up gives what the reference gives for the
    // file as it is now.
    QTemporaryDir dir;
    const TagsFile file(dir.filePath(QStringLiteral("tags.dat")));
    QRandomGenerator random(1717);
    for (int round = 0; round < 200; ++round) {
        const QByteArray before = test::storedFile(randomFile(random));
        QVERIFY(test::writeFile(file.path(), before));
        RecordIndex index;
        const QStringList items = listOf(file, &index);

        QByteArray after;
        // The new content replaces the old one, is appended to it, is prepended to it, or is the
        // old content cut at a random byte from zero to its full size.
        switch (random.bounded(4)) {
        case 0:
            after = test::storedFile(randomFile(random));
            break;
        case 1:
            after = before + test::storedFile(randomFile(random));
            break;
        case 2:
            after = test::storedFile(randomFile(random)) + before;
            break;
        default:
            after = before.left(random.bounded(int(before.size()) + 1));
            // A cut that ends mid-line gets a CRLF, so the cut file still ends with a line end.
            if (!after.endsWith('\n')) {
                after += "\r\n";
            }
            break;
        }
        if (random.bounded(2)) {
            QVERIFY(QFile::remove(file.path()));
        }
        QVERIFY(test::writeFile(file.path(), after));
        // A rewrite within the clock's resolution that keeps the size is the one change the stamp
        // cannot see (the swap below covers what then protects the look-up); give it a new time.
        QFile touched(file.path());
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // Adding round + 1 seconds to the current time gives every round a stamp different from
        // the one the index saw.
        QVERIFY(
            touched.setFileTime(QDateTime::currentDateTime().addSecs(round + 1), QFileDevice::FileModificationTime));
        touched.close();
        const QList<QByteArray> stored = storedLinesOf(after);
        // The names come from the list of the old file, so some may not exist in the new one, and
        // those must still give what the reference gives.
        QStringList names{"X"};
        for (const QString &item : items) {
            names << item << item.left(1);
        }
        for (const QString &name : std::as_const(names)) {
            const ArticleLookup slow = reference::lookUp(name, items, stored);
            if (!sameLookup(lookUpArticle(name, items, file, &index), slow)) {
                qWarning().noquote() << "name" << name << "before" << before.toHex() << "after" << after.toHex();
                QFAIL("the look-up through a stale index differs from the reference");
            }
        }
    }
}

void TestArticleView::indexOfRecordsSwappedInPlace()
{
    // Two records of the same length change places in the same file, and the file keeps its size
    // and its time: only the record line at the offset tells the index is stale.
    QTemporaryDir dir;
    const TagsFile file(dir.filePath(QStringLiteral("tags.dat")));
    // Swapping two records of equal length keeps the file's byte count, so only the content at the
    // stored offsets differs.
    const QStringList first{">>: <AB>", "статья AB", "-\\*", ">>: <CD>", "статья CD", "-\\*"};
    const QStringList second{">>: <CD>", "статья CD", "-\\*", ">>: <AB>", "статья AB", "-\\*"};
    QVERIFY(test::writeFile(file.path(), test::storedFile(first)));
    RecordIndex index;
    const QStringList items = listOf(file, &index);
    const QDateTime time = QFileInfo(file.path()).lastModified();

    QFile rewrite(file.path());
    QVERIFY(rewrite.open(QIODevice::ReadWrite));
    // Checks that the new content is exactly as long as the old, so the file's size stays the
    // same.
    QCOMPARE(rewrite.write(test::storedFile(second)), test::storedFile(first).size());
    // The old modification time is put back, so time and size both match what the index saw.
    QVERIFY(rewrite.setFileTime(time, QFileDevice::FileModificationTime));
    rewrite.close();

    for (const QString &name : {QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("A")}) {
        const ArticleLookup result = lookUpArticle(name, items, file, &index);
        QVERIFY(std::holds_alternative<ArticleFields>(result));
        const ArticleFields &fields = std::get<ArticleFields>(result);
        // 'AB' expects '<AB>' and 'CD' expects '<CD>'. 'A' is a prefix, so name.left(1) plus "B"
        // expects '<AB>'.
        QCOMPARE(fields.element,
                 QStringLiteral("Элемент:  <") + name.left(1) + QString(name.size() == 1 ? "B" : name.mid(1)) + u'>');
        // The element line's prefix is 11 characters up to and including '<', so mid(11, 2) is the
        // two-letter name. The text must contain it, which shows the text belongs to the same
        // swapped record.
        QVERIFY(fields.text.contains(fields.element.mid(11, 2)));
        QVERIFY(sameLookup(result, reference::lookUp(name, items, storedLinesOf(test::storedFile(second)))));
    }
}

QTEST_GUILESS_MAIN(TestArticleView)
#include "tst_articleview.moc"
