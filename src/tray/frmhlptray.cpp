#include "app/frmhlp.h"

#include "dialogs/frmabout.h"
#include "tray/traycodes.h"
#include "tray/trayicon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

// The main window's side of tray life: the icon, the tray menu, hiding and quitting.

using quimbly::TrayMessage;
using quimbly::trayEventCode;

void frmHlp::setUpTray()
{
    cTray = new TrayIcon(this);
    connect(cTray, &TrayIcon::OnIcon, this, &frmHlp::cTray_OnIcon);
    cTray->setHwnd(this);
    cTray->setIcon(windowIcon());
    cTray->setToolTipText(QStringLiteral("Квимбли"));
    cTray->Add();
}

void frmHlp::removeTrayIcon()
{
    if (cTray) {
        cTray->Delete();
    }
}

void frmHlp::hideToTray()
{
    // Asked each time: a tray host that starts later takes the icon in by itself.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        hide();
        return;
    }
    // With nowhere to click, a hidden window could never come back; it is minimised instead. A
    // tool window has no taskbar entry and cannot be minimised on X11, so meanwhile it becomes
    // an ordinary window.
    if (!m_flagsBeforeMinimising) {
        const Qt::WindowFlags own = windowFlags();
        m_flagsBeforeMinimising = own;
        setWindowFlags((own & ~Qt::WindowType_Mask) | Qt::Window | Qt::WindowMinimizeButtonHint);
    }
    showMinimized();
}

void frmHlp::leaveMinimised()
{
    if (!m_flagsBeforeMinimising) {
        return;
    }
    const Qt::WindowFlags own = *m_flagsBeforeMinimising;
    m_flagsBeforeMinimising.reset();
    const QPoint position = pos();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    setWindowFlags(own);
    move(position);
}

void frmHlp::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Restored from the taskbar: back to a tool window, once the window manager is done with it.
    if (event->type() == QEvent::WindowStateChange && m_flagsBeforeMinimising && !isMinimized()) {
        QMetaObject::invokeMethod(this, &frmHlp::mnuSpr_Click, Qt::QueuedConnection);
    }
}

void frmHlp::cTray_OnIcon(int MouseButton)
{
    if (MouseButton == trayEventCode(TrayMessage::LeftButtonUp)) {
        mnuSpr_Click();
    }
    if (MouseButton == trayEventCode(TrayMessage::RightButtonUp) && cTray) {
        cTray->CallPopupMenu(this, mnux, TrayIcon::PopupRightButton, std::nullopt, std::nullopt, mnuSpr);
    }
}

void frmHlp::mnuSpr_Click()
{
    // During start-up the About window comes first; the main window appears once it is closed.
    if (m_about && m_about->isModal()) {
        m_about->raise();
        m_about->activateWindow();
        return;
    }
    leaveMinimised();
    show();
    raise();
    activateWindow();
}

void frmHlp::mnuQuit_Click()
{
    if (cTray) {
        cTray->Delete();
        cTray->deleteLater();
        cTray = nullptr;
    }
    m_quitting = true;
    // quit() would first ask every window to close, and this one refuses. exit() leaves every
    // running event loop, also those of an open menu or modal window, without another event.
    QCoreApplication::exit(0);
}

void frmHlp::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hideToTray();
}
