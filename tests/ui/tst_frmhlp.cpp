/*
 * Checks the main window's fixed layout and behaviour apart from look-ups. This covers each
 * control's place, caption and font, the window's flags and size, the tab chain, both menus, the
 * sorted name list built at start-up, expanding and collapsing the list, and Escape hiding the
 * window. Most tests build frmHlp bare; those that need names load a reference file written into a
 * test::WorkingDirectory.
 */
#include "app/frmhlp.h"
#include "support/fixture.h"
#include "support/startup.h"
#include "ui/taggedtimer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

using namespace quimbly;

class TestFrmHlp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void controls_data();
    void controls();
    void windowDefinition();
    void tabOrderAndFocus_data();
    void tabOrderAndFocus();
    void menus();
    void startUpListsNamesInOrder();
    void startUpWithoutRecords();
    void expandTwiceRestoresGeometry();
    void escapeHidesWhateverHasFocus_data();
    void escapeHidesWhateverHasFocus();
};

void TestFrmHlp::init()
{
    // Gives each test a runtime folder of its own.
    quimbly::test::usePrivateRuntimeFolder();
}

void TestFrmHlp::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fieldFont");

    // Geometry at 15 twips per pixel.
    QTest::newRow("Text1") << "Text1" << QRect(8, 8, 217, 19) << "" << true;
    QTest::newRow("List1") << "List1" << QRect(467, 8, 129, 340) << "" << true;
    QTest::newRow("Command1") << "Command1" << QRect(424, 8, 33, 19) << ">>" << false;
    QTest::newRow("Command2") << "Command2" << QRect(224, 8, 49, 19) << "Поиск" << false;
    QTest::newRow("Label1") << "Label1" << QRect(0, 40, 457, 17) << "" << true;
    QTest::newRow("Label2") << "Label2" << QRect(0, 64, 457, 17) << "" << true;
    QTest::newRow("Text2") << "Text2" << QRect(0, 88, 457, 249) << "" << true;
    // Label3 starts one pixel left of the window's edge; its "*" means only a fixed part of the
    // caption is checked.
    QTest::newRow("Label3") << "Label3" << QRect(-1, 340, 441, 14) << "*" << true;
}

void TestFrmHlp::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, fieldFont);

    frmHlp window;
    // Found by object name, so every control must carry the name used here.
    auto *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);

    QString shown;
    // Each control kind keeps its caption in a different property; any other kind leaves shown
    // empty.
    if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        shown = edit->text();
    } else if (auto *button = qobject_cast<QPushButton *>(control)) {
        shown = button->text();
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        shown = label->text();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        shown = plain->toPlainText();
    }
    if (text == QLatin1String("*")) {
        QVERIFY(shown.contains(QStringLiteral("2026")));
    } else {
        QCOMPARE(shown, text);
    }
    // Only the field controls are checked for the 8.25-point Verdana font; the buttons keep
    // whatever font they get.
    if (fieldFont) {
        QCOMPARE(control->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(control->font().pointSizeF(), 8.25);
        QCOMPARE(control->font().weight(), QFont::Normal);
        QVERIFY(!control->font().italic());
    }
}

void TestFrmHlp::windowDefinition()
{
    frmHlp window;
    QCOMPARE(window.objectName(), QStringLiteral("frmHlp"));
    QCOMPARE(window.size(), QSize(460, 353));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(window.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window.findChildren<QMenuBar *>().isEmpty());
    QVERIFY(!window.List1->isVisibleTo(&window));
    QVERIFY(qobject_cast<QPushButton *>(window.Command2)->isDefault());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centred on the screen's available area, allowing 2 pixels for rounding.
    QVERIFY((window.geometry().center() - screen.center()).manhattanLength() <= 2);

    QCOMPARE(window.Timer1->objectName(), QStringLiteral("Timer1"));
    QCOMPARE(window.Timer1->interval(), 1000);
    QVERIFY(!window.Timer1->isActive());
    // Timer1 is a tagged timer whose tag starts empty.
    QCOMPARE(window.Timer1->tag(), QString());
}

void TestFrmHlp::tabOrderAndFocus_data()
{
    QTest::addColumn<bool>("article");
    QTest::addColumn<QStringList>("order");
    // Captions with no text are skipped by Tab, and once an article fills them they become stops;
    // the last entry repeats Text1 to show that the chain wraps around.
    QTest::newRow("empty article lines are no stops")
        << false << QStringList{"Text1", "List1", "Command1", "Command2", "Text2", "Text1"};
    QTest::newRow("filled article lines are stops")
        << true << QStringList{"Text1", "List1", "Command1", "Command2", "Label1", "Label2", "Text2", "Text1"};
}

void TestFrmHlp::tabOrderAndFocus()
{
    QFETCH(bool, article);
    QFETCH(QStringList, order);
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <TABLE> — таблица", "##:BORDER", "текст", "-\\*"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.Command1_Click(); // the list takes part in the tab chain only when shown
    // Focus may land on Text1 only after the call returns, so this polls.
    QTRY_COMPARE(QApplication::focusWidget(), window.Text1);
    if (article) {
        window.ShowArticle(QStringLiteral("table"));
        QVERIFY(!window.Label2->text().isEmpty());
    }
    const QString text = window.Text2->toPlainText();

    // Real Tab presses, Text2 included: it moves on instead of typing a tab.
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Starts at 1 because the first entry is where focus already is.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(visited, order);
    // An unchanged text shows that Tab moved focus instead of typing into Text2.
    QCOMPARE(window.Text2->toPlainText(), text);
    QCOMPARE(window.Label3->focusPolicy(), Qt::NoFocus);
}

void TestFrmHlp::menus()
{
    frmHlp window;
    auto items = [](QMenu *menu) {
        QStringList result;
        for (QAction *action : menu->actions()) {
            // Lists each action as objectName=text, with "-" for separators, so order and captions
            // are checked in one comparison.
            result.append(action->objectName() + u'=' + (action->isSeparator() ? QStringLiteral("-") : action->text()));
        }
        return result;
    };
    QCOMPARE(window.mnux->title(), QStringLiteral("mnux"));
    QCOMPARE(items(window.mnux), (QStringList{"mnuSpr=Справочник", "mnuOpt=Настройки...", "mnuAbout=О программе...",
                                              "m1=-", "mnuQuit=Выход"}));
    QCOMPARE(window.mnu2->title(), QStringLiteral("mnu2"));
    QCOMPARE(items(window.mnu2), (QStringList{"m2=-", "ms0=Сортировать по алфавиту", "ms1=В обратном порядке", "m3=-",
                                              "ms3=Совпадают с...", "ms4=Поиск в тексте..."}));
    for (QMenu *menu : {window.mnux, window.mnu2}) {
        for (QAction *action : menu->actions()) {
            // No entry in either menu has a shortcut or a check mark, and none is disabled.
            QVERIFY(action->shortcut().isEmpty());
            QVERIFY(!action->isCheckable());
            QVERIFY(action->isEnabled());
        }
    }
}

void TestFrmHlp::startUpListsNamesInOrder()
{
    test::WorkingDirectory here;
    // The line before the first record and the ">>:" and ">>: <" lines without a name add nothing,
    // while duplicate names stay.
    QVERIFY(here.writeTags({"вступление", ">>: <UL>", "-\\*", ">>: <TABLE> — таблица", "##:BORDER", "текст", "-\\*",
                            ">>: <a>", "-\\*", ">>: <A>", "-\\*", ">>: <TABLE>", "-\\*", ">>:", ">>: <"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    // Sorted by character code, so the capitals come before "a", and TABLE appears twice.
    QCOMPARE(window.listItems(), (QStringList{"A", "TABLE", "TABLE", "UL", "a"}));
    QCOMPARE(window.List1->model()->rowCount(), 5);
}

void TestFrmHlp::startUpWithoutRecords()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({"ни одной записи"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    // A file with no record gives an empty list, and loading still reports no error.
    QVERIFY(window.listItems().isEmpty());
}

void TestFrmHlp::expandTwiceRestoresGeometry()
{
    frmHlp window;
    window.move(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint position = window.pos();
    const QSize size = window.size();

    window.Command1_Click();
    QCOMPARE(window.Command1->text(), QStringLiteral("<<"));
    // The width grows by 138 pixels, from 460 to 598, and the window moves 69 pixels left, half of
    // that, so its centre stays where it was.
    QCOMPARE(window.pos(), position - QPoint(69, 0));
    QCOMPARE(window.width(), 598); // 9060 twips outer, less the 45-twip frame on each side
    QVERIFY(window.List1->isVisible());
    QVERIFY(window.rect().contains(window.List1->geometry()));

    window.Command1_Click();
    QCOMPARE(window.Command1->text(), QStringLiteral(">>"));
    QCOMPARE(window.pos(), position);
    QCOMPARE(window.size(), size);
    QVERIFY(!window.List1->isVisible());

    // Any caption other than ">>" collapses.
    window.Command1->setText(QStringLiteral("?"));
    window.Command1_Click();
    QCOMPARE(window.Command1->text(), QStringLiteral(">>"));
    // Collapsing from the unchanged position still moves the window 69 pixels right, so a collapse
    // without an expand before it shifts the window.
    QCOMPARE(window.pos(), position + QPoint(69, 0));
}

void TestFrmHlp::escapeHidesWhateverHasFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // Neither the focused control nor the modifier held matters to Escape.
    QTest::newRow("Text1") << "Text1" << Qt::KeyboardModifiers();
    QTest::newRow("Text2 with Shift") << "Text2" << Qt::KeyboardModifiers(Qt::ShiftModifier);
    QTest::newRow("List1 with Ctrl") << "List1" << Qt::KeyboardModifiers(Qt::ControlModifier);
    QTest::newRow("Command2 with Alt") << "Command2" << Qt::KeyboardModifiers(Qt::AltModifier);
}

void TestFrmHlp::escapeHidesWhateverHasFocus()
{
    QFETCH(QString, focus);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    frmHlp window;
    // Expanded so that List1 is shown and can take focus.
    window.Command1_Click();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *target = window.findChild<QWidget *>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape, modifiers);
    // Hidden to the tray; minimised where there is no notification area to come back from.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QVERIFY(!window.isVisible());
    } else {
        QVERIFY(window.isMinimized());
    }
}

QTEST_MAIN(TestFrmHlp)
#include "tst_frmhlp.moc"
