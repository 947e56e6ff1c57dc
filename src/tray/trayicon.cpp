#include "trayicon.h"

#include "tray/statusnotifier.h"
#include "tray/traycodes.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QWidget>

using quimbly::TrayMessage;

TrayIcon::TrayIcon(QObject *parent) : QObject(parent), m_shown(new QSystemTrayIcon(this))
{
    // The tray's reports come straight from the tray service, never from the owner's own mouse
    // presses, so a click on the owner window can never pass for one. They are handled once the
    // tray's own event handling is over: a command chosen from the menu opened here may remove the
    // icon, and on X11 that deletes the very widget whose mouse handler reported the click.
    connect(m_shown, &QSystemTrayIcon::activated, this, &TrayIcon::onActivated, Qt::QueuedConnection);
    m_onStatusNotifierHost = quimbly::statusNotifierHostPresent();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::setHostMenu(QMenu *menu)
{
    m_hostMenu = menu;
    // Qt exports only a context menu over D-Bus. On XEmbed it is left unset: Qt would pop it up
    // on the right press by itself, beside the one OnIcon opens, and without the default item.
    if (m_onStatusNotifierHost) {
        m_shown->setContextMenu(menu);
    }
}

void TrayIcon::applyToShownIcon()
{
    m_shown->setIcon(m_icon);
    m_shown->setToolTip(quimbly::trayToolTip(m_toolTipText));
}

void TrayIcon::Add()
{
    // The notification area refuses a second icon under the same name.
    if (m_added) {
        return;
    }
    applyToShownIcon();
    m_shown->show();
    m_added = true;
}

void TrayIcon::Modify()
{
    if (m_added) {
        applyToShownIcon();
    }
}

void TrayIcon::Delete()
{
    if (m_added) {
        m_shown->hide();
        m_added = false;
    }
}

void TrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The tray service reports clicks, not presses and releases; each becomes the message that
    // completes it. When it reports (on press or release) is the platform's.
    TrayMessage message = TrayMessage::MouseMove;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        message = TrayMessage::LeftButtonUp;
        break;
    case QSystemTrayIcon::Context:
        message = TrayMessage::RightButtonUp;
        break;
    case QSystemTrayIcon::DoubleClick:
        message = TrayMessage::LeftDoubleClick;
        break;
    case QSystemTrayIcon::MiddleClick:
        message = TrayMessage::MiddleButtonUp;
        break;
    case QSystemTrayIcon::Unknown:
        return;
    }
    CallEvent(static_cast<float>(message), 0.0F);
}

void TrayIcon::CallEvent(float X, float Y)
{
    if (const auto code = quimbly::trayEventCode(X, Y)) {
        emit OnIcon(*code);
    }
}

void TrayIcon::CallPopupMenu(QWidget *Window, QMenu *PopMenu, std::optional<int> X, std::optional<int> Y,
                             QAction *DefMenu)
{
    if (!PopMenu || (m_onStatusNotifierHost && PopMenu == m_hostMenu)) {
        return;
    }
    // The owner is not brought forward first: QMenu grabs the pointer and keyboard itself, and on
    // X11 a focus change to the owner arriving while the menu opens can close it again.

    QPoint at = QCursor::pos();
    if (Window && (X || Y)) {
        const QPoint pointer = Window->mapFromGlobal(at);
        at = Window->mapToGlobal(QPoint(X.value_or(pointer.x()), Y.value_or(pointer.y())));
    }

    // The default item is this popup's only: the menu gets its own back when it closes.
    QPointer<QMenu> menu(PopMenu);
    QPointer<QAction> ownDefault(PopMenu->defaultAction());
    PopMenu->setDefaultAction(DefMenu);

    // A command chosen here may end the program and delete the menu with its owner.
    PopMenu->exec(at);

    if (menu) {
        menu->setDefaultAction(ownDefault);
    }
}
