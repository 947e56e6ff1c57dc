/*
 * Qt Test cases for how the frmHlp window handles its keys when they arrive through a running
 * application event loop. F10 with any modifiers quits from any focused control. Shift+F10, the
 * Applications key and a keyboard menu request open mnu2 on the list and mnux on the other
 * controls without typing into Text2. Ctrl with F9, F11 or Q leaves the window open. Each test
 * sends its key from a zero timer and then runs QApplication::exec. Another timer ends the loop
 * with NotQuit, so a key that fails to quit gives a wrong status instead of a hung test.
 */
#include "app/frmhlp.h"
#include "support/fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// F10 quits the program, so it is pressed inside a real application event loop: the loop then ends
// with the quit command's status instead of the test process.
class TestWindowKeys : public QObject
{
    Q_OBJECT

private slots:
    // Gives each test its own runtime folder.
    void init();
    void f10QuitsWhateverHasFocus_data();
    void f10QuitsWhateverHasFocus();
    void contextMenuKeys_data();
    void contextMenuKeys();
    void otherKeysLeaveTheWindow_data();
    void otherKeysLeaveTheWindow();
};

namespace {

// Returned by the event loop when nothing ended it in time.
constexpr int NotQuit = 77;
// In place of a key: the context-menu request that Qt sends after the Applications key.
constexpr int NoKey = 0;

} // namespace

void TestWindowKeys::init()
{
    quimbly::test::usePrivateRuntimeFolder();
}

void TestWindowKeys::f10QuitsWhateverHasFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Text1") << "Text1" << Qt::KeyboardModifiers();
    QTest::newRow("Text1 with Ctrl") << "Text1" << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Text2 with Alt") << "Text2" << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Text1 with Shift+Alt") << "Text1" << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::AltModifier);
    QTest::newRow("List1 with Alt") << "List1" << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("Command1 with Ctrl+Shift")
        << "Command1" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Command2 with Ctrl+Alt")
        << "Command2" << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
}

void TestWindowKeys::f10QuitsWhateverHasFocus()
{
    QFETCH(QString, focus);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    frmHlp window;
    // Widening the window brings List1 into view, so it can take the focus for its row.
    window.Command1_Click();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *target = window.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    // The zero timer sends the key only once exec below is running, so the quit ends that loop
    // with its status.
    QTimer::singleShot(0, target, [target, modifiers] { QTest::keyClick(target, Qt::Key_F10, modifiers); });
    // After 5000 ms without a quit the loop ends with NotQuit, so the compare below fails instead
    // of waiting forever.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(NotQuit); });
    QCOMPARE(QApplication::exec(), 0);
}

void TestWindowKeys::contextMenuKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("menu");
    const int f10 = Qt::Key_F10;
    const int menuKey = Qt::Key_Menu;
    const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
    const auto none = Qt::KeyboardModifiers();
    QTest::newRow("Shift+F10 on the list") << "List1" << f10 << shift << "mnu2";
    QTest::newRow("Applications key on the list") << "List1" << menuKey << none << "mnu2";
    // Qt's own request that follows the Applications key: ours, not a text box's editing menu.
    QTest::newRow("menu request on the list") << "List1" << NoKey << none << "mnu2";
    // Every control other than the list must open the window's mnux menu, not a text box's own
    // editing menu.
    for (const char *control : {"Text1", "Command1", "Command2", "Text2"}) {
        QTest::addRow("Shift+F10 on %s", control) << control << f10 << shift << "mnux";
        QTest::addRow("Applications key on %s", control) << control << menuKey << none << "mnux";
        QTest::addRow("menu request on %s", control) << control << NoKey << none << "mnux";
    }
}

void TestWindowKeys::contextMenuKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, menu);

    frmHlp window;
    window.Command1_Click();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *target = window.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // Captured so that a key passed on to Text2 would show up as typed text.
    const QString textBefore = window.Text2->toPlainText();

    // The menu opens and the program goes on; the key reaches no control (Text2 types nothing).
    QWidget *opened = nullptr;
    // The two zero timers fire in the order they were started, so the popup is read only after the
    // key or the menu request has been handled.
    QTimer::singleShot(0, target, [target, key, modifiers] {
        if (key == NoKey) {
            // A keyboard-reason context-menu event at the control's local point (1, 1), sent
            // straight to it as Qt does after the Applications key.
            QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), target->mapToGlobal(QPoint(1, 1)));
            QApplication::sendEvent(target, &request);
        } else {
            QTest::keyClick(target, Qt::Key(key), modifiers);
        }
    });
    QTimer::singleShot(0, target, [&opened] {
        opened = QApplication::activePopupWidget();
        if (opened) {
            opened->close();
        }
        // Ends the loop with the status that shows the program went on rather than quitting.
        QCoreApplication::exit(NotQuit);
    });
    QCOMPARE(QApplication::exec(), NotQuit);
    QVERIFY(opened);
    QCOMPARE(opened->objectName(), menu);
    QVERIFY(window.isVisible());
    QCOMPARE(window.Text2->toPlainText(), textBefore);
}

void TestWindowKeys::otherKeysLeaveTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("F9") << int(Qt::Key_F9);
    QTest::newRow("F11") << int(Qt::Key_F11);
    QTest::newRow("letter") << int(Qt::Key_Q);
}

void TestWindowKeys::otherKeysLeaveTheWindow()
{
    QFETCH(int, key);

    frmHlp window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Text1->setFocus();

    // Ctrl with F9, F11 or Q is pressed in Text1 of the window as first shown, not widened.
    QTimer::singleShot(0, window.Text1,
                       [&window, key] { QTest::keyClick(window.Text1, Qt::Key(key), Qt::ControlModifier); });
    // After 100 ms the loop is ended with NotQuit; a key that quit would have returned 0 instead.
    QTimer::singleShot(100, [] { QCoreApplication::exit(NotQuit); });
    QCOMPARE(QApplication::exec(), NotQuit);
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
