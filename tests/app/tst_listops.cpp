/*
 * Qt Test cases for the list operations: turning key presses into Windows-style key codes, jumping
 * to a name by its first character, sorting, filtering by a mask, and full-text search over the
 * tags file. Each table-driven slot has a _data partner that adds rows and a body that fetches
 * them and compares. The randomized slots use fixed seeds, so every run repeats the same inputs,
 * and they compare each routine against a slow version from the reference namespace. The search
 * tests write SearchFixture or generated lines into a working directory and run findArticles, and
 * the layout tests then arrange the names it returns.
 */
#include "app/elementlist.h"
#include "app/keycodes.h"
#include "data/decrypt.h"
#include "listreference.h"
#include "support/fixture.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace quimbly;

// Registers both enums with QMetaType so QTest::addColumn and QFETCH can carry them in data rows.
Q_DECLARE_METATYPE(quimbly::NativeKeys)
Q_DECLARE_METATYPE(quimbly::TextCase)

namespace {

// A small alphabet makes equal names, names equal but for their case, and shared prefixes common.
QStringList randomItems(QRandomGenerator &random, int count, bool withSeparators)
{
    // The alphabet holds eight characters: two cases of A and of B, a digit, a hyphen and a
    // Cyrillic pair, so sorting meets case, punctuation and non-Latin code points.
    static const QString alphabet = QStringLiteral("AaBb1-Яя");
    QStringList items;
    for (int i = 0; i < count; ++i) {
        // About one item in eight becomes an empty string, which the list code treats as the
        // separator. Callers passing false get only non-empty items, and the mask and found-name
        // code below relies on that.
        if (withSeparators && random.bounded(8) == 0) {
            items.append(QString());
            continue;
        }
        QString item;
        // bounded(1, 4) excludes its upper bound, so items are one to three characters long.
        const int length = random.bounded(1, 4);
        for (int j = 0; j < length; ++j) {
            item += alphabet[random.bounded(alphabet.size())];
        }
        items.append(item);
    }
    return items;
}

// The reference file of the search tests. Every line is searched; the comments say what each
// line is there for.
const QStringList SearchFixture{
    "вступление с текстом: ПРЕДИСЛОВИЕ", // hits before the first record give nothing
    ">>: <TABLE> таблица",
    "##:BORDER CELLPADDING",
    "Таблица из строк TR.",
    "-\\*",
    "после терминатора: ссылка на TR", // still counts for TABLE
    ">>: <TR> строка таблицы",
    "##:ALIGN",
    "строка таблицы, внутри TABLE",
    "-\\*",
    ">>: <a> ссылка", // a lower-case name: listed as "a", found as "A"
    "##:HREF",
    "ссылка: гипертекст",
    "-\\*",
    ">>: <TABLE> второе описание", // an element with two articles
    "таблица снова",
    "-\\*",
    ">>: <BR>",
    "перевод строки",
    "-\\*",
};

// The list that start-up builds from SearchFixture.
const QStringList SearchFixtureList{"BR", "TABLE", "TABLE", "TR", "a"};

} // namespace

// Each slot with a _data partner runs once per row. The slots named with Equals loop over seeded
// random inputs instead.
class TestListOps : public QObject
{
    Q_OBJECT

private slots:
    void keyCodes_data();
    void keyCodes();
    void nativeKeys_data();
    void nativeKeys();
    void jumpCharacter_data();
    void jumpCharacter();
    void jumpTarget_data();
    void jumpTarget();

    void sortedItems_data();
    void sortedItems();
    void sortEqualsExchangeSort();

    void caseInsensitiveMatch_data();
    void caseInsensitiveMatch();
    void maskFromAnswer_data();
    void maskFromAnswer();
    void maskPartition_data();
    void maskPartition();
    void maskPartitionEqualsMoves();

    void searchableText_data();
    void searchableText();
    void textSearch_data();
    void textSearch();
    void textSearchWithoutFile();
    void findArticlesEqualsEveryLine();
    void textSearchOverLongFiles();
    void textSearchLayout_data();
    void textSearchLayout();
    void textSearchLayoutEqualsRemovals();
};

// Each row gives a key press as the platform reports it: the Qt key, its modifiers, and the native
// scan code and virtual key. It also gives the kind of native codes the platform has and the code
// windowsKeyCode must return, with 0 where the key gets no code.
void TestListOps::keyCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<quint32>("virtualKey");
    QTest::addColumn<NativeKeys>("native");
    QTest::addColumn<int>("code");

    // A default-constructed flags value means no modifier.
    const Qt::KeyboardModifiers none;
    const auto xkb = NativeKeys::XkbKeycode;
    const auto win = NativeKeys::WindowsVirtualKey;
    // Scan codes and keysyms as X11 reports them, seen on Xvfb with the us, ru and fr layouts.
    QTest::newRow("Latin a") << int(Qt::Key_A) << none << 38u << 0x61u << xkb << 65;
    // Shift and Ctrl do not change the result: Z gives 90 and B gives 66, the codes of the
    // upper-case letters.
    QTest::newRow("Shift+Z") << int(Qt::Key_Z) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 52u << 0x5au << xkb << 90;
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << Qt::KeyboardModifiers(Qt::ControlModifier) << 56u << 0x62u << xkb
                            << 66;
    // Under the Russian layout the Qt key is the Cyrillic letter, so the code comes from scan code
    // 38, the key of Latin a, and gives 65. Shift and the keysym do not change that.
    QTest::newRow("Russian ф on A") << 0x424 << none << 38u << 0x6c6u << xkb << 65;
    QTest::newRow("Russian Ф with Shift")
        << 0x424 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 38u << 0x6e6u << xkb << 65;
    QTest::newRow("Russian и on B, Ctrl")
        << 0x418 << Qt::KeyboardModifiers(Qt::ControlModifier) << 56u << 0x6c9u << xkb << 66;
    QTest::newRow("Russian я on Z") << 0x42f << none << 52u << 0x6d1u << xkb << 90;
    // The ж key has scan code 47, which is not the key of a Latin letter or digit, so 0 is
    // expected even though native codes are given.
    QTest::newRow("Russian ж on the semicolon key") << 0x416 << none << 47u << 0x6d6u << xkb << 0;
    // On the French layout the letter counts, not the place: scan code 24 with a gives 65, and
    // scan code 38 with q gives 81.
    QTest::newRow("French a on the Q place") << int(Qt::Key_A) << none << 24u << 0x61u << xkb << 65;
    QTest::newRow("French q on the A place") << int(Qt::Key_Q) << none << 38u << 0x71u << xkb << 81;
    QTest::newRow("French comma on the M place") << int(Qt::Key_Comma) << none << 58u << 0x2cu << xkb << 0;
    QTest::newRow("digit 1") << int(Qt::Key_1) << none << 10u << 0x31u << xkb << 49;
    QTest::newRow("digit 0") << int(Qt::Key_0) << none << 19u << 0x30u << xkb << 48;
    // Symbols on the digit row map back to their digit: scan code 10 gives 49 whether it types 1,
    // ! or &.
    QTest::newRow("Shift+1 types !") << int(Qt::Key_Exclam) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 10u << 0x21u
                                     << xkb << 49;
    QTest::newRow("Russian Shift+2 types \"")
        << int(Qt::Key_QuoteDbl) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 11u << 0x22u << xkb << 50;
    QTest::newRow("French & on the 1 place") << int(Qt::Key_Ampersand) << none << 10u << 0x26u << xkb << 49;
    // A non-Latin character on the digit row follows its place too, so é on scan code 19 gives 48,
    // the same as digit 0.
    QTest::newRow("Czech é on the 0 place") << 0xc9 << none << 19u << 0xe9u << xkb << 48;
    // Keypad digits get codes of their own: 97 for keypad 1 and 105 for keypad 9, not the 49 of
    // the main-row digit.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 87u << 0xffb1u << xkb
                              << 97;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 81u << 0xffb9u << xkb
                              << 105;
    // Without Num Lock, keypad 0 reports Insert and gets 45, the same as the plain Insert row.
    QTest::newRow("keypad 0 without Num Lock")
        << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 90u << 0xff9eu << xkb << 45;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << 118u << 0xff63u << xkb << 45;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 119u << 0xffffu << xkb << 46;
    QTest::newRow("Help") << int(Qt::Key_Help) << none << 146u << 0xff6au << xkb << 47;
    QTest::newRow("Applications") << int(Qt::Key_Menu) << none << 135u << 0xff67u << xkb << 93;
    // Home, Down, F1 and the minus sign all expect 0 on XKB.
    QTest::newRow("Home") << int(Qt::Key_Home) << none << 110u << 0xff50u << xkb << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 116u << 0xff54u << xkb << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 67u << 0xffbeu << xkb << 0;
    QTest::newRow("minus sign") << int(Qt::Key_Minus) << none << 20u << 0x2du << xkb << 0;
    // With both native codes 0, a Latin letter falls back on its Qt key, so M gives 77. Cyrillic
    // in the same case gets 0.
    QTest::newRow("made up: Latin letter, no codes") << int(Qt::Key_M) << none << 0u << 0u << xkb << 77;
    QTest::newRow("made up: Cyrillic, no codes") << 0x424 << none << 0u << 0u << xkb << 0;
    // With NativeKeys::None the native codes do not decide: K gives 75 from its Qt key, although
    // its scan code is 40 and its virtual key 0x28. The Cyrillic row gets 0.
    QTest::newRow("macOS: Cyrillic") << 0x424 << none << 0u << 0u << NativeKeys::None << 0;
    QTest::newRow("macOS: Latin") << int(Qt::Key_K) << none << 40u << 0x28u << NativeKeys::None << 75;
    // Windows reports the code itself.
    QTest::newRow("Windows: Russian ф") << 0x424 << none << 30u << 65u << win << 65;
    QTest::newRow("Windows: keypad 3") << int(Qt::Key_3) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 81u << 99u
                                       << win << 99;
    QTest::newRow("Windows: Delete") << int(Qt::Key_Delete) << none << 83u << 46u << win << 46;
    // F1 reports virtual key 112 yet expects 0, so not every Windows code is passed on.
    QTest::newRow("Windows: F1") << int(Qt::Key_F1) << none << 59u << 112u << win << 0;
    // With zero native codes, Windows falls back on the Qt key just as XKB does, so C gives 67.
    QTest::newRow("Windows: made up, no codes") << int(Qt::Key_C) << none << 0u << 0u << win << 67;
}

// Builds a KeyPress from the row's four key fields and checks the result for the row's kind of
// native codes.
void TestListOps::keyCodes()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(quint32, scanCode);
    QFETCH(quint32, virtualKey);
    QFETCH(NativeKeys, native);
    QFETCH(int, code);
    QCOMPARE(windowsKeyCode(KeyPress{key, modifiers, scanCode, virtualKey}, native), code);
}

// Maps Qt platform plugin names to a kind of native codes. In these rows windows alone has virtual
// keys, xcb, wayland and offscreen use XKB keycodes, and cocoa has none.
void TestListOps::nativeKeys_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<NativeKeys>("native");
    QTest::newRow("windows") << "windows" << NativeKeys::WindowsVirtualKey;
    QTest::newRow("xcb") << "xcb" << NativeKeys::XkbKeycode;
    QTest::newRow("wayland") << "wayland" << NativeKeys::XkbKeycode;
    QTest::newRow("offscreen") << "offscreen" << NativeKeys::XkbKeycode;
    QTest::newRow("cocoa") << "cocoa" << NativeKeys::None;
}

void TestListOps::nativeKeys()
{
    QFETCH(QString, platform);
    QFETCH(NativeKeys, native);
    QCOMPARE(nativeKeysOf(platform), native);
}

// Codes 45 to 47, the digits and A to Z give the character with that code. This is how Insert,
// Delete and Help reach names that start with a hyphen, a full stop or a slash. The codes 44, 91,
// 93, 97 and 0 give nothing.
void TestListOps::jumpCharacter_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("character");
    QTest::newRow("44, below") << 44 << "";
    QTest::newRow("Insert") << 45 << "-";
    QTest::newRow("Delete") << 46 << ".";
    QTest::newRow("Help") << 47 << "/";
    QTest::newRow("digit 0") << 48 << "0";
    QTest::newRow("digit 9") << 57 << "9";
    QTest::newRow("A") << 65 << "A";
    QTest::newRow("Z") << 90 << "Z";
    QTest::newRow("91, above") << 91 << "";
    QTest::newRow("Applications") << 93 << "";
    QTest::newRow("keypad 1") << 97 << "";
    QTest::newRow("no key") << 0 << "";
}

void TestListOps::jumpCharacter()
{
    QFETCH(int, code);
    QFETCH(QString, character);
    // jumpCharacter returns an optional character, and an empty string in a row stands for no
    // value.
    const auto c = quimbly::jumpCharacter(code);
    QCOMPARE(c ? QString(*c) : QString(), character);
}

// Each row gives a list, the selected index (-1 for none) and a character, and expects the index
// jumpTarget picks. A name fits when it starts with the character in the same case. The search
// starts at the selection, moves down and then wraps to the top.
void TestListOps::jumpTarget_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("target"); // -1: nothing happens

    const QStringList list{"A", "BODY", "BR", "CAPTION", "B", "a", "b", ".htaccess", "1", "-", "Б"};
    QTest::newRow("selected item fits: kept") << list << 2 << "B" << 2;
    QTest::newRow("next fitting item below") << list << 0 << "B" << 1;
    // Worked example: below index 5 come a, b, .htaccess, 1, - and Б, and none starts with B, so
    // the search wraps to the top and stops at BODY, index 1.
    QTest::newRow("below the last fitting one: wraps to the top") << list << 5 << "B" << 1;
    QTest::newRow("wraps to the very first item") << list << 3 << "A" << 0;
    QTest::newRow("after the fitting ones, only itself above") << QStringList{"B", "C"} << 1 << "B" << 0;
    QTest::newRow("no selection: first from the top") << list << -1 << "C" << 3;
    // The character is not case-folded, so b and c never fit B and the result is -1.
    QTest::newRow("lower-case names are never reached") << QStringList{"b", "c"} << -1 << "B" << -1;
    QTest::newRow("no fitting name") << list << 4 << "Z" << -1;
    QTest::newRow("Delete finds a full stop") << list << -1 << "." << 7;
    QTest::newRow("digit") << list << 8 << "1" << 8;
    QTest::newRow("Insert finds a hyphen") << list << 0 << "-" << 9;
    QTest::newRow("separator selected") << QStringList{"A", "", "B"} << 1 << "A" << 0;
    QTest::newRow("separator never fits") << QStringList{"", "A"} << -1 << "A" << 1;
    QTest::newRow("empty list") << QStringList{} << -1 << "A" << -1;
}

void TestListOps::jumpTarget()
{
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    QFETCH(QString, character);
    QFETCH(int, target);
    // front() takes the first QChar, and every row's character string holds exactly one.
    const auto found = quimbly::jumpTarget(items, selected, character.front());
    QCOMPARE(found ? int(*found) : -1, target);
}

// Each row gives a list with its ascending and descending results. In every row the empty
// separator is dropped from both results, and items compare by character code, so upper-case
// letters come before lower-case ones and a prefix comes before its longer forms.
void TestListOps::sortedItems_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");

    QTest::newRow("empty") << QStringList{} << QStringList{} << QStringList{};
    // A list holding only the separator sorts to an empty list, not to a list with one empty item.
    QTest::newRow("only the separator") << QStringList{""} << QStringList{} << QStringList{};
    QTest::newRow("one item") << QStringList{"P"} << QStringList{"P"} << QStringList{"P"};
    QTest::newRow("after the mask filter")
        << QStringList{"TD", "TR", "", "A", "TABLE"} << QStringList{"A", "TABLE", "TD", "TR"}
        << QStringList{"TR", "TD", "TABLE", "A"};
    QTest::newRow("upper case before lower case")
        << QStringList{"b", "Z", "a", "B"} << QStringList{"B", "Z", "a", "b"} << QStringList{"b", "a", "Z", "B"};
    QTest::newRow("equal items stay together")
        << QStringList{"B", "A", "B", "a", "A"} << QStringList{"A", "A", "B", "B", "a"}
        << QStringList{"a", "B", "B", "A", "A"};
    QTest::newRow("prefix first, digits, Cyrillic last")
        << QStringList{"Я", "TBODY", "T", "H1", "!--"} << QStringList{"!--", "H1", "T", "TBODY", "Я"}
        << QStringList{"Я", "TBODY", "T", "H1", "!--"};
}

void TestListOps::sortedItems()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    QCOMPARE(quimbly::sortedItems(items, SortDirection::Ascending), ascending);
    QCOMPARE(quimbly::sortedItems(items, SortDirection::Descending), descending);
    // Descending is an order of its own, not the ascending order turned round; either way the
    // order does not depend on the order before.
    QCOMPARE(quimbly::sortedItems(quimbly::sortedItems(items, SortDirection::Descending), SortDirection::Ascending),
             ascending);
}

// Compares sortedItems with reference::exchangeSort over 300 seeded lists of 0 to 79 items,
// separators included. As the calls pair them, the second argument 1 stands for ascending and 0
// for descending.
void TestListOps::sortEqualsExchangeSort()
{
    QRandomGenerator random(5);
    for (int round = 0; round < 300; ++round) {
        QStringList items = randomItems(random, random.bounded(0, 80), true);
        // Only odd rounds take this path; even rounds keep the short random items.
        if (round % 2 == 1) {
            // Longer items sharing their first four units, and a NUL against a shorter item.
            for (QString &item : items) {
                if (!item.isEmpty()) {
                    // bounded(4) == 0 holds for one value in four, so about a quarter of the items
                    // get the extra trailing unit.
                    item = QStringLiteral("ABCD") + item + (random.bounded(4) == 0 ? QStringLiteral("\0") : QString());
                }
            }
            // These two are appended after the loop, so they get no prefix and stay the shorter
            // items.
            items.append(QStringLiteral("A"));
            items.append(QString(QStringLiteral("A\0")));
        }
        QCOMPARE(quimbly::sortedItems(items, SortDirection::Ascending), reference::exchangeSort(items, 1));
        QCOMPARE(quimbly::sortedItems(items, SortDirection::Descending), reference::exchangeSort(items, 0));
    }
}

void TestListOps::caseInsensitiveMatch_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    const QLocale c = QLocale::c();
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QTest::newRow("Latin, lower in upper") << c << "tab"
                                           << "TABLE" << true;
    QTest::newRow("Latin, upper in lower") << c << "TAB"
                                           << "table" << true;
    QTest::newRow("Cyrillic") << russian << "ТаБл"
                              << "таблица" << true;
    QTest::newRow("Cyrillic ё and Ё") << russian << "ё"
                                      << "ЁЛКА" << true;
    // Case folding does not merge е with ё, so ё matches only ё and Ё.
    QTest::newRow("Cyrillic е is not ё") << russian << "е"
                                         << "ЁЛКА" << false;
    QTest::newRow("Latin i in Russian") << russian << "i"
                                        << "I" << true;
    QTest::newRow("not contained") << c << "TD"
                                   << "TABLE" << false;
    QTest::newRow("longer than the text") << c << "TABLES"
                                          << "TABLE" << false;
    // Wildcard characters are matched literally, never as patterns.
    QTest::newRow("wildcards are plain characters") << c << "T*"
                                                    << "TABLE" << false;
    QTest::newRow("asterisk matches itself") << c << "*"
                                             << "a*b" << true;
    QTest::newRow("Turkish: i is not the upper-case I") << turkish << "i"
                                                        << "I" << false;
    QTest::newRow("Turkish: dotless ı and I") << turkish << "ı"
                                              << "I" << true;
    QTest::newRow("Turkish: dotted İ and i") << turkish << "İ"
                                             << "kiz" << true;
}

void TestListOps::caseInsensitiveMatch()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, needle);
    QFETCH(QString, text);
    QFETCH(bool, found);
    QCOMPARE(CaseInsensitiveMatch(needle, locale).foundIn(text), found);
}

// maskFromAnswer turns the typed answer into a filter mask. An empty answer gives no value, and
// one leading < is dropped. So < alone gives no value, << leaves <, and a later < or a space stays
// as typed, untrimmed.
void TestListOps::maskFromAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<QString>("mask");
    QTest::newRow("cancelled or empty") << "" << false << "";
    QTest::newRow("lone bracket") << "<" << false << "";
    QTest::newRow("plain") << "tab" << true << "tab";
    QTest::newRow("tag opening") << "<tab" << true << "tab";
    QTest::newRow("two brackets keep one") << "<<" << true << "<";
    QTest::newRow("bracket later stays") << "a<" << true << "a<";
    QTest::newRow("space") << " " << true << " ";
}

void TestListOps::maskFromAnswer()
{
    QFETCH(QString, answer);
    QFETCH(bool, runs);
    QFETCH(QString, mask);
    // An empty optional means no filter runs, so the mask is read only when the row expects one.
    const auto result = quimbly::maskFromAnswer(answer);
    QCOMPARE(result.has_value(), runs);
    if (runs) {
        QCOMPARE(*result, mask);
    }
}

// maskPartition puts the items that contain the mask first, with case folded and in their old
// order. Then come one separator and the rest, also in their old order. Separators already in the
// list are dropped, and with no items the result is the separator alone.
void TestListOps::maskPartition_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("masks"); // applied one after the other
    QTest::addColumn<QStringList>("result");

    const QStringList list{"A", "B", "TABLE", "TBODY", "TD", "TR", "b"};
    QTest::newRow("matches first, then the rest")
        << list << QStringList{"T"} << QStringList{"TABLE", "TBODY", "TD", "TR", "", "A", "B", "b"};
    QTest::newRow("ignores case") << list << QStringList{"b"}
                                  << QStringList{"B", "TABLE", "TBODY", "b", "", "A", "TD", "TR"};
    QTest::newRow("no match: separator first")
        << list << QStringList{"ZZ"} << QStringList{"", "A", "B", "TABLE", "TBODY", "TD", "TR", "b"};
    QTest::newRow("all match: separator last")
        << QStringList{"TD", "TR", "TT"} << QStringList{"t"} << QStringList{"TD", "TR", "TT", ""};
    // Worked example: after T the list is TABLE, TBODY, TD, TR, separator, A, B, b. Mask B then
    // picks TABLE, TBODY, B and b, and TD and TR now lead the rest ahead of A.
    QTest::newRow("repeated: one separator, earlier matches fall back")
        << list << QStringList{"T", "B"} << QStringList{"TABLE", "TBODY", "B", "b", "", "TD", "TR", "A"};
    QTest::newRow("old separators go") << QStringList{"", "X", "", "Y", ""} << QStringList{"Y"}
                                       << QStringList{"Y", "", "X"};
    // Even under the C locale Cyrillic case folds. ёж first gives Ёж, separator, ТАБЛИЦА, строка.
    // Ц then moves ТАБЛИЦА to the front and the old separator goes.
    QTest::newRow("Cyrillic") << QStringList{"ТАБЛИЦА", "строка", "Ёж"} << QStringList{"ёж", "Ц"}
                              << QStringList{"ТАБЛИЦА", "", "Ёж", "строка"};
    QTest::newRow("empty list") << QStringList{} << QStringList{"A"} << QStringList{""};
}

void TestListOps::maskPartition()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, masks);
    QFETCH(QStringList, result);
    // Each mask is applied to the previous result, separator included, so the rows with two masks
    // test how the old separator is removed.
    for (const QString &mask : masks) {
        items = quimbly::maskPartition(items, mask, QLocale::c());
    }
    QCOMPARE(items, result);
}

// Compares maskPartition over 300 seeded rounds with reference::maskByMoves. The reference gets
// its match test as a lambda that uses QString::contains with Qt::CaseInsensitive.
void TestListOps::maskPartitionEqualsMoves()
{
    QRandomGenerator random(34);
    for (int round = 0; round < 300; ++round) {
        const QStringList items = randomItems(random, random.bounded(0, 80), true);
        // The mask is the first one or two characters of a non-empty random item, so it is never
        // empty and short enough to match often.
        const QString mask = randomItems(random, 1, false).front().left(random.bounded(1, 3));
        const auto matches = [&mask](const QString &item) { return item.contains(mask, Qt::CaseInsensitive); };
        QCOMPARE(quimbly::maskPartition(items, mask, QLocale::c()), reference::maskByMoves(items, matches));
    }
}

// isSearchableText rejects an empty text and the three exact marker strings of the tags file. Part
// of a marker, a marker with more text after it, and any other text are all searched.
void TestListOps::searchableText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searched");
    QTest::newRow("cancelled or empty") << "" << false;
    QTest::newRow("record marker") << ">>:" << false;
    QTest::newRow("attributes marker") << "##:" << false;
    QTest::newRow("terminator") << "-\\*" << false;
    QTest::newRow("part of a marker") << ">>" << true;
    QTest::newRow("colon") << ":" << true;
    QTest::newRow("marker and more") << "##:B" << true;
    QTest::newRow("bracket kept") << "<" << true;
}

void TestListOps::searchableText()
{
    QFETCH(QString, text);
    QFETCH(bool, searched);
    QCOMPARE(isSearchableText(text), searched);
}

// Each row searches SearchFixture and expects the names found: one per article with a hit, in file
// order, duplicates kept. The last column is what textSearchLayout makes of SearchFixtureList and
// those names.
void TestListOps::textSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextCase>("textCase");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("list"); // the list afterwards, from SearchFixtureList

    const auto exact = TextCase::Sensitive;
    const auto caseless = TextCase::Insensitive;
    // таблиц occurs twice in the first TABLE article yet gives one TABLE. TR's record line and the
    // second TABLE article give the other two names.
    QTest::newRow("several hits in one article, an element in two")
        << "таблиц" << exact << QStringList{"TABLE", "TR", "TABLE"} << QStringList{"TABLE", "TR", "", "BR", "a"};
    QTest::newRow("case matters with the switch off")
        << "Таблица" << exact << QStringList{"TABLE"} << QStringList{"TABLE", "", "BR", "TR", "a"};
    QTest::newRow("case ignored with the switch on")
        << "ТАБЛИЦ" << caseless << QStringList{"TABLE", "TR", "TABLE"} << QStringList{"TABLE", "TR", "", "BR", "a"};
    // With no hits, the separator leads and SearchFixtureList follows unchanged.
    QTest::newRow("the same with the switch off")
        << "ТАБЛИЦ" << exact << QStringList{} << QStringList{"", "BR", "TABLE", "TABLE", "TR", "a"};
    // TR occurs in the TABLE article both before and after its terminator, and TABLE is still
    // listed once. TR's own record line gives TR.
    QTest::newRow("lines after the terminator count for the record")
        << "TR" << exact << QStringList{"TABLE", "TR"} << QStringList{"TABLE", "TR", "", "BR", "a"};
    QTest::newRow("only the second article of an element")
        << "снова" << exact << QStringList{"TABLE"} << QStringList{"TABLE", "", "BR", "TR", "a"};
    // The colon in the line before the first record gives nothing. The record listed as a comes
    // back as A, while the layout keeps a among the rest because it no longer matches.
    QTest::newRow("colon hits every record; the lower-case name stays")
        << ":" << exact << QStringList{"TABLE", "TR", "A", "TABLE", "BR"}
        << QStringList{"TABLE", "TR", "A", "BR", "", "a"};
    QTest::newRow("record markers are searched")
        << ">>: <B" << exact << QStringList{"BR"} << QStringList{"BR", "", "TABLE", "TABLE", "TR", "a"};
    QTest::newRow("hits before the first record only: no result")
        << "ПРЕДИСЛОВИЕ" << caseless << QStringList{} << QStringList{"", "BR", "TABLE", "TABLE", "TR", "a"};
    QTest::newRow("no hit") << "нет такого" << exact << QStringList{}
                            << QStringList{"", "BR", "TABLE", "TABLE", "TR", "a"};
    QTest::newRow("lower case with the switch off")
        << "tr" << exact << QStringList{} << QStringList{"", "BR", "TABLE", "TABLE", "TR", "a"};
    QTest::newRow("lower case with the switch on")
        << "tr" << caseless << QStringList{"TABLE", "TR"} << QStringList{"TABLE", "TR", "", "BR", "a"};
}

// Writes SearchFixture to the working directory so that a default TagsFile reads it. names starts
// with a stale entry, so the exact comparison shows findArticles replaces the list rather than
// appending to it.
void TestListOps::textSearch()
{
    QFETCH(QString, text);
    QFETCH(TextCase, textCase);
    QFETCH(QStringList, found);
    QFETCH(QStringList, list);
    test::WorkingDirectory here;
    QVERIFY(here.writeTags(SearchFixture));

    QStringList names{QStringLiteral("stale")};
    // findArticles returns an empty value on success, hence the negation.
    QVERIFY(!findArticles(TagsFile(), text, textCase, QLocale::c(), names));
    QCOMPARE(names, found);
    QCOMPARE(quimbly::textSearchLayout(SearchFixtureList, names), list);
}

// With no tags file written, findArticles returns an error whose message names tags.dat, and it
// still clears the stale names.
void TestListOps::textSearchWithoutFile()
{
    test::WorkingDirectory here;
    QStringList names{QStringLiteral("stale")};
    const auto error = findArticles(TagsFile(), QStringLiteral("A"), TextCase::Sensitive, QLocale::c(), names);
    QVERIFY(error);
    QVERIFY(error->message().contains(QStringLiteral("tags.dat")));
    QVERIFY(names.isEmpty());
}

namespace {

// Characters that make a search go wrong when bytes and characters are confused: Latin and
// Cyrillic in both cases, ё and Ё, the undefined code 0x98 (U+0098), µ (whose case folding is the
// Greek μ), the record markers' characters, and characters that Windows-1251 has not (Greek,
// Turkish, the Kelvin sign that folds to k, a control character).
const QString SearchAlphabet = QStringLiteral("aAkKiIёЁеЕяЯ\u0098µμΜ:>#-\\* ıİ\u212A\t");

// Returns one to maxLength characters drawn from the whole SearchAlphabet, so a search text may
// hold characters the file cannot store.
QString randomText(QRandomGenerator &random, int maxLength)
{
    QString text;
    const int length = random.bounded(1, maxLength + 1);
    for (int i = 0; i < length; ++i) {
        text += SearchAlphabet[random.bounded(SearchAlphabet.size())];
    }
    return text;
}

// A line made of those characters that Windows-1251 has.
QString randomLine(QRandomGenerator &random)
{
    QString line;
    // The length is 0 to 11. The loop keeps drawing until that length is reached, skipping
    // characters toWindows1251 gives no value for and codes below 32, such as the tab.
    const int length = random.bounded(0, 12);
    while (line.size() < length) {
        const QChar c = SearchAlphabet[random.bounded(SearchAlphabet.size())];
        if (toWindows1251(c.unicode()) && c.unicode() >= 32) {
            line += c;
        }
    }
    return line;
}

} // namespace

void TestListOps::findArticlesEqualsEveryLine()
{
    // Random files of record lines (some without a name), attributes, text and terminators, in
    // both letter-case modes and several locales, read in blocks of random size; and files of
    // random stored bytes, control codes and lone line ends included.
    static const QStringList names{"A", "B", "a", "TD", "Ё", "ё", "I", "i", "µ"};
    const QLocale locales[] = {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia),
                               QLocale(QLocale::Turkish, QLocale::Turkey)};
    QRandomGenerator random(77);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.dat"));
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        // Every fourth round writes random bytes from pool instead of lines, so both searches must
        // agree on a file that is not made of well-formed records.
        if (round % 4 == 3) {
            static const char pool[] = {'\r', '\n', 'O', 'F', 'K', '\0', '\x98', '\x10', 'W', '\xff', 'a', '1'};
            const int size = random.bounded(1, 300);
            for (int i = 0; i < size; ++i) {
                bytes.append(pool[random.bounded(int(sizeof pool))]);
            }
        } else {
            QStringList lines;
            const int count = random.bounded(1, 60);
            for (int i = 0; i < count; ++i) {
                // bounded(6) gives six equal cases. One in six is a named record line, ending in >
                // or in a space. One in six is a record marker without a name, one in six is a
                // terminator, and the other three are plain lines.
                switch (random.bounded(6)) {
                case 0:
                    lines.append(QStringLiteral(">>: <") + names[random.bounded(names.size())] +
                                 (random.bounded(2) ? QStringLiteral("> ") : QStringLiteral(" ")) + randomLine(random));
                    break;
                case 1:
                    lines.append(random.bounded(2) ? QStringLiteral(">>:") : QStringLiteral(">>: <"));
                    break;
                case 2:
                    lines.append(QStringLiteral("-\\*"));
                    break;
                default:
                    lines.append(randomLine(random));
                }
            }
            // The lines are joined with LF in about a quarter of the rounds and with CRLF
            // otherwise.
            bytes = test::storedFile(lines, random.bounded(4) == 0 ? QByteArray("\n") : QByteArray("\r\n"));
        }
        QVERIFY(test::writeFile(path, bytes));
        // The block size is the default in about a third of the rounds and 1 to 63 otherwise, so
        // lines and hits often cross block edges.
        const TagsFile file(path, random.bounded(3) == 0 ? LineReader::DefaultBlockSize : random.bounded(1, 64));
        const QString text = randomText(random, 4);
        const QLocale &locale = locales[random.bounded(3)];
        for (const TextCase textCase : {TextCase::Sensitive, TextCase::Insensitive}) {
            // caseless uses the same text and locale as findArticles, giving the reference its
            // case-insensitive test. The case-sensitive test is a plain QString::contains.
            const CaseInsensitiveMatch caseless(text, locale);
            const auto contains = [&](const QString &line) {
                return textCase == TextCase::Sensitive ? line.contains(text) : caseless.foundIn(line);
            };
            QStringList fast;
            QStringList plain;
            QVERIFY(!findArticles(file, text, textCase, locale, fast));
            QVERIFY(!reference::searchEveryLine(file, contains, plain));
            // On a mismatch, the text, locale, mode and the file as hex are logged before QCOMPARE
            // fails, so the failing round can be rebuilt.
            if (fast != plain) {
                qWarning().noquote() << "text" << text << "locale" << locale.name() << "case" << int(textCase) << "file"
                                     << bytes.toHex();
            }
            QCOMPARE(fast, plain);
            // The single-line test agrees with the search in the decoded line.
            const TextSearch search(text, textCase, locale);
            // scan gives the lambda each line's stored bytes before decoding. Stop ends the scan
            // at the first line where TextSearch on the bytes disagrees with the test on the
            // decoded line.
            QVERIFY(!file.scan([&](QByteArrayView stored) {
                if (search.foundIn(stored) != contains(decryptLine(stored))) {
                    qWarning().noquote() << "text" << text << "line" << stored.toByteArray().toHex();
                    return ScanStep::Stop;
                }
                return ScanStep::Continue;
            }));
        }
    }
}

void TestListOps::textSearchOverLongFiles()
{
    // Long runs of lines between block edges, and hits and records far apart: the same names as
    // the line-by-line search.
    QRandomGenerator random(4242);
    QStringList lines;
    // Builds 3000 records, E0 to E2999. Each has 0 to 29 body lines, about one in fifty of them
    // the rare line, and ends with a terminator.
    for (int r = 0; r < 3000; ++r) {
        lines.append(QStringLiteral(">>: <E%1> запись").arg(r));
        const int body = random.bounded(0, 30);
        for (int b = 0; b < body; ++b) {
            lines.append(random.bounded(50) == 0 ? QStringLiteral("редкое слово Ёлка")
                                                 : QStringLiteral("обычный текст"));
        }
        lines.append(QStringLiteral("-\\*"));
    }
    test::WorkingDirectory here;
    QVERIFY(here.writeTags(lines));
    // E29 also hits E290 to E299 and E2900 to E2999, and the colon hits every record, so long
    // result lists get compared. нет такого finds nothing.
    for (const QString &text : {QStringLiteral("ёлка"), QStringLiteral("Ёлка"), QStringLiteral(":"),
                                QStringLiteral("E29"), QStringLiteral("нет такого")}) {
        for (const TextCase textCase : {TextCase::Sensitive, TextCase::Insensitive}) {
            const CaseInsensitiveMatch caseless(text, QLocale::c());
            const auto contains = [&](const QString &line) {
                return textCase == TextCase::Sensitive ? line.contains(text) : caseless.foundIn(line);
            };
            QStringList fast;
            QStringList plain;
            // As in textSearch, a default TagsFile reads the file that writeTags put in the
            // working directory.
            QVERIFY(!findArticles(TagsFile(), text, textCase, QLocale::c(), fast));
            QVERIFY(!reference::searchEveryLine(TagsFile(), contains, plain));
            QCOMPARE(fast, plain);
        }
    }
}

// Each row gives the list, the found names and the expected layout. The worked comments below
// trace the rows where found names repeat.
void TestListOps::textSearchLayout_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("list");

    QTest::newRow("found names leave the rest")
        << QStringList{"A", "B", "C"} << QStringList{"B"} << QStringList{"B", "", "A", "C"};
    QTest::newRow("old separator replaced")
        << QStringList{"X", "", "B", "Y"} << QStringList{"Y"} << QStringList{"Y", "", "X", "B"};
    // Names are compared exactly: found B removes only B, so b stays after the separator.
    QTest::newRow("other case stays among the rest")
        << QStringList{"b", "B"} << QStringList{"B"} << QStringList{"B", "", "b"};
    // [A, B, A, "", C, C, D]: place 2 loses its A and then holds the separator, whose later copies
    // are none.
    QTest::newRow("a place holds the separator")
        << QStringList{"C", "C", "D"} << QStringList{"A", "B", "A"} << QStringList{"A", "B", "", "C", "C", "D"};
    // [A, B, A, B, A, "", C, D, C, A]: places 2 and 3 lose their copies and then hold the
    // separator and C, so the later C goes as well.
    QTest::newRow("a place holds an item of the rest")
        << QStringList{"C", "D", "C", "A"} << QStringList{"A", "B", "A", "B", "A"}
        << QStringList{"A", "B", "", "C", "D"};
    // With nothing found, the separator still leads and the whole list follows, duplicates kept.
    QTest::newRow("no result") << QStringList{"A", "A"} << QStringList{} << QStringList{"", "A", "A"};
    QTest::newRow("empty list, no result") << QStringList{} << QStringList{} << QStringList{""};
}

void TestListOps::textSearchLayout()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, found);
    QFETCH(QStringList, list);
    QCOMPARE(quimbly::textSearchLayout(items, found), list);
    // The same rows must also hold for reference::searchLayoutByRemovals, which keeps the table
    // and the reference in step.
    QCOMPARE(reference::searchLayoutByRemovals(items, found), list);
}

void TestListOps::textSearchLayoutEqualsRemovals()
{
    // Short found lists from a small alphabet repeat names, so the first places often lose items
    // and then hold the separator or items of the rest.
    QRandomGenerator random(1212);
    for (int round = 0; round < 500; ++round) {
        // The list has 0 to 39 items, separators included.
        const QStringList items = randomItems(random, random.bounded(0, 40), true);
        // Found names are cut to one character from the eight-character alphabet. With up to
        // eleven names, repeats are common.
        QStringList found = randomItems(random, random.bounded(0, 12), false);
        for (QString &name : found) {
            name = name.left(1);
        }
        QCOMPARE(quimbly::textSearchLayout(items, found), reference::searchLayoutByRemovals(items, found));
    }
}

// QTEST_APPLESS_MAIN makes a main that runs the slots without creating an application object. The
// moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TestListOps)
#include "tst_listops.moc"
