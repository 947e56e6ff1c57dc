#include "app/frmhlp.h"
#include "resources/appicon.h"
#include "resources/version.h"
#include "ui/appearance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quimbly"));
    QApplication::setApplicationVersion(QLatin1StringView(quimbly::version::Text));
    QApplication::setWindowIcon(quimbly::applicationIcon());
    quimbly::applyAppearance();
    // The window hides to the tray; only the quit command ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    frmHlp window;
    if (const auto status = window.Form_Load()) {
        return *status;
    }
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
