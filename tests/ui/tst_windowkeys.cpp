#include "app/frmhlp.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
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
    void init();
    void f10QuitsWhateverHasFocus_data();
    void f10QuitsWhateverHasFocus();
    void otherKeysLeaveTheWindow_data();
    void otherKeysLeaveTheWindow();
};

namespace {

// Returned by the event loop when nothing ended it in time.
constexpr int NotQuit = 77;

} // namespace

void TestWindowKeys::init()
{
    static QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
}

void TestWindowKeys::f10QuitsWhateverHasFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Text1") << "Text1" << Qt::KeyboardModifiers();
    QTest::newRow("Text1 with Ctrl") << "Text1" << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Text2 with Shift") << "Text2" << Qt::KeyboardModifiers(Qt::ShiftModifier);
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
    window.Command1_Click();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *target = window.findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    QTimer::singleShot(0, target, [target, modifiers] { QTest::keyClick(target, Qt::Key_F10, modifiers); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(NotQuit); });
    QCOMPARE(QApplication::exec(), 0);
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

    QTimer::singleShot(0, window.Text1,
                       [&window, key] { QTest::keyClick(window.Text1, Qt::Key(key), Qt::ControlModifier); });
    QTimer::singleShot(100, [] { QCoreApplication::exit(NotQuit); });
    QCOMPARE(QApplication::exec(), NotQuit);
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
