/*
 * Tests the clipboard side of the app. recogniseClipboardWord takes the copied text, the list
 * items and the key last shown. It yields the word after a leading '<', together with its
 * upper-cased key, when that key is a list item other than the last one. upperCasedName makes
 * those keys, and ClipboardWatch's tick reads the clipboard through a callback. Recognition is
 * checked on fixed copies, against reference::wholeTextTick given the whole text, and across
 * locales. play replays scripts of copies, list changes and switches both through the watch and by
 * reading at every tick, and the tests require the same words from both while counting the watch's
 * reads.
 */
#include "app/clipboardwatch.h"
#include "clipboardreference.h"
#include "data/record.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

using namespace quimbly;

namespace {

// Marks a copy that brings nothing up in the expected outcomes.
const QString Nothing = QStringLiteral("-");

// Runs copies through the watch one after another, as the ticks would see them.
QStringList watch(const QStringList &items, const QStringList &copies)
{
    QStringList shown;
    QString last;
    for (const QString &copy : copies) {
        const auto found = recogniseClipboardWord(copy, items, last);
        if (found) {
            // last changes only on a recognised copy, so after unknown copies a repeat of the last
            // element is still not shown again.
            last = found->key;
            shown.append(found->word);
        } else {
            shown.append(Nothing);
        }
    }
    return shown;
}

// What the ticks of a run of events bring up (Nothing for none, Off while the watch is off), and
// how often the clipboard was read. Events: "copy:TEXT" (another program copies TEXT; Qt reports
// it), "huge:TEXT" (TEXT followed by 25 million more characters), "list:A,B" (the list now holds
// these items), "on", "off" (the watch switched), "tick".
struct Run
{
    QStringList shown;
    // Counts calls of the read callback, which is the only way either path gets the clipboard.
    int reads = 0;
};

// Entry for a tick while the watch is off; it differs from Nothing and from every word the rows
// expect.
const QString Off = QStringLiteral("off");

// gated: through ClipboardWatch, which reads only when something may have changed; otherwise the
// tick as it was, which read the clipboard every time.
Run play(const QStringList &events, bool gated)
{
    Run run;
    QString clipboard;
    QStringList items;
    bool on = true;
    ClipboardWatch watch;
    QString lastKey;
    for (const QString &event : events) {
        // section with start 1 and the default end keeps everything after the first colon, so
        // copied text that holds colons survives.
        const QString argument = event.section(u':', 1);
        if (event.startsWith(u"copy:") || event.startsWith(u"huge:")) {
            // 25 << 20 is 26,214,400 characters appended after the text.
            clipboard = event.startsWith(u"huge:") ? argument + QString(25 << 20, u'x') : argument;
            // Every copy notifies the watch whether it is on or off, as a change signal would.
            watch.clipboardMayHaveChanged();
        } else if (event.startsWith(u"list:")) {
            items = argument.isEmpty() ? QStringList() : argument.split(u',');
        } else if (event == u"on") {
            on = true;
            // Switching on counts as a possible change, so the first tick after it reads again. In
            // 'switched off and on' that gives the second of two reads although nothing was
            // copied.
            watch.clipboardMayHaveChanged();
        } else if (event == u"off") {
            on = false;
        } else if (!on) {
            // Ticks while off call neither path and read nothing.
            run.shown.append(Off);
        } else {
            const auto read = [&] {
                ++run.reads;
                return clipboard;
            };
            std::optional<ClipboardWord> found;
            if (gated) {
                found = watch.tick(items, read);
            } else {
                // The ungated path reads on every tick and keeps the last key itself, as watch
                // does.
                found = recogniseClipboardWord(read(), items, lastKey);
                if (found) {
                    lastKey = found->key;
                }
            }
            run.shown.append(found ? found->word : Nothing);
        }
    }
    return run;
}

QString randomText(QRandomGenerator &random, const QStringList &pieces, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        // Pieces are drawn with replacement, count times.
        text += pieces[random.bounded(int(pieces.size()))];
    }
    return text;
}

} // namespace

class TestClipboardWatch : public QObject
{
    Q_OBJECT

private slots:
    void copies_data();
    void copies();
    void listAsItStands();
    void headEqualsWholeText_data();
    void headEqualsWholeText();
    void headEqualsWholeTextAtRandom();
    void namesUpperCasedAlike_data();
    void namesUpperCasedAlike();
    void upperCasingNeverShortens();
    void readsOnlyWhatMayBeNew_data();
    void readsOnlyWhatMayBeNew();
    void readsOnlyWhatMayBeNewAtRandom();
};

void TestClipboardWatch::copies_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("copies");
    QTest::addColumn<QStringList>("shown");

    const QStringList items{"A", "BR", "TABLE", "UL"};
    // '<TABLE>' has the key TABLE, which equals the key just shown, so nothing comes up.
    QTest::newRow("start tag with attribute, then upper case")
        << items << QStringList{"<table border=\"1\">", "<TABLE>"} << QStringList{"table", Nothing};
    QTest::newRow("same element twice, any case and attributes")
        << items << QStringList{"<Table>", "<table width=2>", "<TABLE"} << QStringList{"Table", Nothing, Nothing};
    QTest::newRow("A then B then A") << items << QStringList{"<table>", "<br>", "<table>"}
                                     << QStringList{"table", "br", "table"};
    QTest::newRow("unknown copies between keep the last one")
        << items << QStringList{"<table>", "<p>", "</table>", "<table>"}
        << QStringList{"table", Nothing, Nothing, Nothing};
    QTest::newRow("closing tag") << items << QStringList{"</table>"} << QStringList{Nothing};
    // Tab and line feed stay in the word, so 'table\tborder=1' and 'table\n<tr' are not items. A
    // CR, a space, a '>' or the end of the text ends the word.
    QTest::newRow("tab belongs to the word") << items << QStringList{"<table\tborder=1>"} << QStringList{Nothing};
    QTest::newRow("line feed belongs to the word") << items << QStringList{"<table\n<tr>"} << QStringList{Nothing};
    QTest::newRow("CR ends the word") << items << QStringList{"<table\r\n<tr>"} << QStringList{"table"};
    QTest::newRow("no end at all") << items << QStringList{"<table"} << QStringList{"table"};
    // A word ending at once, whether at the end of the text, at '>', at a space or at CR, is empty
    // and never recognised.
    QTest::newRow("empty words at start")
        << items << QStringList{"<", "<>", "< table", "<\rtable"} << QStringList{Nothing, Nothing, Nothing, Nothing};
    // Nothing may come before '<', not even whitespace or a byte order mark.
    QTest::newRow("nothing skipped before <")
        << items << QStringList{" <table>", "\n<table>", "\t<table>", QStringLiteral("\uFEFF<table>")}
        << QStringList{Nothing, Nothing, Nothing, Nothing};
    QTest::newRow("bare name") << items << QStringList{"table", "TABLE"} << QStringList{Nothing, Nothing};
    QTest::newRow("empty clipboard") << items << QStringList{""} << QStringList{Nothing};
    QTest::newRow("not in the list") << QStringList{"A", "BR"} << QStringList{"<table>"} << QStringList{Nothing};
    // Words are upper-cased before they are compared, while items are taken as listed, so
    // lower-case items never match.
    QTest::newRow("list item with lower case")
        << QStringList{"table", "Table"} << QStringList{"<table>", "<Table>"} << QStringList{Nothing, Nothing};
    QTest::newRow("empty list") << QStringList{} << QStringList{"<table>", "<"} << QStringList{Nothing, Nothing};
    QTest::newRow("Cyrillic is upper-cased")
        << QStringList{"ТАБЛИЦА"} << QStringList{"<таблица>"} << QStringList{"таблица"};
    QTest::newRow("upper case longer than the word")
        << QStringList{"STRASSE"} << QStringList{"<straße>"} << QStringList{"straße"};
    // The slash is part of the word, so 'br/' has the key BR/ and matches that item, not BR.
    QTest::newRow("slash stays on the word") << QStringList{"BR", "BR/"} << QStringList{"<br/>"} << QStringList{"br/"};
    // The empty word is no element, even after another one and with a separator item in the list.
    QTest::newRow("empty word never meets a separator item")
        << QStringList{"TABLE", "", "BR"} << QStringList{"<table>", "<", "<>", "< br", "<br>"}
        << QStringList{"table", Nothing, Nothing, Nothing, "br"};
    QTest::newRow("empty word without a separator item")
        << items << QStringList{"<table>", "<"} << QStringList{"table", Nothing};
}

void TestClipboardWatch::copies()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, copies);
    QFETCH(QStringList, shown);
    QCOMPARE(watch(items, copies), shown);
}

void TestClipboardWatch::listAsItStands()
{
    // An element filtered out of the list is not recognised, and the same clipboard is looked at
    // again once the list holds it.
    const QString copy = QStringLiteral("<table>");
    // An empty last key lets any listed element come up.
    QCOMPARE(recogniseClipboardWord(copy, {"BR", "", "UL"}, u""), std::nullopt);
    const auto found = recogniseClipboardWord(copy, {"", "TABLE", "BR", "UL"}, u"");
    QVERIFY(found);
    QCOMPARE(found->word, QStringLiteral("table"));
    QCOMPARE(found->key, QStringLiteral("TABLE"));
}

void TestClipboardWatch::headEqualsWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("lastKey");

    // TABLE, five characters, is the longest item. The rows put the word's end at, one past and
    // two past that length, where a short look at the text must still agree with the whole text.
    const QStringList items{"BR", "TABLE"};
    QTest::newRow("word as long as the longest item") << "<table" << items << "";
    QTest::newRow("word as long as the longest item, then >") << "<table>xyz" << items << "";
    QTest::newRow("word one longer") << "<tablex" << items << "";
    QTest::newRow("word one longer, then >") << "<tables>" << items << "";
    QTest::newRow("end one past the head") << "<tablexy>" << items << "";
    // The surrogate pair starts right after 'table', so a cut by code units could split it.
    QTest::newRow("surrogate pair across the cut") << "<table\U00010428>" << items << "";
    QTest::newRow("surrogate pair in a long item")
        << "<\U00010428\U00010428" << QStringList{"\U00010400\U00010400"} << "";
    // Three 'ß' are three characters but upper-case to six 'S', the length of the item, and must
    // still match.
    QTest::newRow("ß grows to the longest item") << "<ßßß" << QStringList{"SSSSSS"} << "";
    // Four 'ß' upper-case to eight 'S', matching the longer of the two items.
    QTest::newRow("ß grows past the shorter item") << "<ßßßß" << QStringList{"SSSSSS", "SSSSSSSS"} << "";
    // The word is longer than every item but equals the last key; the result must still be what
    // the whole text gives.
    QTest::newRow("long word equal to the last key") << "<tablex>" << items << "TABLEX";
    QTest::newRow("only empty items") << "<" << QStringList{"", ""} << "TABLE";
    QTest::newRow("only empty items, word of one") << "<a" << QStringList{""} << "TABLE";
    // 4 << 20 is 4,194,304 characters of one word with no end.
    QTest::newRow("megabytes without an end") << u'<' + QString(4 << 20, u'a') << items << "";
    QTest::newRow("megabytes after a known tag") << u"<table " + QString(4 << 20, u'x') << items << "";
    QTest::newRow("megabytes after a known tag, equal item")
        << u"<A" + QString(4 << 20, u'a') << QStringList{u'A' + QString(4 << 20, u'A')} << "";
}

void TestClipboardWatch::headEqualsWholeText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(QString, lastKey);

    // The reference is given the whole text, so agreement shows that the short look loses nothing.
    const auto expected = reference::wholeTextTick(text, items, lastKey);
    const auto actual = recogniseClipboardWord(text, items, lastKey);
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(actual->word, expected->word);
        QCOMPARE(actual->key, expected->key);
    }
}

void TestClipboardWatch::headEqualsWholeTextAtRandom()
{
    // Pieces that end words, belong to them, change length when upper-cased, or are halves of a
    // surrogate pair, so that cuts fall on every kind of boundary.
    const QStringList pieces{"<",
                             ">",
                             " ",
                             "\r",
                             "\n",
                             "\t",
                             "a",
                             "A",
                             "b",
                             "я",
                             "ß",
                             "ﬁ",
                             "ŉ",
                             "\U00010428",
                             QString(QChar(0xd801)),
                             QString(QChar(0xdc28))};
    QRandomGenerator random(20260417);
    for (int round = 0; round < 20000; ++round) {
        QStringList items;
        const int itemCount = random.bounded(0, 5);
        for (int i = 0; i < itemCount; ++i) {
            // Items are upper-cased random pieces and may be empty, as separator items are.
            items.append(randomText(random, pieces, random.bounded(0, 5)).toUpper());
        }
        QString text = randomText(random, pieces, random.bounded(0, 12));
        // Three texts in four start with '<'; the rest test that nothing is found without it.
        if (random.bounded(4) != 0) {
            text.prepend(u'<');
        }
        // Copies of the items themselves, in a random case, make matches common.
        if (!items.isEmpty() && random.bounded(2) == 0) {
            QString item = items[random.bounded(int(items.size()))];
            text = u'<' + (random.bounded(2) ? item.toLower() : item) + randomText(random, pieces, 3);
        }
        // In a third of the rounds that have items, the first item is the last key, so the rule
        // against repeats is checked too.
        const QString lastKey = random.bounded(3) == 0 && !items.isEmpty() ? items.first() : QString();

        const auto expected = reference::wholeTextTick(text, items, lastKey);
        const auto actual = recogniseClipboardWord(text, items, lastKey);
        QVERIFY2(actual.has_value() == expected.has_value(), qPrintable(text));
        if (expected) {
            QCOMPARE(actual->word, expected->word);
            QCOMPARE(actual->key, expected->key);
        }
    }
}

void TestClipboardWatch::namesUpperCasedAlike_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("key");
    // Turkish and Azerbaijani upper-case "i" to a dotted "İ", Lithuanian drops a dot above after
    // "i", Greek drops accents: a name is upper-cased the same way in all of them.
    const QList<std::pair<QString, QString>> names{
        {"div", "DIV"},   {"li", "LI"},          {"Script", "SCRIPT"},   {"iframe", "IFRAME"}, {"таблица", "ТАБЛИЦА"},
        {"ёлка", "ЁЛКА"}, {"straße", "STRASSE"}, {"i\u0307", "I\u0307"}, {"ά", "Ά"},
    };
    // Seven locales times nine names make 63 rows.
    for (const char *locale : {"C", "en_US", "ru_RU", "tr_TR", "az_AZ", "lt_LT", "el_GR"}) {
        for (const auto &[word, key] : names) {
            QTest::addRow("%s %s", locale, qPrintable(word)) << QString::fromLatin1(locale) << word << key;
        }
    }
}

void TestClipboardWatch::namesUpperCasedAlike()
{
    QFETCH(QString, locale);
    QFETCH(QString, word);
    QFETCH(QString, key);
    // The scope guard puts the previous default back even when a check fails, so later tests do
    // not run under the row's locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });

    // The key must not depend on the default locale; the recognised word keeps the copied case.
    QCOMPARE(upperCasedName(word), key);
    const auto found = recogniseClipboardWord(QString(u'<' + word + u'>'), {"A", key, "TABLE"}, u"");
    QVERIFY(found);
    QCOMPARE(found->word, word);
    QCOMPARE(found->key, key);
}

void TestClipboardWatch::upperCasingNeverShortens()
{
    // The short look at the clipboard relies on this, for every character and every text.
    for (char32_t code = 0; code <= 0x10ffff; ++code) {
        // Surrogate code points are built as a lone QChar, so all 1,114,112 values from 0 to
        // 0x10FFFF are tried, each as one code unit or a pair.
        const QString character =
            code >= 0xd800 && code <= 0xdfff ? QString(QChar(char16_t(code))) : QString::fromUcs4(&code, 1);
        if (upperCasedName(character).size() < character.size()) {
            QFAIL(qPrintable(QStringLiteral("U+%1 upper-cases to something shorter").arg(quint32(code), 4, 16)));
        }
    }

    // Texts of characters that grow, combine, need a pair of code units or are halves of one.
    const QStringList pieces{"a",
                             "ß",
                             "ﬁ",
                             "ŉ",
                             "ΐ",
                             "ς",
                             "i",
                             "j",
                             "į",
                             "\u0307",
                             "\u0301",
                             "İ",
                             "я",
                             "\U00010428",
                             QString(QChar(0xd801)),
                             QString(QChar(0xdc28))};
    QRandomGenerator random(7);
    for (int round = 0; round < 20000; ++round) {
        const QString text = randomText(random, pieces, random.bounded(0, 10));
        // Texts can change when characters combine, so a check per character does not cover whole
        // texts.
        QVERIFY2(upperCasedName(text).size() >= text.size(), qPrintable(text));
    }
}

void TestClipboardWatch::readsOnlyWhatMayBeNew_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("reads");

    const QString items = QStringLiteral("list:BR,TABLE,UL");
    QTest::newRow("recognised copy stays")
        << QStringList{items, "copy:<table>", "tick", "tick", "tick"} << QStringList{"table", Nothing, Nothing} << 1;
    QTest::newRow("unknown copy stays") << QStringList{items, "copy:</table>", "tick", "tick", "tick"}
                                        << QStringList{Nothing, Nothing, Nothing} << 1;
    // An empty copy still costs one read and shows nothing.
    QTest::newRow("owner that does not answer reads as empty")
        << QStringList{items, "copy:", "tick", "tick", "tick", "tick"}
        << QStringList{Nothing, Nothing, Nothing, Nothing} << 1;
    QTest::newRow("huge text") << QStringList{items, "huge:<table ", "tick", "tick", "tick"}
                               << QStringList{"table", Nothing, Nothing} << 1;
    QTest::newRow("every copy read once")
        << QStringList{items, "copy:<table>", "tick", "copy:<br>", "tick", "tick", "copy:<table>", "tick", "tick"}
        << QStringList{"table", "br", Nothing, "table", Nothing} << 3;
    // Copying the same text again still calls for a read, giving two.
    QTest::newRow("the same text copied again") << QStringList{items, "copy:<p>", "tick", "copy:<p>", "tick", "tick"}
                                                << QStringList{Nothing, Nothing, Nothing} << 2;
    // Several copies before one tick need only one read, of the newest text.
    QTest::newRow("copies between ticks")
        << QStringList{items, "copy:<br>", "copy:<ul>", "copy:<table>", "tick"} << QStringList{"table"} << 1;
    QTest::newRow("list that comes to hold the element")
        << QStringList{"list:BR", "copy:<table>", "tick", "tick", "list:BR,,TABLE", "tick", "tick"}
        << QStringList{Nothing, Nothing, "table", Nothing} << 2;
    QTest::newRow("list that loses the element and gets it back")
        << QStringList{items, "copy:<table>", "tick", "list:BR", "tick", "list:BR,TABLE,UL", "tick"}
        << QStringList{"table", Nothing, Nothing} << 3;
    QTest::newRow("list changed and back between ticks")
        << QStringList{items, "copy:<table>", "tick", "list:BR", "list:BR,TABLE,UL", "tick"}
        << QStringList{"table", Nothing} << 1;
    QTest::newRow("list reordered") << QStringList{items, "copy:<p>", "tick", "list:UL,TABLE,BR", "tick", "tick"}
                                    << QStringList{Nothing, Nothing, Nothing} << 2;
    QTest::newRow("copy while off") << QStringList{items,  "copy:<table>", "tick", "off", "copy:<br>",
                                                   "tick", "on",           "tick", "tick"}
                                    << QStringList{"table", Off, "br", Nothing} << 2;
    QTest::newRow("switched off and on") << QStringList{items, "copy:<p>", "tick", "off", "on", "tick", "tick"}
                                         << QStringList{Nothing, Nothing, Nothing} << 2;
    QTest::newRow("off from the start") << QStringList{items, "off", "copy:<table>", "tick", "on", "tick"}
                                        << QStringList{Off, "table"} << 1;
}

void TestClipboardWatch::readsOnlyWhatMayBeNew()
{
    // Every tick shows what the tick that read the clipboard each time showed, with only the reads
    // that something new calls for.
    QFETCH(QStringList, events);
    QFETCH(QStringList, shown);
    QFETCH(int, reads);
    const Run everyTime = play(events, false);
    const Run gated = play(events, true);
    QCOMPARE(everyTime.shown, shown);
    QCOMPARE(gated.shown, everyTime.shown);
    QCOMPARE(gated.reads, reads);
}

void TestClipboardWatch::readsOnlyWhatMayBeNewAtRandom()
{
    const QStringList copies{"copy:<table>", "copy:<TABLE x>", "copy:<br>", "copy:</br>", "copy:<",
                             "copy:",        "copy:<ul",       "copy:<p>",  "copy:x<br>"};
    const QStringList lists{"list:", "list:BR", "list:TABLE,BR", "list:BR,,TABLE", "list:UL,TABLE,BR,P"};
    QRandomGenerator random(1604);
    for (int round = 0; round < 3000; ++round) {
        QStringList events;
        int news = 0;
        // One to twenty-nine events. Copies, list changes and switches each come one time in
        // eight, and ticks five times in eight.
        for (int i = random.bounded(1, 30); i > 0; --i) {
            switch (random.bounded(8)) {
            case 0:
                events.append(copies[random.bounded(int(copies.size()))]);
                ++news;
                break;
            case 1:
                events.append(lists[random.bounded(int(lists.size()))]);
                ++news;
                break;
            case 2:
                events.append(random.bounded(2) ? QStringLiteral("on") : QStringLiteral("off"));
                ++news;
                break;
            default:
                events.append(QStringLiteral("tick"));
            }
        }
        const Run everyTime = play(events, false);
        const Run gated = play(events, true);
        // The events are printed on failure so the round can be rebuilt.
        QVERIFY2(gated.shown == everyTime.shown, qPrintable(events.join(u" | ")));
        // One read at the first tick, and one for each thing that may have brought something new.
        QVERIFY2(gated.reads <= news + 1, qPrintable(events.join(u" | ")));
    }
}

QTEST_APPLESS_MAIN(TestClipboardWatch)
#include "tst_clipboardwatch.moc"
