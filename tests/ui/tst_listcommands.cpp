/*
 * Qt Test cases that drive the list of the frmHlp window (List1), its menu mnu2 and the list
 * commands ms0, ms1, ms3 and ms4 on the shown window, checking the items, the selection and the
 * focus afterwards. openWindow fills the list through its QStringListModel, widens the window so
 * the list is in view and waits until it is active. Commands that ask for input run the box's
 * modal loop and return only once it is closed, so a test arms whenModalBox or answerInputBox
 * before it triggers the command. The polling timer then answers the box from inside that nested
 * loop. init writes a tags file before each test, and cleanup closes any popup a test left open.
 */
#include "app/frmhlp.h"
#include "support/fixture.h"
#include "ui/taggedtimer.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quimbly;

namespace {

// What a modal box showed before the test answered it.
struct BoxSeen
{
    // Stays false when no box came before the deadline, so a test can tell a missing box from one
    // with empty texts.
    bool shown = false;
    QString title;
    QString prompt;
    QString value;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Waits for the next modal box, notes what it shows and lets answer close it. A box that does not
// come within a few seconds is given up, so that a stale wait never answers a later box.
void whenModalBox(BoxSeen &seen, std::function<void(QWidget *)> answer)
{
    // Both objects live on the heap because the function returns before any box exists; the
    // timeout slot frees them once it stops.
    auto *timer = new QTimer;
    auto *deadline = new QElapsedTimer;
    deadline->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, &seen, answer] {
        QWidget *box = QApplication::activeModalWidget();
        // Keeps polling every 10 ms while no modal widget is up and fewer than 5000 ms have
        // passed.
        if (!box && deadline->elapsed() < 5000) {
            return;
        }
        // Reached either with a box or at the deadline. The timer is released with deleteLater
        // because this code runs inside that timer's own timeout signal.
        timer->stop();
        timer->deleteLater();
        delete deadline;
        // At the deadline nothing is recorded and answer is not called, so seen.shown stays false.
        if (!box) {
            return;
        }
        seen.shown = true;
        seen.title = box->windowTitle();
        // An input box yields its label and its prefilled text. A message box yields its text and
        // icon, which is how the error box's Critical icon is checked.
        if (auto *input = qobject_cast<QInputDialog *>(box)) {
            seen.prompt = input->labelText();
            seen.value = input->textValue();
        } else if (auto *message = qobject_cast<QMessageBox *>(box)) {
            seen.prompt = message->text();
            seen.icon = message->icon();
        }
        answer(box);
    });
    timer->start();
}

// Types the answer into the next input box and presses "ОК"; a null answer presses "Отмена".
void answerInputBox(BoxSeen &seen, const QString &answer)
{
    whenModalBox(seen, [answer](QWidget *box) {
        auto *input = qobject_cast<QInputDialog *>(box);
        // QVERIFY inside the lambda only returns from the lambda; the failure is still recorded
        // for the running test.
        QVERIFY(input);
        // A null QString and an empty one are told apart here. QString() cancels, while "" accepts
        // an empty answer; maskFilterLeavesListAlone uses both.
        if (answer.isNull()) {
            input->reject();
        } else {
            input->setTextValue(answer);
            input->accept();
        }
    });
}

// Gives the current row only while that row is also selected; otherwise -1. A current index left
// without a selection therefore counts as no selection.
qsizetype selectedRow(const frmHlp &window)
{
    const QModelIndex current = window.List1->currentIndex();
    return current.isValid() && window.List1->selectionModel()->isSelected(current) ? current.row() : -1;
}

// A negative selected leaves no current index. A valid one is made current, and the view's default
// selection also selects it.
void setItems(frmHlp &window, const QStringList &items, int selected)
{
    auto *model = qobject_cast<QStringListModel *>(window.List1->model());
    QVERIFY(model);
    model->setStringList(items);
    if (selected >= 0) {
        window.List1->setCurrentIndex(model->index(selected));
    }
}

// The window shown and widened, so that the list is in view, with the focus in the list.
std::unique_ptr<frmHlp> openWindow(const QStringList &items, int selected = -1, bool widened = true)
{
    // Returns nullptr when the window never becomes active, which every caller checks with
    // QVERIFY.
    auto window = std::make_unique<frmHlp>();
    setItems(*window, items, selected);
    // Near the top left corner of the screen the list's menu has room to open where it is asked to.
    window->move(10, 10);
    // Command1_Click widens the window. sortWhileNarrow opens it without this and expects the list
    // hidden and Command1 still showing ">>".
    if (widened) {
        window->Command1_Click();
    }
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        return nullptr;
    }
    if (widened) {
        // The focus goes to the list only when it can be seen; otherwise the window's own focus
        // choice stands.
        window->List1->setFocus();
    }
    return window;
}

// Builds the press and release by hand so that a native scan code travels with the key. The jump
// rows need this because they expect keys to be told apart by their scan code as well as by key
// and text.
void sendKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text, quint32 scanCode,
             quint32 virtualKey)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, scanCode, virtualKey, 0, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, scanCode, virtualKey, 0, text);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Each slot opens its own window and checks the list, its selection and where the focus lies after
// one command.
class TestListCommands : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuOnButtonPress_data();
    void menuOnButtonPress();
    void menuOnApplicationsKey();
    void menuItemRunsItsCommand();
    void jump_data();
    void jump();

    void sort_data();
    void sort();
    void sortWhileNarrow();

    void maskFilter_data();
    void maskFilter();
    void maskFilterLeavesListAlone_data();
    void maskFilterLeavesListAlone();

    void textSearch_data();
    void textSearch();
    void textSearchWithoutFile();

    void focusStaysOnTheList_data();
    void focusStaysOnTheList();

private:
    // Selecting an item looks its article up: a reference file must be there to read.
    test::WorkingDirectory m_here;
};

void TestListCommands::init()
{
    // Gives every test its own runtime folder. The tags file holds one article for <A> containing
    // "ссылка", which the text search in focusStaysOnTheList finds.
    quimbly::test::usePrivateRuntimeFolder();
    QVERIFY(m_here.writeTags({">>: <A>", "##:HREF", "ссылка", "-\\*"}));
}

void TestListCommands::cleanup()
{
    // Menu tests leave mnu2 open; closing it keeps the next test from starting with a popup that
    // takes its keys.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

void TestListCommands::menuOnButtonPress_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("selected"); // afterwards; the press is on the second item
    // The press lands on the second item. A right press opens the menu and leaves the selection on
    // the first item, while left and middle presses select the pressed item and open nothing.
    QTest::newRow("right") << Qt::RightButton << true << 0;
    QTest::newRow("left") << Qt::LeftButton << false << 1;
    QTest::newRow("middle") << Qt::MiddleButton << false << 1;
}

void TestListCommands::menuOnButtonPress()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opens);
    QFETCH(int, selected);
    const auto window = openWindow({"A", "B", "C"}, 0);
    QVERIFY(window);

    // Only the press: the menu is open before the button comes up.
    const QPoint at = window->List1->visualRect(window->List1->model()->index(1, 0)).center();
    // Only a press is sent, so the test shows that the menu opens on the press rather than on the
    // release.
    QTest::mousePress(window->List1->viewport(), button, Qt::NoModifier, at);
    QCOMPARE(selectedRow(*window), selected);
    if (!opens) {
        QVERIFY(!QApplication::activePopupWidget());
        return;
    }
    QTRY_COMPARE(QApplication::activePopupWidget(), window->mnu2);
    // The menu's top left corner must be the pressed point in global coordinates.
    QCOMPARE(window->mnu2->pos(), window->List1->viewport()->mapToGlobal(at));
}

void TestListCommands::menuOnApplicationsKey()
{
    // The selected item is the first one, at the top of the list; the menu still opens at the
    // pointer, far below it.
    const auto window = openWindow({"A", "B", "C"}, 0);
    QVERIFY(window);
    const QPoint pointer = window->List1->mapToGlobal(QPoint(40, 300));
    // On a platform that cannot move the pointer, the compare fails the test before the menu's
    // position could be misjudged.
    QCursor::setPos(pointer);
    QCOMPARE(QCursor::pos(), pointer);

    // With the pointer far below the selected item, the test tells "at the pointer" apart from "at
    // the item".
    QTest::keyClick(window->List1, Qt::Key_Menu);
    QTRY_COMPARE(QApplication::activePopupWidget(), window->mnu2);
    QCOMPARE(window->mnu2->pos(), pointer);
    // Opening the menu from the keyboard leaves the selection where it was.
    QCOMPARE(selectedRow(*window), 0);
}

void TestListCommands::menuItemRunsItsCommand()
{
    const auto window = openWindow({"A", "C", "", "B"});
    QVERIFY(window);
    QTest::mousePress(window->List1->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTRY_COMPARE(QApplication::activePopupWidget(), window->mnu2);
    // The first line is a separator: Down lands on the ascending sort, once more on the descending.
    QTest::keyClick(window->mnu2, Qt::Key_Down);
    QTest::keyClick(window->mnu2, Qt::Key_Down);
    QTest::keyClick(window->mnu2, Qt::Key_Return);
    // The descending sort also drops the empty item, so three names remain.
    QTRY_COMPARE(window->listItems(), (QStringList{"C", "B", "A"}));
}

void TestListCommands::jump_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<int>("expected"); // the selected row afterwards, -1 for none

    // Rows are checked against this list. From A at row 0, B goes down to BODY at row 1. From
    // CAPTION at row 3, B wraps to BODY at row 1 and skips the lower-case "b" at row 4.
    const QStringList list{"A", "BODY", "BR", "CAPTION", "b", "1A", ".X", "-"};
    const Qt::KeyboardModifiers none;
    // The view's own type-ahead search would move on from BR to the next b or B here.
    QTest::newRow("pressing the selected item's letter keeps it")
        << list << 2 << int(Qt::Key_B) << none << "b" << 56u << 2;
    QTest::newRow("next name below") << list << 0 << int(Qt::Key_B) << none << "b" << 56u << 1;
    QTest::newRow("wraps to the top") << list << 3 << int(Qt::Key_B) << none << "b" << 56u << 1;
    // With no selection the search starts at the top, so C reaches CAPTION at row 3.
    QTest::newRow("no selection: first from the top") << list << -1 << int(Qt::Key_C) << none << "c" << 54u << 3;
    QTest::newRow("Shift") << list << -1 << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "C" << 54u
                           << 3;
    // Shift and Ctrl change the text but not the key, and all three rows reach the same item.
    QTest::newRow("Ctrl") << list << -1 << int(Qt::Key_C) << Qt::KeyboardModifiers(Qt::ControlModifier) << "\x03" << 54u
                          << 3;
    QTest::newRow("lower-case names are not reached")
        << QStringList{"b", "c"} << -1 << int(Qt::Key_B) << none << "b" << 56u << -1;
    QTest::newRow("no fitting name: selection stays") << list << 1 << int(Qt::Key_Z) << none << "z" << 52u << 1;
    // Main digit 1 reaches "1A" at row 5. The same key with the keypad modifier leaves the
    // selection at row 0.
    QTest::newRow("main digit") << list << 0 << int(Qt::Key_1) << none << "1" << 10u << 5;
    QTest::newRow("keypad digit does not jump")
        << list << 0 << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "1" << 87u << 0;
    // Delete and Insert carry no text; the rows expect them to reach ".X" at row 6 and "-" at row
    // 7.
    QTest::newRow("Delete finds a full stop") << list << 0 << int(Qt::Key_Delete) << none << "" << 119u << 6;
    QTest::newRow("Insert finds a hyphen") << list << 0 << int(Qt::Key_Insert) << none << "" << 118u << 7;
    // The scan code is the one the empty-list row sends with Key_A. The Cyrillic key is therefore
    // judged by its position and reaches "A".
    QTest::newRow("Russian layout: ф on the A key") << list << 3 << 0x424 << none << "ф" << 38u << 0;
    QTest::newRow("Russian layout: Ж is no letter key")
        << QStringList{"A", "Ж"} << -1 << 0x416 << none << "ж" << 47u << -1;
    // An empty list leaves nothing selected.
    QTest::newRow("empty list") << QStringList{} << -1 << int(Qt::Key_A) << none << "a" << 38u << -1;
}

void TestListCommands::jump()
{
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(quint32, scanCode);
    QFETCH(int, expected);
    const auto window = openWindow(items, selected);
    QVERIFY(window);

    // A virtual key of 0 is sent, so only the key code, text and scan code can decide the jump.
    sendKey(window->List1, key, modifiers, text, scanCode, 0);
    QCOMPARE(selectedRow(*window), expected);
    // A key press never changes the items themselves.
    QCOMPARE(window->listItems(), items);
}

void TestListCommands::sort_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("sorted");
    QTest::addColumn<int>("selectedAfter");

    // The empty string is a separator and is dropped by every sort. Upper-case names come before
    // lower-case ones, and duplicates are kept.
    const QStringList list{"TR", "", "A", "a", "TABLE", "A"};
    // Equal names keep their order. Ascending, the later A (row 5) becomes the later copy (row 1).
    // Descending, the earlier A (row 2) becomes the earlier copy (row 3).
    QTest::newRow("ascending: the selected copy of A follows")
        << "ms0" << list << 5 << QStringList{"A", "A", "TABLE", "TR", "a"} << 1;
    QTest::newRow("descending: the selected copy of A follows")
        << "ms1" << list << 2 << QStringList{"a", "TR", "TABLE", "A", "A"} << 3;
    QTest::newRow("separator selected: none afterwards")
        << "ms0" << list << 1 << QStringList{"A", "A", "TABLE", "TR", "a"} << -1;
    QTest::newRow("nothing selected stays so")
        << "ms1" << list << -1 << QStringList{"a", "TR", "TABLE", "A", "A"} << -1;
    // A list holding only the separator sorts to an empty list with nothing selected.
    QTest::newRow("only the separator") << "ms0" << QStringList{""} << 0 << QStringList{} << -1;
}

void TestListCommands::sort()
{
    QFETCH(QString, command);
    QFETCH(QStringList, items);
    QFETCH(int, selected);
    QFETCH(QStringList, sorted);
    QFETCH(int, selectedAfter);
    const auto window = openWindow(items, selected);
    QVERIFY(window);
    // The query is typed with the focus in Text1 to check that a sort neither changes the query
    // nor shows the article again.
    window->Text1->setFocus();
    window->Text1->setText(QStringLiteral("набранный запрос"));
    const QString article = window->Label1->text();

    window->findChild<QAction *>(command)->trigger();
    QCOMPARE(window->listItems(), sorted);
    QCOMPARE(selectedRow(*window), selectedAfter);
    // A sort shows no article anew and leaves the query as typed.
    QCOMPARE(window->Text1->text(), QStringLiteral("набранный запрос"));
    QCOMPARE(window->Label1->text(), article);
    QVERIFY(window->List1->isVisible());
    // QTRY_COMPARE waits because the focus can move to the list after the command returns.
    QTRY_COMPARE(QApplication::focusWidget(), window->List1);
    if (selectedAfter < 0) {
        // Taking the focus did not make the first item current either (which would show it).
        QVERIFY(!window->List1->currentIndex().isValid());
    }
}

void TestListCommands::sortWhileNarrow()
{
    // The list is in view only in the widened window; a sort does not bring it into view.
    const auto window = openWindow({"B", "", "A"}, -1, false);
    QVERIFY(window);
    const QRect geometry = window->geometry();
    window->Text1->setFocus();

    // The result here is the ascending order with the separator dropped.
    window->SortList(1);
    QCOMPARE(window->listItems(), (QStringList{"A", "B"}));
    QVERIFY(!window->List1->isVisible());
    // The same geometry and the ">>" caption show that the window was not widened.
    QCOMPARE(window->geometry(), geometry);
    QCOMPARE(window->Command1->text(), QStringLiteral(">>"));
    QCOMPARE(QApplication::focusWidget(), window->Text1);
}

void TestListCommands::maskFilter_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("result");

    // Matching names move to the top in their old order. A new separator follows them, then the
    // rest in their old order, with the old separator gone.
    const QStringList list{"A", "TABLE", "", "TBODY", "B", "tt"};
    // Case is ignored: "t" takes TABLE, TBODY and tt.
    QTest::newRow("matches on top") << list << "t" << QStringList{"TABLE", "TBODY", "tt", "", "A", "B"};
    // With a leading "<", only TABLE matches "ta".
    QTest::newRow("tag opening") << list << "<ta" << QStringList{"TABLE", "", "A", "TBODY", "B", "tt"};
    // With no match, the separator leads and row 0, which every row expects selected, is the
    // separator.
    QTest::newRow("no match: the separator is selected")
        << list << "Z" << QStringList{"", "A", "TABLE", "TBODY", "B", "tt"};
    // When every name matches, the separator ends the list.
    QTest::newRow("all match") << QStringList{"TD", "TR"} << "T" << QStringList{"TD", "TR", ""};
}

void TestListCommands::maskFilter()
{
    QFETCH(QStringList, items);
    QFETCH(QString, answer);
    QFETCH(QStringList, result);
    // Row 4 is selected first so that the move to row 0 afterwards can be seen.
    const auto window = openWindow(items, 4);
    QVERIFY(window);

    BoxSeen box;
    answerInputBox(box, answer);
    window->ms3->trigger();
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Поиск"));
    QCOMPARE(box.prompt, QStringLiteral("Введите маску для совпадения\nЭто может занять некоторое время"));
    // The input box opens without a prefilled mask.
    QCOMPARE(box.value, QString());

    QCOMPARE(window->listItems(), result);
    QCOMPARE(selectedRow(*window), 0);
    QVERIFY(window->List1->isVisible());
    // The window is not active again yet after the box; the list is where its focus goes.
    QCOMPARE(window->focusWidget(), window->List1);
}

void TestListCommands::maskFilterLeavesListAlone_data()
{
    QTest::addColumn<QString>("answer");
    // The null QString makes answerInputBox press Cancel; the empty answer is accepted with OK.
    QTest::newRow("cancel") << QString();
    QTest::newRow("empty") << "";
    QTest::newRow("lone bracket") << "<";
}

void TestListCommands::maskFilterLeavesListAlone()
{
    QFETCH(QString, answer);
    const QStringList items{"B", "", "A"};
    const auto window = openWindow(items, 2);
    QVERIFY(window);

    BoxSeen box;
    answerInputBox(box, answer);
    // The slot is called directly rather than through the action, and the outcome is the same: an
    // unusable answer leaves the items and the selection at row 2.
    window->ms3_Click();
    QVERIFY(box.shown);
    QCOMPARE(window->listItems(), items);
    QCOMPARE(selectedRow(*window), 2);
    QVERIFY(window->List1->isVisible());
}

void TestListCommands::textSearch_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("result");

    // Found names move to the top, followed by a new separator and then the rest in their old
    // order.
    const QStringList unchanged{"B", "", "a", "A", "TD"};
    QTest::newRow("found names on top") << ""
                                        << "ячейка" << QStringList{"TD", "", "B", "a", "A"};
    // Timer1's tag acts as the switch. An empty tag makes case count, so upper-case "ЯЧЕЙКА" finds
    // nothing and the list is only reordered with the separator first; a tag of "1" ignores case.
    QTest::newRow("switch off: case counts") << ""
                                             << "ЯЧЕЙКА" << QStringList{"", "B", "a", "A", "TD"};
    QTest::newRow("switch on: case ignored") << "1"
                                             << "ЯЧЕЙКА" << QStringList{"TD", "", "B", "a", "A"};
    // The article stored under <a> brings up the list's upper-case "A", not its lower-case "a".
    QTest::newRow("lower-case name in the list") << ""
                                                 << "ссылка" << QStringList{"A", "", "B", "a", "TD"};
    QTest::newRow("cancel") << "" << QString() << unchanged;
    // Answers that are the file's own markers are refused, and the list and selection stay as they
    // were.
    QTest::newRow("record marker") << ""
                                   << ">>:" << unchanged;
    QTest::newRow("attributes marker") << ""
                                       << "##:" << unchanged;
    QTest::newRow("terminator") << ""
                                << "-\\*" << unchanged;
}

void TestListCommands::textSearch()
{
    QFETCH(QString, tag);
    QFETCH(QString, answer);
    QFETCH(QStringList, result);
    // A second WorkingDirectory local to this test holds the tags the search runs over, with one
    // article for <a> and one for <TD>.
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <a> ссылка", "-\\*", ">>: <TD> ячейка", "-\\*"}));
    const QStringList items{"B", "", "a", "A", "TD"};
    const auto window = openWindow(items, 3);
    QVERIFY(window);
    window->Timer1->setTag(tag);

    BoxSeen box;
    answerInputBox(box, answer);
    window->ms4->trigger();
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Поиск текста"));
    QCOMPARE(box.prompt, QStringLiteral("Введите текст для поиска"));
    QCOMPARE(box.value, QString());

    QCOMPARE(window->listItems(), result);
    // An unchanged list keeps its selection at row 3; a reordered one selects row 0.
    QCOMPARE(selectedRow(*window), result == items ? 3 : 0);
    QVERIFY(window->List1->isVisible());
}

void TestListCommands::textSearchWithoutFile()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <TD> ячейка", "-\\*"}));
    const QStringList items{"TD", "", "B"};
    const auto window = openWindow(items, 2);
    QVERIFY(window);
    // The file is removed only after the window is open, so the failure happens during the search
    // itself.
    QVERIFY(QFile::remove(here.filePath(QStringLiteral("tags.dat"))));

    BoxSeen question;
    BoxSeen error;
    answerInputBox(question, QStringLiteral("ячейка"));
    // The error box comes once the input box has gone.
    // The wait cursor of the search is gone while the box is up, and after it.
    bool busyUnderBox = true;
    // The zero timer starts the second watcher only once an event loop runs, which happens after
    // the first watcher is already polling for the input box.
    QTimer::singleShot(0, [&error, &busyUnderBox] {
        whenModalBox(error, [&busyUnderBox](QWidget *box) {
            // Records whether the search's wait cursor is still set while the error box is up.
            busyUnderBox = QGuiApplication::overrideCursor() != nullptr;
            qobject_cast<QMessageBox *>(box)->accept();
        });
    });
    window->ms4_Click();
    QVERIFY(question.shown);
    QTRY_VERIFY(error.shown);
    QVERIFY(!busyUnderBox);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(error.icon, QMessageBox::Critical);
    // The error text must name the missing file and say that the list was not changed.
    QVERIFY2(error.prompt.contains(QStringLiteral("tags.dat")), qPrintable(error.prompt));
    QVERIFY2(error.prompt.contains(QStringLiteral("список не изменён")), qPrintable(error.prompt));

    QCOMPARE(window->listItems(), items);
    QCOMPARE(selectedRow(*window), 2);
    QVERIFY(window->List1->isVisible());
}

void TestListCommands::focusStaysOnTheList_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer"); // to its input box, if it asks
    QTest::addColumn<int>("current");
    // Starting from TABLE at row 1: ascending gives A, B, TABLE, so TABLE is row 2; descending
    // puts TABLE first; the mask "T" and the article for <A> that contains "ссылка" both bring
    // their match to row 0; a cancelled mask keeps row 1.
    QTest::newRow("ascending") << "ms0" << QString() << 2;
    QTest::newRow("descending") << "ms1" << QString() << 0;
    QTest::newRow("mask") << "ms3"
                          << "T" << 0;
    QTest::newRow("mask cancelled") << "ms3" << QString() << 1;
    QTest::newRow("text search") << "ms4"
                                 << "ссылка" << 0;
}

void TestListCommands::focusStaysOnTheList()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(int, current);
    const auto window = openWindow({"B", "TABLE", "A"}, 1);
    QVERIFY(window);
    QTRY_COMPARE(QApplication::focusWidget(), window->List1);

    // Every control of the main window that takes the focus meanwhile; an input box may take it.
    QList<QWidget *> focused;
    // The test object is the connection's context, and the connection is dropped at the end of the
    // test before `focused` goes out of scope.
    const auto connection = connect(qApp, &QApplication::focusChanged, this, [&](QWidget *, QWidget *now) {
        if (now && now->window() == window.get()) {
            focused.append(now);
        }
    });
    BoxSeen box;
    // Only the mask and the text search ask for input; the sorts show no box.
    if (command == QLatin1String("ms3") || command == QLatin1String("ms4")) {
        answerInputBox(box, answer);
    }
    window->findChild<QAction *>(command)->trigger();
    // After an input box the window need not be active again yet; the list is where its focus goes.
    QCOMPARE(window->focusWidget(), window->List1);
    disconnect(connection);

    // Any control other than the list that took the focus, even briefly, fails the test.
    for (QWidget *widget : std::as_const(focused)) {
        QCOMPARE(widget, window->List1);
    }
    QCOMPARE(window->List1->currentIndex().row(), current);
}

QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
