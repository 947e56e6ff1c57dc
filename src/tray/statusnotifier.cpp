#include "statusnotifier.h"

#ifdef QUIMBLY_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#endif

namespace quimbly {

bool statusNotifierHostPresent()
{
#ifdef QUIMBLY_HAVE_DBUS
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface *daemon = bus.interface();
    if (!bus.isConnected() || !daemon || !daemon->isServiceRegistered(watcher).value()) {
        return false;
    }
    // A watcher without any host shows nothing: Qt then stays with XEmbed, and so do we.
    const QDBusInterface host(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return host.isValid() && host.property("IsStatusNotifierHostRegistered").toBool();
#else
    return false;
#endif
}

} // namespace quimbly
