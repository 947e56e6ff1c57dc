#!/usr/bin/env bash
# Runs end-to-end tests on a private X display with its own D-Bus session (and so its own
# accessibility bus): run-e2e.sh MODULE.CLASS.TEST...
# CTest calls it with the paths of the build in the environment (see CMakeLists.txt here).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# A missing tool must fail the test loudly, never let it pass unseen.
missing=()
for tool in xvfb-run Xvfb xauth dbus-run-session openbox trayer xdotool xclip xprop xwininfo \
            dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian readelf xfce4-panel \
            weston Xwayland wl-copy; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x /usr/bin/import ] || missing+=("/usr/bin/import (imagemagick)")
# Qt's Wayland plugin (the XWayland default must hold with it installed) and its GTK theme (the
# desktop font of GTK's settings).
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || missing+=("qt6-wayland")
compgen -G "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so" >/dev/null || missing+=("qt6-gtk-platformtheme")
compgen -G "/usr/share/qt6/translations/qtbase_ru.qm" >/dev/null || missing+=("qt6-translations-l10n")
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=("/usr/bin/python3 with pyatspi (python3-pyatspi)")
/usr/bin/python3 -c 'import dbus' 2>/dev/null || missing+=("/usr/bin/python3 with dbus (python3-dbus)")
[ -x /usr/libexec/at-spi-bus-launcher ] || missing+=("at-spi-bus-launcher (at-spi2-core)")
if [ ${#missing[@]} -gt 0 ]; then
    echo "e2e: cannot run, missing: ${missing[*]}" >&2
    echo "e2e: install the test packages with scripts/deps.sh test" >&2
    exit 1
fi

export PYTHONPATH="$here" PYTHONDONTWRITEBYTECODE=1 PYTHONUNBUFFERED=1
# -a picks a free display; starting the search at a number of our own keeps concurrent runs on
# this machine from racing for the same one (-n must come first: -a searches from the number given
# before it). Without -noreset the server resets whenever its last client disconnects, and a client
# connecting just then (openbox at start, while a short-lived xprop or xdotool is leaving) is refused.
exec xvfb-run -n $((100 + $$ % 800)) -a -s "-screen 0 1024x768x24 -noreset" \
    dbus-run-session -- /usr/bin/python3 -m unittest -v "$@"
