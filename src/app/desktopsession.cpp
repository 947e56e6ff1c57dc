#include "desktopsession.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quimbly {

void preferXWayland()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return;
    }
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                         qgetenv("XDG_SESSION_TYPE").compare("wayland", Qt::CaseInsensitive) == 0;
    // Without an X display there is no XWayland to go to; Qt then picks what it can.
    if (wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
}

void settleIntoDesktop(QApplication &app)
{
    // StatusNotifierItem hosts show the application name as the tray item's title.
    QApplication::setApplicationName(QStringLiteral("Квимбли"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quimbly"));

    // The interface is Russian whatever the user's locale; Qt's own texts follow it when Qt's
    // translations are installed (Debian: qt6-translations-l10n), and stay English otherwise.
    auto *qtTexts = new QTranslator(&app);
    if (qtTexts->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qtTexts);
    } else {
        delete qtTexts;
    }
}

} // namespace quimbly
