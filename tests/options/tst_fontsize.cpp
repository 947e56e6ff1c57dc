/*
 * Checks fontSizeFromText, which reads a number written in the given locale's format and rounds it
 * to a whole point size. The rows show that surrounding blanks, a plus sign, fractions and
 * exponents are accepted. Halves round to the even neighbour. Any result outside 1 to 200, or any
 * text that is not a plain number in that locale, gives 0. userLocale checks that the default
 * locale in force at the moment of the call is the one used.
 */
#include "dialogs/fontsize.h"

#include <QTest>

using namespace quimbly;

class TestFontSize : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data();
    void conversion();
    void userLocale();
};

void TestFontSize::conversion_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QTest::newRow("whole") << english << "12" << 12;
    QTest::newRow("blanks around") << english << "  12\t" << 12;
    QTest::newRow("plus sign") << english << "+9" << 9;
    QTest::newRow("fraction down") << english << "10.4" << 10;
    QTest::newRow("fraction up") << english << "10.6" << 11;
    // Half to even: 8.5 goes down to 8, and 9.5 goes up to 10.
    QTest::newRow("half to even, down") << english << "8.5" << 8;
    QTest::newRow("half to even, up") << english << "9.5" << 10;
    QTest::newRow("just over a half") << english << "8.500001" << 9;
    QTest::newRow("exponent") << english << "1.2e1" << 12;
    QTest::newRow("German comma, half down") << german << "8,5" << 8;
    QTest::newRow("German comma, half up") << german << " 9,5 " << 10;
    // In German "." separates thousands, not decimals, so "8.5" is not read as a fraction and
    // gives 0.
    QTest::newRow("German point is grouping") << german << "8.5" << 0;
    QTest::newRow("Russian comma") << russian << "10,5" << 10;
    QTest::newRow("Russian comma, up") << russian << "11,5" << 12;
    QTest::newRow("Russian point") << russian << "10.5" << 0;
    QTest::newRow("English comma is grouping") << english << "8,5" << 0;
    QTest::newRow("smallest") << english << "1" << 1;
    QTest::newRow("rounds up to the smallest") << english << "0.6" << 1;
    // 0.5 rounds to the even number 0, which is below the smallest size, whereas 200.5 rounds to
    // 200 and stays within range.
    QTest::newRow("half rounds to zero") << english << "0.5" << 0;
    QTest::newRow("zero") << english << "0" << 0;
    QTest::newRow("largest") << english << "200" << 200;
    QTest::newRow("half rounds to the largest") << english << "200.5" << 200;
    QTest::newRow("over the largest") << english << "201" << 0;
    // Gives 0 even if the grouped form were read, since 1000 is over the largest size of 200.
    QTest::newRow("grouped thousands") << russian << "1 000" << 0;
    QTest::newRow("negative") << english << "-8" << 0;
    // Too large for a 32-bit int, and far over the largest size.
    QTest::newRow("beyond 32 bits") << english << "99999999999" << 0;
    QTest::newRow("infinity") << english << "inf" << 0;
    QTest::newRow("not a number value") << english << "nan" << 0;
    QTest::newRow("empty") << english << "" << 0;
    QTest::newRow("blanks only") << english << "   " << 0;
    QTest::newRow("words") << russian << "двенадцать" << 0;
    QTest::newRow("unit after the number") << english << "12pt" << 0;
    QTest::newRow("hexadecimal") << english << "0x10" << 0;
}

void TestFontSize::conversion()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(int, size);
    QCOMPARE(fontSizeFromText(text, locale), size);
}

void TestFontSize::userLocale()
{
    // The options window converts in the user's locale, whatever it is when "Ok" is pressed.
    const QLocale previous;
    // setDefault changes what a default-constructed QLocale returns, which is what the options
    // window passes.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const int german = fontSizeFromText(u"9,5", QLocale());
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const int english = fontSizeFromText(u"9,5", QLocale());
    // The previous default is restored before the checks, so that a failure does not leave the
    // locale changed.
    QLocale::setDefault(previous);
    QCOMPARE(german, 10);
    QCOMPARE(english, 0);
}

QTEST_APPLESS_MAIN(TestFontSize)
#include "tst_fontsize.moc"
