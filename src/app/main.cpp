#include "app/commandline.h"
#include "app/desktopsession.h"
#include "app/frmhlp.h"
#include "resources/appicon.h"
#include "resources/version.h"
#include "ui/appearance.h"

#include <QApplication>

#include <cstdio>

namespace {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("quimbly"));
    QCoreApplication::setApplicationVersion(QLatin1StringView(quimbly::version::Text));
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const auto request = quimbly::windowRequest(arguments);
    if (!request) {
        // Answers on the terminal need neither a display nor the single-instance lock.
        QCoreApplication app(argc, argv);
        nameTheProgram();
        return quimbly::runCommandLine(arguments, stdout, stderr);
    }

    // Every argument is the program's own; Qt's are not taken (its environment variables are).
    int qtArgc = 1;
    quimbly::preferXWayland();
    QApplication app(qtArgc, argv);
    nameTheProgram();
    quimbly::settleIntoDesktop(app);
    QApplication::setWindowIcon(quimbly::applicationIcon());
    quimbly::applyAppearance();
    // The window hides to the tray; only the quit command ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    frmHlp window;
    if (request->name) {
        window.requestArticle(*request->name);
    }
    if (const auto status = window.Form_Load()) {
        return *status;
    }
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
