#include "app/frmhlp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quimbly"));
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
