#include "app/desktopsession.h"
#include "app/inputbox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The interface is Russian, Qt's own texts included: the standard buttons of the input and message
// boxes and the context menus of the text fields.
class TestQtTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void qtTextsAreRussian_data();
    void qtTextsAreRussian();
};

namespace {

// The visible texts of a box's buttons, read when the box shows and before it is closed.
QStringList buttonTexts(QWidget *box)
{
    QStringList texts;
    for (const QAbstractButton *button : box->findChild<QDialogButtonBox *>()->buttons()) {
        texts << button->text();
    }
    return texts;
}

QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    delete menu;
    return texts;
}

// Reads the next modal box's buttons and closes it.
void whenBoxShows(QStringList &texts)
{
    QTimer::singleShot(0, qApp, [&texts] {
        QWidget *box = QApplication::activeModalWidget();
        QVERIFY(box);
        texts = buttonTexts(box);
        static_cast<QDialog *>(box)->reject();
    });
}

} // namespace

void TestQtTexts::initTestCase()
{
    quimbly::settleIntoDesktop(*qApp);
}

void TestQtTexts::qtTextsAreRussian_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("input box buttons") << "input box";
    QTest::newRow("message box button") << "message box";
    QTest::newRow("query field menu") << "line edit";
    QTest::newRow("article text menu") << "text edit";
}

void TestQtTexts::qtTextsAreRussian()
{
    QFETCH(QString, where);
    QStringList texts;
    if (where == QLatin1StringView("input box")) {
        whenBoxShows(texts);
        InputBox(nullptr, QStringLiteral("Маска"), QStringLiteral("Совпадают с..."));
    } else if (where == QLatin1StringView("message box")) {
        whenBoxShows(texts);
        QMessageBox::critical(nullptr, QStringLiteral("Квимбли"), QStringLiteral("Нет файла"));
    } else if (where == QLatin1StringView("line edit")) {
        QLineEdit field;
        texts = menuTexts(field.createStandardContextMenu());
    } else {
        QPlainTextEdit field;
        texts = menuTexts(field.createStandardContextMenu());
    }
    QVERIFY2(!texts.isEmpty(), "no texts to look at");
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    for (const QString &shown : texts) {
        // The shortcut after the tab is the key's name; Qt's Russian texts keep "OK" as it is.
        const QString text = shown.section(QLatin1Char('\t'), 0, 0);
        const bool russian = text == QLatin1StringView("OK") || (!text.contains(latin) && text.contains(cyrillic));
        QVERIFY2(russian, qPrintable(texts.join(QLatin1StringView(" | "))));
    }
}

QTEST_MAIN(TestQtTexts)
#include "tst_qttexts.moc"
