/*
 * Checks quimbly::preferXWayland against a table of environments: each row sets or unsets four
 * variables, calls the function, then compares QT_QPA_PLATFORM. The rows expect xcb whenever the
 * Wayland socket or the session type, in either case, signals Wayland and DISPLAY is set; a preset
 * platform is kept.
 */
#include "app/desktopsession.h"

#include <QTest>

// In a Wayland session the program goes through XWayland unless the user chose a platform.
class TestXWayland : public QObject
{
    Q_OBJECT

private slots:
    void platformChoice_data();
    void platformChoice();
};

void TestXWayland::platformChoice_data()
{
    // An empty value stands for an unset variable.
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");

    QTest::newRow("Wayland session with XWayland")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("only the session type says Wayland")
        << QByteArray() << QByteArray() << QByteArray("Wayland") << QByteArray(":1") << QByteArray("xcb");
    QTest::newRow("only the socket says Wayland")
        << QByteArray() << QByteArray("wayland-1") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("the user's choice stands") << QByteArray("wayland") << QByteArray("wayland-0")
                                              << QByteArray("wayland") << QByteArray(":0") << QByteArray("wayland");
    // With no DISPLAY nothing is chosen, so the platform variable stays unset.
    QTest::newRow("no XWayland to go to")
        << QByteArray() << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QByteArray();
    QTest::newRow("an X session is left to Qt")
        << QByteArray() << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray();
}

void TestXWayland::platformChoice()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    // Unsetting rather than storing an empty string undoes what the previous row set, since every
    // row shares one process environment.
    const auto set = [](const char *name, const QByteArray &value) {
        if (value.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    };
    set("QT_QPA_PLATFORM", platform);
    set("WAYLAND_DISPLAY", waylandDisplay);
    set("XDG_SESSION_TYPE", sessionType);
    set("DISPLAY", display);

    quimbly::preferXWayland();

    // qgetenv yields an empty array for an unset variable, which matches the empty chosen value.
    QCOMPARE(qgetenv("QT_QPA_PLATFORM"), chosen);
}

// A QCoreApplication suffices because only environment variables are checked.
QTEST_GUILESS_MAIN(TestXWayland)
#include "tst_xwayland.moc"
