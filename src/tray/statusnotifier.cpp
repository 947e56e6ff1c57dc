/*
 * Tells whether a StatusNotifierWatcher service is registered on the session bus and, if so, reads
 * its IsStatusNotifierHostRegistered property through the standard Properties interface; the
 * answer is true only when both hold. Without D-Bus support compiled in, it is always false.
 */
#include "statusnotifier.h"

#ifdef QUIMBLY_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#endif

namespace quimbly {

bool statusNotifierHostPresent()
{
#ifdef QUIMBLY_HAVE_DBUS
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *daemon = bus.interface();
    // An unconnected bus or a missing bus interface gives false before any call is made.
    if (!bus.isConnected() || !daemon || !daemon->isServiceRegistered(watcher).value()) {
        return false;
    }
    // A watcher without any host shows nothing: Qt then stays with XEmbed, and so do we.
    QDBusMessage get =
        QDBusMessage::createMethodCall(watcher, QStringLiteral("/StatusNotifierWatcher"),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcher << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusReply<QDBusVariant> registered = bus.call(get);
    return registered.isValid() && registered.value().variant().toBool();
#else
    return false;
#endif
}

} // namespace quimbly
