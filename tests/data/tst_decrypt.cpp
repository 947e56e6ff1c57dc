/*
 * Checks the unscrambling of stored tags.dat lines and the helpers that pick fields out of decoded
 * record lines. DeCrypt turns stored bytes into plain bytes position by position, and decryptLine
 * also decodes the result from Windows-1251. The packer's pack::scramble serves as the inverse, so
 * a round trip through both must give back the input. The remaining slots feed literal decoded
 * lines to WordAt and the record helpers (elementName, aliasTarget, elementLine, prefixKey and the
 * line-kind predicates) and compare what they return.
 */
#include "data/decrypt.h"
#include "data/record.h"
#include "packer.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace quimbly;

namespace {

// Each int is cut to a char, so codes 128..255 become negative chars that still hold the intended
// byte value.
QByteArray bytes(std::initializer_list<int> codes)
{
    QByteArray result;
    for (const int code : codes) {
        result.append(static_cast<char>(code));
    }
    return result;
}

} // namespace

class TestDecrypt : public QObject
{
    Q_OBJECT

private slots:
    void deCrypt_data();
    void deCrypt();
    void deCryptEveryCode();
    void recordPrefix();
    void windows1251_data();
    void windows1251();
    void windows1251TableEqualsQtCodec();
    void wordAt_data();
    void wordAt();
    void recordFields();
};

void TestDecrypt::deCrypt_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("expected");

    // The rows fit a rotation inside the 224 codes 32..255: an odd (1-based) position loses 17, an
    // even one loses 8, and results below 32 wrap up by 224, e.g. 48 - 17 = 31 becomes 255 and
    // control code 0 becomes 0 - 17 + 224 = 207.
    QTest::newRow("empty") << QByteArray() << QByteArray();
    // Position 1 is odd, position 2 even; the second byte of each pair is a neutral 'a' (97 -> 89).
    QTest::newRow("odd 49 -> space") << bytes({49}) << bytes({32});
    QTest::newRow("odd 48 wraps to 255") << bytes({48}) << bytes({255});
    QTest::newRow("odd 32 -> 239") << bytes({32}) << bytes({239});
    QTest::newRow("odd 255 -> 238") << bytes({255}) << bytes({238});
    QTest::newRow("even 40 -> space") << bytes({97, 40}) << bytes({80, 32});
    QTest::newRow("even 39 wraps to 255") << bytes({97, 39}) << bytes({80, 255});
    QTest::newRow("even 32 -> 248") << bytes({97, 32}) << bytes({80, 248});
    QTest::newRow("odd control codes -> 207..238") << bytes({0, 97, 31}) << bytes({207, 89, 238});
    QTest::newRow("even control codes -> 216..247") << bytes({97, 0, 97, 31}) << bytes({80, 216, 80, 247});
    // 'O' 79 - 17 = 62 '>', 'F' 70 - 8 = 62 '>', 'K' 75 - 17 = 58 ':'.
    QTest::newRow("record prefix") << QByteArray("OFK") << QByteArray(">>:");
    // In the second triple the parities are swapped, so the same letters give 'O' 79 - 8 = 'G',
    // 'F' 70 - 17 = '5' and 'K' 75 - 8 = 'C'.
    QTest::newRow("parity counts from the first byte") << QByteArray("OFKOFK") << QByteArray(">>:G5C");
}

void TestDecrypt::deCrypt()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, expected);
    QCOMPARE(DeCrypt(stored), expected);
}

void TestDecrypt::deCryptEveryCode()
{
    // Every stored code at both parities: the result keeps the length, holds no control code, and for
    // the codes 32..255 the packer's scrambling brings the stored byte back.
    for (int code = 0; code < 256; ++code) {
        // The same code at positions 1 and 2 tests both parities in one call.
        const QByteArray stored = bytes({code, code});
        const QByteArray plain = DeCrypt(stored);
        QCOMPARE(plain.size(), 2);
        for (const char c : plain) {
            QVERIFY2(static_cast<unsigned char>(c) >= 32, qPrintable(QString::number(code)));
        }
        // Codes below 32 are left out because DeCrypt maps them into 207..247, where stored codes
        // from 32 up also land, so no inverse can return them.
        if (code >= 32) {
            QCOMPARE(pack::scramble(plain), stored);
        }
    }
    // Rotation within 224 codes: different stored codes give different texts.
    QSet<int> odd, even;
    for (int code = 32; code < 256; ++code) {
        const QByteArray plain = DeCrypt(bytes({code, code}));
        odd.insert(static_cast<unsigned char>(plain[0]));
        even.insert(static_cast<unsigned char>(plain[1]));
    }
    // 224 distinct outputs from 224 inputs shows that each parity's mapping is one-to-one on
    // 32..255.
    QCOMPARE(odd.size(), 224);
    QCOMPARE(even.size(), 224);
}

void TestDecrypt::recordPrefix()
{
    // The test is on the raw stored bytes: only an exact, case-sensitive 'OFK' at the very start
    // counts, which is the scrambled form of '>>:'.
    QVERIFY(isStoredRecordLine("OFK"));
    QVERIFY(isStoredRecordLine("OFK whatever"));
    QVERIFY(!isStoredRecordLine("ofk element"));
    QVERIFY(!isStoredRecordLine(" OFK element"));
    QVERIFY(!isStoredRecordLine("OF"));
    QVERIFY(!isStoredRecordLine(""));
    // High bytes after the prefix must not disturb the decoded '>>:' at the front.
    QVERIFY(decryptLine(QByteArray("OFK\x80\xff zz", 8)).startsWith(u">>:"));
}

void TestDecrypt::windows1251_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArray("TABLE <a>") << QStringLiteral("TABLE <a>");
    QTest::newRow("cyrillic") << QByteArray("\xc0\xe1\xe2\xdf\xff") << QStringLiteral("АбвЯя");
    QTest::newRow("yo") << QByteArray("\xa8\xb8") << QStringLiteral("Ёё");
    QTest::newRow("punctuation") << QByteArray("\x85\x97\xab\xbb\xb9") << QStringLiteral("…—«»№");
}

void TestDecrypt::windows1251()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Both paths are checked: plain decoding, and scrambling followed by decryptLine, which must
    // unscramble before it decodes.
    QCOMPARE(fromWindows1251(bytes), text);
    QCOMPARE(decryptLine(pack::scramble(bytes)), text);
}

void TestDecrypt::windows1251TableEqualsQtCodec()
{
    // The table is ours so that no codec need be present; where Qt has one, both agree on every
    // byte, and the table can be turned back.
    const auto &table = windows1251Table();
    QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
    QStringEncoder encoder("windows-1251", QStringEncoder::Flag::Stateless);
    for (int code = 0; code < 256; ++code) {
        const char byte = char(code);
        QCOMPARE(toWindows1251(table[code]), std::optional<unsigned char>(static_cast<unsigned char>(code)));
        // Without a system codec the loop still checks the table's own inverse for every byte and
        // skips only the comparison with Qt.
        if (!decoder.isValid()) {
            continue;
        }
        const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
        QCOMPARE(decoded.size(), 1);
        QCOMPARE(decoded.front().unicode(), table[code]);
        if (code != 0x98) { // the undefined code has no way back through every codec
            QCOMPARE(QByteArray(encoder.encode(decoded)), QByteArray(1, byte));
        }
    }
    // The Greek omega and the Kelvin sign have no Windows-1251 byte, so the reverse lookup must
    // report none rather than a near match.
    QCOMPARE(toWindows1251(u'Ω'), std::nullopt);
    QCOMPARE(toWindows1251(u'\u212A'), std::nullopt);
    // The skip comes after the table checks so that those still run and count.
    if (!decoder.isValid()) {
        QSKIP("Qt has no Windows-1251 codec here; only the table's own checks ran");
    }
}

// start is 1-based: the word runs from there up to, but not including, the first '>', space or CR,
// or to the end of the text; a start of 0 or beyond the text gives an empty word.
void TestDecrypt::wordAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("word");

    QTest::newRow("letters then >") << "abc>def" << 1 << "abc";
    QTest::newRow("letters then space") << "abc def" << 1 << "abc";
    QTest::newRow("neither") << "abcdef" << 1 << "abcdef";
    QTest::newRow("> at start") << ">abc" << 1 << "";
    QTest::newRow("space at start") << " abc" << 1 << "";
    QTest::newRow("start just past the end") << "abc" << 4 << "";
    QTest::newRow("start far past the end") << "abc" << 10 << "";
    QTest::newRow("start before the text") << "abc" << 0 << "";
    QTest::newRow("empty text") << "" << 1 << "";
    QTest::newRow("earliest of the three") << "ab cd>ef\rg" << 1 << "ab";
    QTest::newRow("CR ends a name") << "<table\rborder" << 2 << "table";
    QTest::newRow("tab belongs to the name") << "<table\tborder>" << 2 << "table\tborder";
    QTest::newRow("line feed belongs to the name") << "<table\nx" << 2 << "table\nx";
    QTest::newRow("closing tag keeps the slash") << "</table>" << 2 << "/table";
    QTest::newRow("self-closing keeps the slash") << "<br/>" << 2 << "br/";
    QTest::newRow("tag with attributes") << "<table border=\"1\">" << 2 << "table";
    QTest::newRow("no end after <") << "<table" << 2 << "table";
    QTest::newRow("< alone") << "<" << 2 << "";
    // In '>>: <TABLE>' position 6 is the first letter after '<', where record lines keep the
    // element name.
    QTest::newRow("record line") << ">>: <TABLE> — таблица" << 6 << "TABLE";
    QTest::newRow("record with attribute") << ">>: <A HREF=\"...\">" << 6 << "A";
    QTest::newRow("alias record") << ">>: <H2>&&H1" << 6 << "H2";
    QTest::newRow("keeps case") << "xxxxxTaBle" << 6 << "TaBle";
    // Start 3 in 'a>bcd>e' is the 'b', so the earlier '>' at position 2 is never seen.
    QTest::newRow("searches from start only") << "a>bcd>e" << 3 << "bcd";
}

void TestDecrypt::wordAt()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, word);
    QCOMPARE(WordAt(text, start), word);
}

void TestDecrypt::recordFields()
{
    const QString alias = QStringLiteral(">>: <H2>&&H1");
    QCOMPARE(elementName(alias), QStringLiteral("H2"));
    // aliasTarget returns everything after the first '&&', later '&&' and trailing spaces
    // included, and nullopt when the record has none.
    QCOMPARE(aliasTarget(alias), std::optional<QString>(QStringLiteral("H1")));
    QCOMPARE(aliasTarget(QStringLiteral(">>: <X>&&A&&B ")), std::optional<QString>(QStringLiteral("A&&B ")));
    QCOMPARE(aliasTarget(QStringLiteral(">>: <TABLE>")), std::nullopt);

    const QString record = QStringLiteral(">>: <TABLE BORDER> — таблица");
    // elementLine drops only the three-character '>>:' mark and keeps the space before '<'.
    QCOMPARE(elementLine(record).toString(), QStringLiteral(" <TABLE BORDER> — таблица"));
    // prefixKey takes at most n characters after '<' and clips at the end of the line, so a short
    // name gives a shorter key and a missing one an empty key.
    QCOMPARE(prefixKey(record, 3).toString(), QStringLiteral("TAB"));
    QCOMPARE(prefixKey(QStringLiteral(">>: <AB"), 5).toString(), QStringLiteral("AB"));
    QCOMPARE(prefixKey(QStringLiteral(">>: <"), 5).toString(), QString());

    // The '##:' mark must stand at the first column; attributeList returns the rest of the line
    // without it.
    QVERIFY(isAttributesLine(u"##:BORDER, WIDTH"));
    QCOMPARE(attributeList(u"##:BORDER, WIDTH").toString(), QStringLiteral("BORDER, WIDTH"));
    QVERIFY(!isAttributesLine(u" ##:BORDER"));

    // A terminator must match the whole line, '-\*' or a bare '>>:', so a trailing space or any
    // text after the mark makes it some other line.
    QVERIFY(isTerminatorLine(u"-\\*"));
    QVERIFY(isTerminatorLine(u">>:"));
    QVERIFY(!isTerminatorLine(u"-\\* "));
    QVERIFY(!isTerminatorLine(u">>: <A>"));
}

// QTEST_APPLESS_MAIN runs the slots without creating any application object.
QTEST_APPLESS_MAIN(TestDecrypt)
#include "tst_decrypt.moc"
