/*
 * Tests the About window on its own and as the help window shows it at start-up and from its menu.
 * The standalone cases build frmAbout directly and check its size, flags, centring, accessibility
 * tree and stacking, then each label's layout, colours and font, and which inputs close it. The
 * start-up cases write a tags file into a test working directory and run test::loadWindow with a
 * callback that inspects the About window while it is up. They check that the list is read behind
 * it, and that a failed read ends start-up only after it has gone. The menu case checks that it is
 * shown without being modal and that only one instance exists at a time.
 */
#include "app/frmhlp.h"
#include "data/tagsfile.h"
#include "dialogs/clickablelabel.h"
#include "dialogs/frmabout.h"
#include "support/fixture.h"
#include "support/startup.h"
#include "tray/trayicon.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

using namespace quimbly;

// Qt Test runs each private slot as a case, calling init before every one and running each case
// once per row of its _data slot.
class TestFrmAbout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void window();
    void controls_data();
    void controls();
    void escapeAndEnterDoNothing_data();
    void escapeAndEnterDoNothing();
    void closeLink_data();
    void closeLink();
    void startUpWaitsForIt_data();
    void startUpWaitsForIt();
    void listBuiltBehindIt_data();
    void listBuiltBehindIt();
    void readFailingBehindItEndsStartUp();
    void singleWindowFromTheMenu();
};

namespace {

// Panel is the expected background of the panel label and of every label drawn on it; Link is the
// text colour of the two link-coloured labels.
const QColor Panel(192, 192, 192);
const QColor Link(0, 0, 255);

} // namespace

void TestFrmAbout::init()
{
    // Runs before every case, so runtime files written by one case cannot reach the next.
    quimbly::test::usePrivateRuntimeFolder();
}

void TestFrmAbout::window()
{
    frmAbout about;
    QCOMPARE(about.objectName(), QStringLiteral("frmAbout"));
    QCOMPARE(about.windowTitle(), QStringLiteral("About QUIMBLY 1.02, build 3"));
    QCOMPARE(about.size(), QSize(315, 228));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(about.windowFlags().testFlag(Qt::Tool));
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A tolerance of one pixel allows for rounding when an odd width or height is halved to centre
    // the window.
    QVERIFY(qAbs(about.geometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(about.geometry().center().y() - screen.center().y()) <= 1);

    // Line1 is the one-pixel horizontal rule under the address row.
    QCOMPARE(about.Line1->geometry(), QRect(0, 32, 312, 1));
    QCOMPARE(about.Line1->frameShape(), QFrame::HLine);
    // Labels never take the focus, but for the link, which Tab reaches.
    for (QLabel *label : about.findChildren<QLabel *>()) {
        QCOMPARE(label->focusPolicy(), label == about.Label11 ? Qt::TabFocus : Qt::NoFocus);
    }
    // Assistive technology meets the texts and the link, not the panel behind them or the rule.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&about);
    QVERIFY(window);
    QCOMPARE(window->role(), QAccessible::Dialog);
    QStringList exposed;
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        QVERIFY(child);
        // Each child must report its own index and the dialog as its parent, so navigation agrees
        // in both directions.
        QCOMPARE(window->indexOfChild(child), i);
        QCOMPARE(child->parent()->object(), &about);
        exposed.append(child->object()->objectName());
    }
    // Label3, the panel, is missing from this list, and Label12 comes before Label11, following
    // the order in which the labels are reached.
    QCOMPARE(exposed, (QStringList{"Label1", "Label2", "Label4", "Label5", "Label6", "Label7", "Label8", "Label9",
                                   "Label10", "Label12", "Label11"}));
    // The panel lies behind the labels drawn on it.
    const QObjectList &children = about.children();
    // Among sibling widgets, those earlier in children() are painted underneath, so the panel must
    // come before the labels that sit on it.
    QVERIFY(children.indexOf(about.Label3) < children.indexOf(about.Label4));
    QVERIFY(children.indexOf(about.Label3) < children.indexOf(about.Label11));
}

void TestFrmAbout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background"); // invalid: the window's own
    QTest::addColumn<QColor>("foreground"); // invalid: the window's own
    QTest::addColumn<qreal>("points");      // 0: the window's font
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("centred");

    // A default-constructed QColor is invalid and marks a colour that the row leaves unset.
    const QColor own;
    // Geometry at 15 twips per pixel.
    QTest::newRow("Label1") << "Label1" << QRect(8, 8, 49, 17) << "Адрес" << own << own << 0.0 << false << false;
    QTest::newRow("Label2") << "Label2" << QRect(64, 8, 241, 18) << "quimbly/about" << QColor(Qt::white) << own << 0.0
                            << false << false;
    // Label3 is the empty panel; it spans y 40 to 225, which is the whole area below the rule.
    QTest::newRow("Label3") << "Label3" << QRect(0, 40, 313, 185) << "" << Panel << own << 0.0 << false << false;
    QTest::newRow("Label4") << "Label4" << QRect(8, 48, 297, 25) << "Команда «Квимбли»" << Panel << own << 13.5 << false
                            << true;
    QTest::newRow("Label5") << "Label5" << QRect(24, 88, 97, 17) << "Код программы" << Panel << own << 8.25 << false
                            << false;
    QTest::newRow("Label6") << "Label6" << QRect(128, 88, 177, 17) << "Команда «Квимбли»" << Panel << own << 8.25
                            << false << false;
    QTest::newRow("Label7") << "Label7" << QRect(24, 112, 97, 17) << "Справочник" << Panel << own << 8.25 << false
                            << false;
    QTest::newRow("Label8") << "Label8" << QRect(128, 112, 161, 17) << "Команда «Квимбли»" << Panel << own << 8.25
                            << false << false;
    QTest::newRow("Label9") << "Label9" << QRect(24, 136, 97, 17) << "Под редакцией" << Panel << own << 8.25 << false
                            << false;
    QTest::newRow("Label10") << "Label10" << QRect(128, 136, 161, 17) << "Команда «Квимбли»" << Panel << own << 8.25
                             << false << false;
    // Link-coloured but not underlined, unlike Label11, the only underlined label and the one that
    // closes the window.
    QTest::newRow("Label12") << "Label12" << QRect(8, 168, 297, 17) << "quimbly@example.org   www.example.org/quimbly"
                             << Panel << Link << 8.25 << false << true;
    QTest::newRow("Label11") << "Label11" << QRect(8, 207, 297, 17) << "Закрыть окно" << Panel << Link << 8.25 << true
                             << true;
}

void TestFrmAbout::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(qreal, points);
    QFETCH(bool, underline);
    QFETCH(bool, centred);

    frmAbout about;
    // The row name is looked up as an objectName; a name with no matching label fails here.
    auto *label = about.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->geometry(), geometry);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment().testFlag(Qt::AlignHCenter), centred);

    if (background.isValid()) {
        // A background colour only shows when autoFillBackground is on; without it the label shows
        // whatever is behind it.
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), background);
    } else {
        QVERIFY(!label->autoFillBackground());
    }
    if (foreground.isValid()) {
        QCOMPARE(label->palette().color(QPalette::WindowText), foreground);
    } else {
        // With no colour of its own, the label must inherit the window's text colour.
        QCOMPARE(label->palette().color(QPalette::WindowText), about.palette().color(QPalette::WindowText));
    }

    const QFont font = label->font();
    if (points == 0.0) {
        // Rows with 0 points keep the window's font unchanged.
        QCOMPARE(font, about.font());
    } else {
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(font.weight(), QFont::Bold);
        QCOMPARE(font.underline(), underline);
        // Only a fallback font too wide for the label is made smaller, so that nothing is cut off.
        QFont designed = font;
        designed.setPointSizeF(points);
        // For example, Label4 is designed at 13.5 pt; if the substitute font at that size measures
        // wider than the label's contents, a smaller size passes, but a larger one never does.
        QVERIFY(font.pointSizeF() == points ||
                (font.pointSizeF() < points &&
                 QFontMetricsF(designed).horizontalAdvance(text) > label->contentsRect().width()));
    }
    // Holds for every row, whatever font ends up in use.
    QVERIFY(QFontMetricsF(font).horizontalAdvance(text) <= label->contentsRect().width());
}

void TestFrmAbout::escapeAndEnterDoNothing_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Esc") << Qt::Key_Escape;
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("keypad Enter") << Qt::Key_Enter;
}

void TestFrmAbout::escapeAndEnterDoNothing()
{
    QFETCH(Qt::Key, key);
    frmAbout about;
    about.show();
    // Key events only reach the focus widget once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&about));
    // The window opens with the focus on itself, not on the link.
    QTRY_COMPARE(QApplication::focusWidget(), &about);
    QTest::keyClick(&about, key);
    // Visibility is the check that catches a close; the result value alone would not tell it
    // apart.
    QVERIFY(about.isVisible());
    QCOMPARE(about.result(), 0);
}

void TestFrmAbout::closeLink_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("left click") << "click";
    QTest::newRow("press action") << "accessible";
    QTest::newRow("Tab, Space") << "Space";
    QTest::newRow("Tab, Enter") << "Enter";
    QTest::newRow("Tab, keypad Enter") << "keypad Enter";
}

void TestFrmAbout::closeLink()
{
    QFETCH(QString, how);
    frmAbout *about = new frmAbout;
    about->setAttribute(Qt::WA_DeleteOnClose);
    // WA_DeleteOnClose deletes the window when it closes, and the QPointer becomes null when it is
    // destroyed, which is how every row detects the close.
    QPointer<frmAbout> alive(about);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));

    // Neither a right click nor a press that leaves the label closes the window.
    QTest::mouseClick(about->Label11, Qt::RightButton);
    QTest::mousePress(about->Label11, Qt::LeftButton);
    // Releasing at (-5, -5), outside the label, ends the press off the link.
    QTest::mouseRelease(about->Label11, Qt::LeftButton, {}, QPoint(-5, -5));
    QVERIFY(about->isVisible());

    if (how == u"click") {
        QTest::mouseClick(about->Label11, Qt::LeftButton);
    } else if (how != u"accessible") {
        QVERIFY(QTest::qWaitForWindowActive(about));
        QTRY_COMPARE(QApplication::focusWidget(), about);
        QTest::keyClick(about, Qt::Key_Tab);
        // A single Tab takes the focus from the window to Label11, the only label with TabFocus.
        QCOMPARE(QApplication::focusWidget(), about->Label11);
        // Keys other than these leave the link alone.
        QTest::keyClick(about->Label11, Qt::Key_A);
        QTest::keyClick(about->Label11, Qt::Key_Escape);
        QVERIFY(about->isVisible());
        // Maps the row's name to its key: Space, Return, or keypad Enter.
        const Qt::Key key = how == u"Space" ? Qt::Key_Space : how == u"Enter" ? Qt::Key_Return : Qt::Key_Enter;
        QTest::keyClick(about->Label11, key);
    } else {
        // What a screen reader sees and presses.
        QAccessibleInterface *link = QAccessible::queryAccessibleInterface(about->Label11);
        QVERIFY(link);
        QCOMPARE(link->role(), QAccessible::Link);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Закрыть окно"));
        QVERIFY(link->actionInterface());
        // Exactly one action is offered, and it is the press action.
        QCOMPARE(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // Deletion on close is carried out through the event loop, so the pointer is polled until it
    // clears.
    QTRY_VERIFY(alive.isNull());
}

void TestFrmAbout::startUpWaitsForIt_data()
{
    QTest::addColumn<QString>("closedBy");
    QTest::newRow("Закрыть окно") << "link";
    QTest::newRow("close box") << "closeBox";
}

void TestFrmAbout::startUpWaitsForIt()
{
    QFETCH(QString, closedBy);
    test::WorkingDirectory here;
    // A tags file with a single entry, so the finished list must hold just "P".
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;

    bool modal = false;
    bool mainHidden = false;
    bool iconUp = false;
    bool listBuilt = false;
    QString caption;
    // Observations go into flags and are checked after loadWindow returns, because a failing check
    // inside the callback only leaves the callback.
    const auto result = test::loadWindow(window, [&] {
        auto *about = window.findChild<frmAbout *>();
        QVERIFY(about && about->isVisible());
        modal = about->isModal() && QApplication::activeModalWidget() == about;
        caption = about->windowTitle();
        mainHidden = !window.isVisible();
        const auto *icon = window.cTray ? window.cTray->findChild<QSystemTrayIcon *>() : nullptr;
        iconUp = icon && icon->isVisible();
        // The list is read once the window has been painted, while it stays up.
        listBuilt = QTest::qWaitFor([&] { return window.listItems() == QStringList{"P"}; }) && about->isVisible();
        // A left click on the tray icon meanwhile does not bring the main window up early.
        window.cTray_OnIcon(2);
        // The main window must still be hidden after the tray icon call, not only before it.
        mainHidden = mainHidden && !window.isVisible();
        if (closedBy == u"link") {
            QTest::mouseClick(about->Label11, Qt::LeftButton);
        } else {
            about->close();
        }
    });

    // Start-up must finish without an exit code, unlike the failing read below, where Form_Load
    // returns 1.
    QCOMPARE(result, std::nullopt);
    QVERIFY(modal);
    QCOMPARE(caption, QStringLiteral("About QUIMBLY 1.02, build 3"));
    QVERIFY(mainHidden);
    QVERIFY(iconUp);
    QVERIFY(listBuilt);
    // The About window is removed after it closes, through the event loop, so its absence is
    // polled for.
    QTRY_VERIFY(!window.findChild<frmAbout *>());
}

void TestFrmAbout::listBuiltBehindIt_data()
{
    QTest::addColumn<bool>("waitForPaint");
    QTest::newRow("closed before it is painted") << false;
    QTest::newRow("closed once it is painted") << true;
}

void TestFrmAbout::listBuiltBehindIt()
{
    QFETCH(bool, waitForPaint);
    test::WorkingDirectory here;
    // The entries are out of order and only BR has text, so the checks below test sorting and the
    // article that was asked for.
    QVERIFY(here.writeTags({">>: <TT> — моноширинный", "-\\*", ">>: <BR> — перевод строки", "##:нет", "Текст.", "-\\*",
                            ">>: <B> — жирный", "-\\*", ">>: <!DOCTYPE html>", "-\\*"}));
    frmHlp window;
    // An article requested before loading must be the one selected and shown once the window comes
    // up.
    window.requestArticle(QStringLiteral("BR"));
    const auto result = test::loadWindow(window, [&] {
        auto *about = window.findChild<frmAbout *>();
        QVERIFY(about);
        // In the false row the callback returns at once, before the About window has been exposed.
        if (waitForPaint) {
            QVERIFY(QTest::qWaitForWindowExposed(about));
        }
    });

    // However early the About window went, the window comes up as complete as ever.
    QCOMPARE(result, std::nullopt);
    // "!" sorts before letters, and "B" comes before "BR" because it is a prefix of it.
    QCOMPARE(window.listItems(), (QStringList{"!DOCTYPE", "B", "BR", "TT"}));
    QCOMPARE(window.Text1->text(), QStringLiteral("BR"));
    QCOMPARE(window.Label1->text(), QStringLiteral("Элемент:  <BR> — перевод строки"));
    QCOMPARE(window.Text2->toPlainText(), QStringLiteral("Текст.\n"));
}

void TestFrmAbout::readFailingBehindItEndsStartUp()
{
    // The first line passes the check made before any window; the read behind the About window
    // then meets a line no reference has, as it would meet a file changed in between.
    test::WorkingDirectory here;
    // One valid entry, followed by a line one character longer than LineReader::MaxLineLength.
    QVERIFY(test::writeFile(here.filePath(QStringLiteral("tags.dat")),
                            test::storedFile({">>: <P>", "-\\*"}) +
                                QByteArray(quimbly::LineReader::MaxLineLength + 1, 'x')));
    frmHlp window;
    bool aboutShown = false;
    bool aboutGoneFirst = false;
    bool aboutClosedByTest = false;
    QString message;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer watcher;
    // Form_Load runs event loops while it works, and a zero-interval timer fires on every pass
    // through them, so this watcher sees both the About window and any message box.
    connect(&watcher, &QTimer::timeout, [&] {
        const auto *about = window.findChild<frmAbout *>();
        if (about && about->isVisible()) {
            aboutShown = true;
            // After 20 seconds the window is closed and a flag is set, so the test fails rather
            // than hangs.
            if (elapsed.elapsed() > 20'000) {
                // Nothing closed it: the test fails below instead of waiting for ever.
                aboutClosedByTest = true;
                window.findChild<frmAbout *>()->close();
            }
        }
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            // Records whether the About window had already gone when the error box appeared, then
            // closes the box so that Form_Load can return.
            aboutGoneFirst = !about || !about->isVisible();
            message = box->text();
            box->close();
        }
    });
    watcher.start(0);

    // A failed read makes Form_Load return 1.
    QCOMPARE(window.Form_Load(), std::optional<int>(1));
    QVERIFY(aboutShown);
    QVERIFY(!aboutClosedByTest);
    QVERIFY(aboutGoneFirst);
    QVERIFY2(message.contains(QStringLiteral("tags.dat")) && message.contains(QStringLiteral("строка длиннее")),
             qPrintable(message));
    // Nothing of the started window remains: it is hidden, its list is empty, and no tray icon is
    // showing.
    QVERIFY(!window.isVisible());
    QVERIFY(window.listItems().isEmpty());
    const auto *icon = window.cTray ? window.cTray->findChild<QSystemTrayIcon *>() : nullptr;
    QVERIFY(!icon || !icon->isVisible());
}

void TestFrmAbout::singleWindowFromTheMenu()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    // Loads with no callback, so the About window shown at start-up closes without the test
    // touching it.
    QCOMPARE(test::loadWindow(window), std::nullopt);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    window.mnuAbout->trigger();
    // The menu action creates the window before trigger returns, so it can be found straight away.
    auto *about = window.findChild<frmAbout *>();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("About QUIMBLY 1.02, build 3"));
    // The main window stays usable beside it.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(window.isEnabled());

    // Chosen again: the same window, no second one.
    about->setWindowTitle(QStringLiteral("loaded once"));
    window.mnuAbout->trigger();
    QCOMPARE(window.findChildren<frmAbout *>().size(), 1);
    QCOMPARE(window.findChild<frmAbout *>(), about);
    QCOMPARE(about->windowTitle(), QStringLiteral("loaded once"));
    QVERIFY(about->isVisible());

    // Once closed it is gone, and the next one starts afresh.
    QPointer<frmAbout> first(about);
    QTest::mouseClick(about->Label11, Qt::LeftButton);
    QTRY_VERIFY(first.isNull());
    window.mnuAbout->trigger();
    QCOMPARE(window.findChildren<frmAbout *>().size(), 1);
    // A fresh caption shows that this is a new window built from scratch.
    QCOMPARE(window.findChild<frmAbout *>()->windowTitle(), QStringLiteral("About QUIMBLY 1.02, build 3"));
}

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
