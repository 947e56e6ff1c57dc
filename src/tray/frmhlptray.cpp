#include "app/frmhlp.h"

#include <QCloseEvent>
#include <QCoreApplication>

// The main window's side of tray life: the icon, the tray menu, hiding and quitting.

void frmHlp::setUpTray() {}

void frmHlp::removeTrayIcon() {}

void frmHlp::hideToTray()
{
    hide();
}

void frmHlp::cTray_OnIcon(int MouseButton)
{
    Q_UNUSED(MouseButton);
}

void frmHlp::mnuSpr_Click()
{
    show();
    raise();
    activateWindow();
}

void frmHlp::mnuQuit_Click()
{
    // exit() leaves the event loop without asking the windows to close, which would be refused.
    QCoreApplication::exit(0);
}

void frmHlp::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hideToTray();
}
