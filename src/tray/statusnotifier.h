#ifndef QUIMBLY_TRAY_STATUSNOTIFIER_H
#define QUIMBLY_TRAY_STATUSNOTIFIER_H

namespace quimbly {

// Whether the session bus has a tray host that speaks the StatusNotifierItem protocol (KDE Plasma,
// Xfce, GNOME with the AppIndicator extension). Qt puts a tray icon there, instead of into an
// XEmbed notification area, when this holds as the icon is created. Such a host draws the icon's
// menu itself from the menu exported over D-Bus and never lets the program open one.
bool statusNotifierHostPresent();

} // namespace quimbly

#endif
