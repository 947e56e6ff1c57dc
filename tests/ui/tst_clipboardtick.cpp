/*
 * Checks how frmHlp watches the clipboard. Timer1_Timer is either called directly as one tick or
 * left to the started Timer1, and each test copies text and checks whether Text1 takes the element
 * name and the window comes up. Every test gets a StartedWindow with its own reference file
 * holding BR and TABLE; it is made in init and destroyed in cleanup, so only one window lives at a
 * time. Repeats of one element, clipboards to ignore, the timer's starting state and ticks while a
 * box or menu is open are covered.
 */
#include "app/frmhlp.h"
#include "app/inputbox.h"
#include "support/fixture.h"
#include "support/startup.h"
#include "ui/taggedtimer.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quimbly;

namespace {

// A main window started on a reference file of its own, whose list holds BR and TABLE.
struct StartedWindow final
{
    // Declared before the window, so the directory exists while the window is built and is
    // destroyed only after it.
    test::WorkingDirectory here;
    frmHlp window;

    bool start()
    {
        // TABLE comes first in the file, but the list is expected sorted as BR, TABLE.
        if (!here.writeTags(
                {">>: <TABLE> таблица", "##:BORDER", "Таблица.", "-\\*", ">>: <BR> перевод строки", "-\\*"})) {
            return false;
        }
        // Succeeds only when loading reports nothing and the list holds exactly the two names.
        return !test::loadWindow(window).has_value() && window.listItems() == QStringList{"BR", "TABLE"};
    }
};

void copy(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace

class TestClipboardTick : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void copiedElementComesUp();
    void ignoredClipboards_data();
    void ignoredClipboards();
    void watchIsOffAtStart();
    void switchingOnReadsTheClipboard();
    void waitsWhileAWindowOrMenuIsOpen_data();
    void waitsWhileAWindowOrMenuIsOpen();

private:
    // Held by pointer so that cleanup can destroy the window before the next init builds one.
    std::unique_ptr<StartedWindow> m_started;
};

void TestClipboardTick::init()
{
    quimbly::test::usePrivateRuntimeFolder();
    m_started = std::make_unique<StartedWindow>();
    QVERIFY(m_started->start());
    // A loaded window starts hidden; the tests below expect a matching copy to bring it up.
    QVERIFY(!m_started->window.isVisible());
}

void TestClipboardTick::cleanup()
{
    // One window at a time: a second one would meet the first one's instance lock.
    m_started.reset();
}

void TestClipboardTick::copiedElementComesUp()
{
    frmHlp &window = m_started->window;
    // Only the name between "<" and the first space is taken, in the case it was copied.
    copy(QStringLiteral("<table border=\"1\">"));
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QStringLiteral("table"));
    QVERIFY(window.isVisible());

    // The same element again, in another case, brings nothing up, even from the tray.
    window.hide();
    window.Text1->setText(QStringLiteral("ul"));
    // The repeat is compared without regard to case, so "<TABLE>" after "<table border=...>" is
    // ignored even while the window is hidden.
    copy(QStringLiteral("<TABLE>"));
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QStringLiteral("ul"));
    QVERIFY(!window.isVisible());

    // Another element does, and then the first one again.
    copy(QStringLiteral("<br>"));
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QStringLiteral("br"));
    QVERIFY(window.isVisible());
    window.hide();
    // A tick with the clipboard unchanged does nothing either.
    window.Timer1_Timer();
    QVERIFY(!window.isVisible());
    copy(QStringLiteral("<TABLE>"));
    window.Timer1_Timer();
    // After another element, the first one counts as new again and is taken in its own case.
    QCOMPARE(window.Text1->text(), QStringLiteral("TABLE"));
    QVERIFY(window.isVisible());
}

void TestClipboardTick::ignoredClipboards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    const QString plain = QStringLiteral("text/plain");
    // Only plain text that starts with "<" directly followed by a name counts; the other rows, and
    // clipboards without text/plain, must leave everything as it was.
    QTest::newRow("closing tag") << "</table>" << plain;
    QTest::newRow("leading space") << " <table>" << plain;
    QTest::newRow("bare name") << "table" << plain;
    QTest::newRow("< alone") << "<" << plain;
    QTest::newRow("empty") << "" << plain;
    QTest::newRow("no text, only markup") << "<table>" << QStringLiteral("text/html");
    QTest::newRow("no text, other data") << "<table>" << QStringLiteral("application/octet-stream");
}

void TestClipboardTick::ignoredClipboards()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    // setMimeData gives the clipboard ownership of this object, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(format, text.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);

    frmHlp &window = m_started->window;
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QString());
    QVERIFY(!window.isVisible());
}

void TestClipboardTick::watchIsOffAtStart()
{
    frmHlp &window = m_started->window;
    QVERIFY(!window.Timer1->isActive());
    copy(QStringLiteral("<table>"));
    // 1.5 s is longer than the timer's 1000 ms interval, so a running timer would have ticked at
    // least once.
    QTest::qWait(1500);
    QCOMPARE(window.Text1->text(), QString());
    QVERIFY(!window.isVisible());

    // Switched on, the timer's own ticks find it.
    window.Timer1->start();
    // Allows up to 3 s for the timer's own ticks to find the copied tag.
    QTRY_COMPARE_WITH_TIMEOUT(window.Text1->text(), QStringLiteral("table"), 3000);
    QVERIFY(window.isVisible());
}

void TestClipboardTick::switchingOnReadsTheClipboard()
{
    frmHlp &window = m_started->window;
    copy(QStringLiteral("<p>"));
    window.Timer1->start();
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QString());

    // A change that went unreported is not read by the ticks that follow...
    QClipboard *clipboard = QGuiApplication::clipboard();
    // With signals blocked, the copy is made without the clipboard reporting a change.
    clipboard->blockSignals(true);
    copy(QStringLiteral("<table>"));
    clipboard->blockSignals(false);
    // This tick sees no reported change and leaves the new tag unread.
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QString());

    // ...but switching the watch off and on reads it.
    window.Timer1->stop();
    // Restarting the timer makes the next tick read the clipboard again.
    window.Timer1->start();
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QStringLiteral("table"));
    QVERIFY(window.isVisible());
}

void TestClipboardTick::waitsWhileAWindowOrMenuIsOpen_data()
{
    QTest::addColumn<QString>("what");
    for (const char *what : {"input box", "message box", "list menu", "tray menu"}) {
        QTest::newRow(what) << QString::fromLatin1(what);
    }
}

void TestClipboardTick::waitsWhileAWindowOrMenuIsOpen()
{
    QFETCH(QString, what);
    frmHlp &window = m_started->window;
    copy(QStringLiteral("<table>"));

    bool ticked = false;
    // Runs while the box or menu is open: a tick then must neither fill Text1 nor show the window.
    const auto tickWhileOpen = [&] {
        window.Timer1_Timer();
        ticked = true;
        QCOMPARE(window.Text1->text(), QString());
        QVERIFY(!window.isVisible());
    };
    // Menus pop up without blocking, so the tick runs once the popup is active and the menu is
    // then closed.
    if (what.endsWith(u"menu")) {
        QMenu *menu = what == u"list menu" ? window.mnu2 : window.mnux;
        menu->popup(QPoint(20, 20));
        QTRY_COMPARE(QApplication::activePopupWidget(), menu);
        tickWhileOpen();
        menu->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        // A zero-delay single shot runs inside the modal box's own event loop after the box opens,
        // ticks, and then closes the box so the blocking call returns.
        QTimer::singleShot(0, &window, [&] {
            QWidget *box = QApplication::activeModalWidget();
            QVERIFY(box);
            tickWhileOpen();
            box->close();
        });
        if (what == u"input box") {
            InputBox(&window, QStringLiteral("Маска"), QStringLiteral("Совпадают с..."));
        } else {
            QMessageBox::critical(nullptr, QStringLiteral("Квимбли"), QStringLiteral("Файл не найден"));
        }
    }
    // Proves the tick really ran; if no box opened, this would stay false.
    QVERIFY(ticked);

    // Closed, the next tick reads what was copied meanwhile.
    window.Timer1_Timer();
    QCOMPARE(window.Text1->text(), QStringLiteral("table"));
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestClipboardTick)
#include "tst_clipboardtick.moc"
