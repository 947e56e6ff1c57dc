/*
 * Checks the main window's tray component cTray: its QSystemTrayIcon, the application icon,
 * clicks, the tray menu, closing without a tray and quitting. Most cases write the same two-line
 * tags.dat into a WorkingDirectory, start frmHlp with loadWindow and expect std::nullopt from it,
 * then drive the icon by emitting activated or by calling CallEvent. init gives every case a
 * private runtime folder. Cases that quit run the application's main loop, and after a quit during
 * start-up clearQuitRequest readies the loop for the cases that follow.
 */
#include "app/frmhlp.h"
#include "dialogs/frmabout.h"
#include "resources/appicon.h"
#include "support/fixture.h"
#include "support/startup.h"
#include "tray/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

using namespace quimbly;

class TestFrmHlpTray : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void trayIsUpBeforeTheWindow();
    void applicationIcon_data();
    void applicationIcon();
    void trayClicks_data();
    void trayClicks();
    void otherCodesDoNothing();
    void clickOnTheWindowIsNoTrayEvent_data();
    void clickOnTheWindowIsNoTrayEvent();
    void referenceItemShowsTheWindow();
    void withoutTrayCloseMinimises_data();
    void withoutTrayCloseMinimises();
    void quitRemovesTheIconFirst_data();
    void quitRemovesTheIconFirst();
    void quitFromTrayMenuDuringStartUpAbout();

private:
    // Gives null when cTray is unset, as it is after quitting.
    QSystemTrayIcon *shownIcon(const frmHlp &window) const;
};

namespace {

// After QCoreApplication::exit() every new event loop returns at once; running the main loop
// once more clears that for the tests that follow.
void clearQuitRequest()
{
    // Queued so the exit runs inside the exec call that follows, which then returns.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

void TestFrmHlpTray::init()
{
    quimbly::test::usePrivateRuntimeFolder();
}

QSystemTrayIcon *TestFrmHlpTray::shownIcon(const frmHlp &window) const
{
    return window.cTray ? window.cTray->findChild<QSystemTrayIcon *>() : nullptr;
}

void TestFrmHlpTray::trayIsUpBeforeTheWindow()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    bool iconUp = false;
    bool windowHidden = false;
    QCOMPARE(test::loadWindow(window,
                              [&] {
                                  // Read while the modal About window is up, so it shows the
                                  // icon's state before the main window ever appears.
                                  iconUp = shownIcon(window) && shownIcon(window)->isVisible();
                                  windowHidden = !window.isVisible();
                              }),
             std::nullopt);
    QVERIFY(iconUp);
    QVERIFY(windowHidden);

    const QSystemTrayIcon *icon = shownIcon(window);
    QCOMPARE(icon->toolTip(), QStringLiteral("Квимбли"));
    // Equal cache keys mean the tray shows the window's own QIcon object, not merely a look-alike.
    QCOMPARE(icon->icon().cacheKey(), window.windowIcon().cacheKey());
    QCOMPARE(window.cTray->hwnd(), &window);
}

void TestFrmHlpTray::applicationIcon_data()
{
    QTest::addColumn<int>("size");
    // At 24 and 128 the icon is rendered, since availableSizes lists neither; at 24 the white
    // starts one pixel further in than the frame ends.
    QTest::addColumn<int>("frame"); // pixels of solid blue at each edge
    QTest::addColumn<int>("white"); // the first white pixel inside
    QTest::newRow("16, drawn") << 16 << 1 << 1;
    QTest::newRow("22, drawn") << 22 << 1 << 1;
    QTest::newRow("24, from the SVG") << 24 << 1 << 2;
    QTest::newRow("32, drawn") << 32 << 2 << 2;
    QTest::newRow("48, drawn") << 48 << 3 << 3;
    QTest::newRow("64, drawn") << 64 << 4 << 4;
    QTest::newRow("128, from the SVG") << 128 << 8 << 8;
}

void TestFrmHlpTray::applicationIcon()
{
    QFETCH(int, size);
    QFETCH(int, frame);
    QFETCH(int, white);

    const QIcon icon = quimbly::applicationIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {22, 22}, {32, 32}, {48, 48}, {64, 64}}));
    const QImage image = icon.pixmap(size, size).toImage();
    QCOMPARE(image.size(), QSize(size, size));

    // A blue frame around a white field with a blue question mark in its middle.
    const QColor blue(0, 0, 255);
    const int last = size - 1;
    // Checks two corners, the middle of the top and left edges, the inner corner of the frame and
    // its inner right edge at mid height; for 32 with a frame of 2 these include (1, 1) and (30,
    // 15).
    for (const QPoint &edge : {QPoint(0, 0), QPoint(last, last), QPoint(last / 2, 0), QPoint(0, last / 2),
                               QPoint(frame - 1, frame - 1), QPoint(last - frame + 1, last / 2)}) {
        QCOMPARE(image.pixelColor(edge), blue);
    }
    QCOMPARE(image.pixelColor(white, white), QColor(Qt::white));
    QCOMPARE(image.pixelColor(last - white, last - white), QColor(Qt::white));
    int blueInside = 0;
    // Scans the middle column over the middle half; at size 16 that is x 8 and y 4 to 11, counting
    // pixels with full blue and little red as part of the question mark.
    for (int y = size / 4; y < size * 3 / 4; ++y) {
        blueInside += image.pixelColor(size / 2, y).blue() == 255 && image.pixelColor(size / 2, y).red() < 128;
    }
    QVERIFY(blueInside > 0);

    // The window and the tray show this same icon.
    frmHlp window;
    QCOMPARE(window.windowIcon().pixmap(size, size).toImage(), image);
}

void TestFrmHlpTray::trayClicks_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    // startVisible shows the window before the click; endVisible is the expected visibility and
    // menu whether the context menu opens.
    QTest::addColumn<bool>("startVisible");
    QTest::addColumn<bool>("endVisible");
    QTest::addColumn<bool>("menu");

    QTest::newRow("left click shows") << QSystemTrayIcon::Trigger << false << true << false;
    QTest::newRow("left click keeps shown") << QSystemTrayIcon::Trigger << true << true << false;
    QTest::newRow("right click opens the menu") << QSystemTrayIcon::Context << false << false << true;
    QTest::newRow("right click while shown") << QSystemTrayIcon::Context << true << true << true;
    QTest::newRow("double click alone") << QSystemTrayIcon::DoubleClick << false << false << false;
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << false << false << false;
}

void TestFrmHlpTray::trayClicks()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, startVisible);
    QFETCH(bool, endVisible);
    QFETCH(bool, menu);

    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    if (startVisible) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QMenu *opened = nullptr;
    QAction *boldItem = nullptr;
    // Records the menu that is open and its default action, then closes the menu so the modal
    // popup loop ends and the case goes on.
    const auto watchForMenu = [&] {
        QTimer::singleShot(0, &window, [&] {
            opened = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (opened) {
                boldItem = opened->defaultAction();
                opened->close();
            }
        });
    };
    // Both are queued, in this order: the watcher runs inside the menu's loop if one opens.
    emit shownIcon(window)->activated(reason);
    watchForMenu();
    QTRY_COMPARE(window.isVisible(), endVisible);
    // A short extra wait, so that a late change of visibility is still caught by the last compare.
    QTest::qWait(20);

    QCOMPARE(opened != nullptr, menu);
    if (menu) {
        // The context menu is mnux, with mnuSpr as its default, bold item.
        QCOMPARE(opened, window.mnux);
        QCOMPARE(boldItem, window.mnuSpr);
    }
    QCOMPARE(window.isVisible(), endVisible);
}

void TestFrmHlpTray::otherCodesDoNothing()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);

    bool menuOpened = false;
    QTimer::singleShot(0, &window, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuOpened = true;
            popup->close();
        }
    });
    // Moves, presses and double clicks of every button: only releases of left and right count.
    for (const int message : {0x200, 0x201, 0x203, 0x204, 0x206, 0x207, 0x208, 0x209}) {
        // Each code is passed as the first float argument; none of these eight may open a menu or
        // show the window.
        window.cTray->CallEvent(float(message), 0.0F);
    }
    QTest::qWait(20);
    QVERIFY(!menuOpened);
    QVERIFY(!window.isVisible());
}

void TestFrmHlpTray::clickOnTheWindowIsNoTrayEvent_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("at");

    // In the top pixel row a press at x 2 or 5 once read as "left" or "right button released".
    QTest::newRow("left at 2, 0") << Qt::LeftButton << QPoint(2, 0);
    QTest::newRow("right at 5, 0") << Qt::RightButton << QPoint(5, 0);
    QTest::newRow("left at 5, 0") << Qt::LeftButton << QPoint(5, 0);
    QTest::newRow("right at 2, 0") << Qt::RightButton << QPoint(2, 0);
}

void TestFrmHlpTray::clickOnTheWindowIsNoTrayEvent()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, at);

    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A click on the window itself must not raise the OnIcon signal.
    QSignalSpy raised(window.cTray, &TrayIcon::OnIcon);

    bool menuOpened = false;
    QTimer::singleShot(0, &window, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            menuOpened = true;
            popup->close();
        }
    });
    QTest::mouseClick(&window, button, {}, at);
    QTest::qWait(20);
    QVERIFY(raised.isEmpty());
    QVERIFY(!menuOpened);
    QVERIFY(window.isVisible());
}

void TestFrmHlpTray::referenceItemShowsTheWindow()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    // Triggered twice to show that the item only shows the window and never toggles it back to
    // hidden.
    window.mnuSpr->trigger();
    QVERIFY(window.isVisible());
    window.mnuSpr->trigger();
    QVERIFY(window.isVisible());
}

void TestFrmHlpTray::withoutTrayCloseMinimises_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close request") << "close";
    QTest::newRow("Esc") << "Esc";
}

void TestFrmHlpTray::withoutTrayCloseMinimises()
{
    QFETCH(QString, how);
    // The case covers only a desktop with no notification area.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QSKIP("a notification area is available here");
    }

    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    window.move(200, 150);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Flags, position and text are recorded to prove that the restore brings back the same window
    // unchanged.
    const Qt::WindowFlags ownFlags = window.windowFlags();
    const QPoint position = window.pos();
    window.Text1->setText(QStringLiteral("table"));

    if (how == u"close") {
        // close returns false because the close request is refused and the window is minimised
        // instead.
        QVERIFY(!window.close());
    } else {
        QTest::keyClick(window.Text1, Qt::Key_Escape);
    }
    // Still reachable: minimised as an ordinary window, which has a taskbar entry.
    QVERIFY(window.isMinimized());
    QVERIFY(window.isVisible());
    QVERIFY(!window.windowFlags().testFlag(Qt::Tool));
    QVERIFY(window.windowFlags().testFlag(Qt::Window));
    QVERIFY(window.cTray);

    window.mnuSpr_Click();
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QCOMPARE(window.windowFlags(), ownFlags);
    QCOMPARE(window.pos(), position);
    QCOMPARE(window.Text1->text(), QStringLiteral("table"));
}

void TestFrmHlpTray::quitRemovesTheIconFirst_data()
{
    QTest::addColumn<QString>("how");
    // aboutOpen opens the About window first, to show that an open dialog does not hold up
    // quitting.
    QTest::addColumn<bool>("aboutOpen");
    QTest::newRow("menu") << "menu" << false;
    QTest::newRow("F10") << "F10" << false;
    QTest::newRow("menu, About open") << "menu" << true;
}

void TestFrmHlpTray::quitRemovesTheIconFirst()
{
    QFETCH(QString, how);
    QFETCH(bool, aboutOpen);

    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    QCOMPARE(test::loadWindow(window), std::nullopt);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (aboutOpen) {
        window.mnuAbout->trigger();
        QVERIFY(window.findChild<frmAbout *>());
    }

    // A QPointer, because the icon may be deleted on the way out.
    QPointer<QSystemTrayIcon> icon = shownIcon(window);
    QVERIFY(icon && icon->isVisible());
    bool iconGoneAtExit = false;
    const QMetaObject::Connection atExit =
        connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { iconGoneAtExit = icon && !icon->isVisible(); });
    bool windowUntouched = false;
    // Queued so the quit happens inside the exec call below.
    QTimer::singleShot(0, &window, [&] {
        if (how == u"menu") {
            window.mnuQuit->trigger();
        } else {
            QTest::keyClick(window.Text1, Qt::Key_F10);
        }
        windowUntouched = window.isVisible() && !window.isMinimized();
    });
    // A quit that a refused close request cancels would leave the loop running.
    QTimer failSafe;
    failSafe.setSingleShot(true);
    connect(&failSafe, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    // After five seconds the loop is ended with status 1, which then fails the status compare.
    failSafe.start(5000);
    const int status = QCoreApplication::exec();
    // The lambda refers to locals of this case, so it must not fire on a later quit.
    disconnect(atExit);

    QCOMPARE(status, 0);
    QVERIFY(iconGoneAtExit);
    QCOMPARE(window.cTray, nullptr);
    // Quitting asks no window to close: the main window was neither hidden nor minimised on the way out.
    QVERIFY(windowUntouched);
}

void TestFrmHlpTray::quitFromTrayMenuDuringStartUpAbout()
{
    test::WorkingDirectory here;
    QVERIFY(here.writeTags({">>: <P>", "-\\*"}));
    frmHlp window;
    QPointer<QSystemTrayIcon> icon;
    bool iconUpMeanwhile = false;
    bool chosen = false;
    // The whole tray interaction runs while start-up waits on its modal About window.
    const auto result = test::loadWindow(window, [&] {
        icon = shownIcon(window);
        iconUpMeanwhile = icon && icon->isVisible();
        QVERIFY(window.findChild<frmAbout *>()->isVisible());
        // The right click arrives while the About window waits; the menu opens from it.
        emit icon->activated(QSystemTrayIcon::Context);
        // Queued so it runs inside the menu's popup loop, clicking the centre of the Quit item.
        QTimer::singleShot(0, &window, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu == window.mnux);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(window.mnuQuit).center());
            chosen = true;
        });
        // Start-up must not go on to the main window from here, however the About window ends.
        QTRY_VERIFY(chosen);
    });
    // Released with the component or only hidden: either way it is gone.
    const bool iconGone = !icon || !icon->isVisible();
    // The icon's state is read before the loop runs again here.
    clearQuitRequest();

    QVERIFY(chosen);
    // Start-up returns 0 instead of going on to the main window.
    QCOMPARE(result, std::optional<int>(0));
    QVERIFY(!window.isVisible());
    QVERIFY(iconUpMeanwhile);
    QVERIFY(iconGone);
    QCOMPARE(window.cTray, nullptr);
}

QTEST_MAIN(TestFrmHlpTray)
#include "tst_frmhlptray.moc"
