#include "app/frmhlp.h"
#include "dialogs/frmabout.h"
#include "tray/traycodes.h"
#include "tray/trayicon.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>

// The main window's side of tray life: the icon, the tray menu, hiding and quitting.

using quimbly::trayEventCode;
using quimbly::TrayMessage;

void frmHlp::setUpTray()
{
    cTray = new TrayIcon(this);
    connect(cTray, &TrayIcon::OnIcon, this, &frmHlp::cTray_OnIcon);
    cTray->setHwnd(this);
    cTray->setIcon(windowIcon());
    cTray->setToolTipText(QStringLiteral("Квимбли"));
    cTray->setHostMenu(mnux);
    cTray->Add();
}

void frmHlp::createTrayStandIn()
{
    // "Справочник" is left out: the window it would show is the one the menu is in.
    mnuWindow = new QMenu(QStringLiteral("mnuWindow"), this);
    mnuWindow->setObjectName(QStringLiteral("mnuWindow"));
    mnuWindow->addAction(mnuOpt);
    mnuWindow->addAction(mnuAbout);
    mnuWindow->addSeparator();
    mnuWindow->addAction(mnuQuit);

    // In the top row between "Поиск" and ">>", where the window has room to spare.
    // It takes no focus, so the keys of the window stay as they are; Alt+М opens it.
    Command3 = new QPushButton(QStringLiteral("&Меню"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(twipsRect(5160, 120, 1095, 285));
    Command3->setMenu(mnuWindow);
    Command3->setAutoDefault(false);
    Command3->setFocusPolicy(Qt::NoFocus);
    Command3->setVisible(false);
}

void frmHlp::showTrayStandInWithoutTray()
{
    // Asked whenever the window comes up or is activated: a tray host may come or go meanwhile.
    Command3->setVisible(!QSystemTrayIcon::isSystemTrayAvailable());
}

void frmHlp::showEvent(QShowEvent *event)
{
    showTrayStandInWithoutTray();
    QWidget::showEvent(event);
}

void frmHlp::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        showTrayStandInWithoutTray();
    }
    QWidget::changeEvent(event);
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
        leaveMinimised();
        hide();
        return;
    }
    // With nowhere to click, a hidden window could never come back; it is minimised instead. A
    // tool window is left out of the task lists of several desktops, so it becomes an ordinary
    // window until it is shown again from here, or hidden to a tray that has turned up meanwhile.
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
    // Changing the kind of window hides it; the callers show or hide it next anyway.
    const Qt::WindowFlags own = *m_flagsBeforeMinimising;
    m_flagsBeforeMinimising.reset();
    const QPoint position = pos();
    setWindowFlags(own);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    // When the window manager, not Qt, restored the window, Qt 6.4 on X11 leaves the "start
    // minimised" hint on it, and every later showing would come up minimised. The window is hidden
    // here, so it gets a fresh native window the next time it is shown.
    destroy(true, false);
    move(position);
}

void frmHlp::cTray_OnIcon(int MouseButton)
{
    if (MouseButton == trayEventCode(TrayMessage::LeftButtonUp)) {
        mnuSpr_Click();
    }
    if (MouseButton == trayEventCode(TrayMessage::RightButtonUp) && cTray) {
        cTray->CallPopupMenu(this, mnux, std::nullopt, std::nullopt, mnuSpr);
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
