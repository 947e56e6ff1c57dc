/*
 * Drives TrayIcon through its public calls and checks what reaches the notification area and the
 * OnIcon signal. Raw reports passed to CallEvent, and activations of the QSystemTrayIcon the tray
 * owns, become integer codes that a QSignalSpy records. Activations arrive only after the event
 * loop runs. Tooltip and icon writes stay staged until Add or Modify copies them to the shown
 * icon, and Delete hides that icon. CallPopupMenu runs a menu until it closes, so each popup test
 * queues its checks on a zero-delay timer before the call.
 */
#include "tray/trayicon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <limits>

class TestTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void callEvent_data();
    void callEvent();
    void trayActivations_data();
    void trayActivations();
    void toolTip_data();
    void toolTip();
    void addModifyDelete_data();
    void addModifyDelete();
    void popupMenu_data();
    void popupMenu();
    void popupMenuAtPosition();
};

namespace {

// findChild returns the first QSystemTrayIcon child of the tray, or null when there is none; every
// test here reads the shown state through it.
QSystemTrayIcon *shownIcon(TrayIcon &tray)
{
    return tray.findChild<QSystemTrayIcon *>();
}

// A one-colour pixmap gives each icon its own cacheKey, which addModifyDelete uses to tell which
// of two icons is shown.
QIcon solidIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Collects the first argument of every recorded emission, in order. A row can therefore expect no
// signal as an empty list, or exactly one code.
QList<int> codes(const QSignalSpy &spy)
{
    QList<int> result;
    for (const QList<QVariant> &arguments : spy) {
        result.append(arguments.at(0).toInt());
    }
    return result;
}

} // namespace

void TestTrayIcon::callEvent_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QList<int>>("raised");

    // A NaN in either coordinate must raise no code.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("left button up") << 514.0F << 0.0F << QList<int>{2};
    QTest::newRow("right button up") << 517.0F << 0.0F << QList<int>{5};
    QTest::newRow("mouse move") << 512.0F << 0.0F << QList<int>{0};
    QTest::newRow("middle double click") << 521.0F << 0.0F << QList<int>{9};
    // Only a y exactly equal to zero marks a tray report. -0.0 compares equal to 0.0, so it is
    // accepted, while 0.001 is not.
    QTest::newRow("not a tray report") << 514.0F << 1.0F << QList<int>{};
    QTest::newRow("y just off 0") << 514.0F << 0.001F << QList<int>{};
    QTest::newRow("y negative 0") << 514.0F << -0.0F << QList<int>{2};
    // x is rounded half to even before its low byte is taken: 2.5 gives 2, 3.5 gives 4, and 516.49
    // gives 516, whose low byte is 4.
    QTest::newRow("half rounds down to even") << 2.5F << 0.0F << QList<int>{2};
    QTest::newRow("half rounds up to even") << 3.5F << 0.0F << QList<int>{4};
    QTest::newRow("below half") << 516.49F << 0.0F << QList<int>{4};
    QTest::newRow("above half") << 516.51F << 0.0F << QList<int>{5};
    // Negative values keep their two's-complement low byte: -2.5 rounds to -2, low byte 254, and
    // -1 gives 255. 0x1205 keeps only 5.
    QTest::newRow("negative half to even") << -2.5F << 0.0F << QList<int>{254};
    QTest::newRow("low byte of a negative") << -1.0F << 0.0F << QList<int>{255};
    QTest::newRow("low byte only") << 0x1205.0p0F << 0.0F << QList<int>{5};
    // 1e10 does not fit in 32 bits and, like infinity, raises nothing.
    QTest::newRow("beyond 32 bits") << 1e10F << 0.0F << QList<int>{};
    QTest::newRow("not a number") << nan << 0.0F << QList<int>{};
    QTest::newRow("y not a number") << 514.0F << nan << QList<int>{};
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << 0.0F << QList<int>{};
}

void TestTrayIcon::callEvent()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QList<int>, raised);

    // A fresh tray for each row, so the spy sees only this row's call.
    TrayIcon tray;
    QSignalSpy spy(&tray, &TrayIcon::OnIcon);
    // CallEvent emits at once, so the spy holds the result without running the event loop.
    tray.CallEvent(x, y);
    QCOMPARE(codes(spy), raised);
}

void TestTrayIcon::trayActivations_data()
{
    // Trigger, Context, DoubleClick and MiddleClick each raise one code; Unknown raises none.
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<QList<int>>("raised");

    QTest::newRow("left click") << QSystemTrayIcon::Trigger << QList<int>{2};
    QTest::newRow("right click") << QSystemTrayIcon::Context << QList<int>{5};
    QTest::newRow("double click") << QSystemTrayIcon::DoubleClick << QList<int>{3};
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick << QList<int>{8};
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown << QList<int>{};
}

void TestTrayIcon::trayActivations()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(QList<int>, raised);

    TrayIcon tray;
    QSignalSpy spy(&tray, &TrayIcon::OnIcon);
    // Emits the owned icon's activated signal directly, as the notification area would.
    emit shownIcon(tray)->activated(reason);
    // Never inside the tray's own handler: a command may delete the widget that reported the click.
    QVERIFY(spy.isEmpty());
    // qWait(0) and then processEvents let the queued delivery run, after which exactly the
    // expected code must be present.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    QCOMPARE(codes(spy), raised);
}

void TestTrayIcon::toolTip_data()
{
    // The shown tooltip is cut to at most 63 UTF-16 units and ends at the first NUL, while
    // ToolTipText returns the text as it was set.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // Mixing Latin and Cyrillic checks that the limit counts UTF-16 units rather than encoded
    // bytes: 70 characters show as the first 63.
    const QString seventy = QString(35, u'a') + QString(35, u'б');
    QTest::newRow("70 characters") << seventy << seventy.left(63);
    QTest::newRow("63 characters") << seventy.left(63) << seventy.left(63);
    QTest::newRow("64 characters") << seventy.left(64) << seventy.left(63);
    QTest::newRow("empty") << QString() << QString();
    // The explicit length of 8 keeps the embedded NUL in the string; everything from the NUL on is
    // dropped.
    QTest::newRow("up to a NUL") << QStringView(u"Квим\0бли", 8).toString() << QStringLiteral("Квим");
    // U+1F600 is a surrogate pair in UTF-16: it must not be cut in half.
    const QString pairAcross = QString(62, u'x') + QStringLiteral("\U0001F600") + u'y';
    // 62 x plus the pair is 64 units. Cutting at 63 would leave a lone high surrogate, so only the
    // 62 x remain.
    QTest::newRow("pair across the cut") << pairAcross << QString(62, u'x');
    const QString pairInside = QString(61, u'x') + QStringLiteral("\U0001F600") + u'y';
    // 61 x plus the pair is exactly 63 units, so the pair stays whole and only the trailing y is
    // cut.
    QTest::newRow("pair inside the limit") << pairInside << pairInside.left(63);
}

void TestTrayIcon::toolTip()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    TrayIcon tray;
    // Add copies the staged icon and tooltip to the shown icon, so both are set before it is
    // called.
    tray.setIcon(solidIcon(Qt::blue));
    tray.setToolTipText(text);
    tray.Add();
    QCOMPARE(shownIcon(tray)->toolTip(), shown);
    QCOMPARE(tray.ToolTipText(), text);
}

void TestTrayIcon::addModifyDelete_data()
{
    // Steps: "tip:T", "icon:red|green", "owner:first|second" write a property; "add", "modify"
    // and "delete" are the operations. Then what the notification area shows.
    QTest::addColumn<QStringList>("steps");
    // The last three columns are what the shown QSystemTrayIcon holds: its tooltip, its
    // visibility, and the name of its icon, which is empty for a null icon.
    QTest::addColumn<QString>("tip");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("icon");

    // Writing properties alone shows nothing: the shown icon keeps an empty tooltip and a null
    // icon.
    QTest::newRow("nothing yet") << QStringList{"tip:A", "icon:red"} << "" << false << "";
    QTest::newRow("add") << QStringList{"tip:A", "icon:red", "add"} << "A" << true << "red";
    QTest::newRow("writes after add wait for modify")
        << QStringList{"tip:A", "icon:red", "add", "tip:B", "icon:green"} << "A" << true << "red";
    QTest::newRow("modify shows them") << QStringList{"tip:A", "icon:red", "add", "tip:B", "icon:green", "modify"}
                                       << "B" << true << "green";
    // Modify and Delete before any Add are ignored, and neither stops a later Add.
    QTest::newRow("modify before add") << QStringList{"tip:A", "icon:red", "modify"} << "" << false << "";
    QTest::newRow("delete before add") << QStringList{"tip:A", "delete"} << "" << false << "";
    QTest::newRow("delete before add, then add")
        << QStringList{"tip:A", "icon:red", "delete", "add"} << "A" << true << "red";
    // Delete hides the icon but leaves its last tooltip and icon in place. A later Modify neither
    // brings it back nor changes it.
    QTest::newRow("delete") << QStringList{"tip:A", "icon:red", "add", "delete"} << "A" << false << "red";
    QTest::newRow("modify after delete") << QStringList{"tip:A", "icon:red", "add", "delete", "tip:B", "modify"} << "A"
                                         << false << "red";
    // A second Add while the icon is shown is ignored, but an Add after Delete shows the current
    // staged values.
    QTest::newRow("second add changes nothing")
        << QStringList{"tip:A", "icon:red", "add", "tip:B", "add"} << "A" << true << "red";
    QTest::newRow("add again after delete")
        << QStringList{"tip:A", "icon:red", "add", "delete", "tip:B", "icon:green", "add"} << "B" << true << "green";
    // Changing the owner with setHwnd after Add does not stop Modify and Delete from acting on the
    // icon already added.
    QTest::newRow("new owner, modify names the icon added")
        << QStringList{"owner:first", "tip:A", "icon:red", "add", "owner:second", "tip:B", "modify"} << "B" << true
        << "red";
    QTest::newRow("new owner, delete names the icon added")
        << QStringList{"owner:first", "tip:A", "icon:red", "add", "owner:second", "delete"} << "A" << false << "red";
}

void TestTrayIcon::addModifyDelete()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, tip);
    QFETCH(bool, visible);
    QFETCH(QString, icon);

    // value() gives a null QIcon for a name not in the map.
    const QMap<QString, QIcon> icons{{"red", solidIcon(Qt::red)}, {"green", solidIcon(Qt::green)}};
    // Declared before the tray, so both owners are destroyed after it.
    QWidget first;
    QWidget second;
    TrayIcon tray;
    for (const QString &step : steps) {
        // section(':', 1) is the text after the first colon, and is empty for the bare operation
        // steps.
        const QString value = step.section(u':', 1);
        if (step.startsWith(u"tip:")) {
            tray.setToolTipText(value);
        } else if (step.startsWith(u"icon:")) {
            tray.setIcon(icons.value(value));
        } else if (step.startsWith(u"owner:")) {
            tray.setHwnd(value == u"first" ? &first : &second);
        } else if (step == u"add") {
            tray.Add();
        } else if (step == u"modify") {
            tray.Modify();
        } else if (step == u"delete") {
            tray.Delete();
        } else {
            // QFAIL returns from the test, so a mistyped step ends the row instead of being
            // skipped.
            QFAIL(qPrintable(u"unknown step " + step));
        }
    }

    const QSystemTrayIcon *shown = shownIcon(tray);
    QCOMPARE(shown->isVisible(), visible);
    QCOMPARE(shown->toolTip(), tip);
    // Copies of one QIcon share its cacheKey, so comparing keys shows which of the two icons was
    // taken.
    if (icon.isEmpty()) {
        QVERIFY(shown->icon().isNull());
    } else {
        QCOMPARE(shown->icon().cacheKey(), icons.value(icon).cacheKey());
    }
}

void TestTrayIcon::popupMenu_data()
{
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void TestTrayIcon::popupMenu()
{
    QFETCH(Qt::MouseButton, button);

    QWidget owner;
    QMenu menu(&owner);
    QAction *first = menu.addAction(QStringLiteral("Первый"));
    QAction *second = menu.addAction(QStringLiteral("Второй"));
    QAction *ownDefault = menu.addAction(QStringLiteral("Свой"));
    // The menu's own default action. CallPopupMenu's last argument replaces it only while the
    // popup is open.
    menu.setDefaultAction(ownDefault);
    QSignalSpy triggered(second, &QAction::triggered);

    TrayIcon tray;
    tray.setHwnd(&owner);
    QAction *defaultWhileOpen = nullptr;
    bool stillOpen = false;
    // CallPopupMenu does not return until the menu closes, so the checks are queued on a
    // zero-delay timer that fires while the popup is open. The lambda closes the menu to end the
    // call.
    QTimer::singleShot(0, &menu, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(popup == &menu);
        defaultWhileOpen = menu.defaultAction();
        const QPoint item = menu.actionGeometry(second).center();
        // Move, press and release on the centre of the second item, as a user picking it would.
        QTest::mouseMove(&menu, item);
        QTest::mousePress(&menu, button, {}, item);
        QTest::mouseRelease(&menu, button, {}, item);
        // Read before the explicit close: choosing an item must already have closed the menu.
        stillOpen = menu.isVisible();
        menu.close();
    });
    // Both coordinates are left empty, and the last argument is the action to show as the default.
    tray.CallPopupMenu(&owner, &menu, std::nullopt, std::nullopt, first);

    QCOMPARE(defaultWhileOpen, first);
    // Either button chooses.
    QCOMPARE(triggered.count(), 1);
    QVERIFY(!stillOpen);
    // The bold item was this popup's; the menu has its own default again.
    QCOMPARE(menu.defaultAction(), ownDefault);
}

void TestTrayIcon::popupMenuAtPosition()
{
    QWidget owner;
    owner.setGeometry(100, 100, 200, 200);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QMenu menu(&owner);
    menu.addAction(QStringLiteral("Пункт"));
    // A known owner position and pointer position make the three expected points easy to tell
    // apart.
    QCursor::setPos(500, 400);

    TrayIcon tray;
    QList<QPoint> opened;
    // Each call queues one timer before the blocking CallPopupMenu; the timer records where the
    // menu opened and then closes it.
    const auto openAndClose = [&] {
        QTimer::singleShot(0, &menu, [&] {
            opened.append(menu.pos());
            menu.close();
        });
    };
    openAndClose();
    // Given coordinates are relative to the owner and mapped to global ones. With neither, the
    // menu opens at the pointer. With x alone, x comes from the owner and y from the pointer.
    tray.CallPopupMenu(&owner, &menu, 10, 20);
    openAndClose();
    tray.CallPopupMenu(&owner, &menu);
    openAndClose();
    tray.CallPopupMenu(&owner, &menu, 10);

    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened.at(0), owner.mapToGlobal(QPoint(10, 20)));
    QCOMPARE(opened.at(1), QCursor::pos());
    QCOMPARE(opened.at(2), QPoint(owner.mapToGlobal(QPoint(10, 0)).x(), QCursor::pos().y()));
}

QTEST_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
