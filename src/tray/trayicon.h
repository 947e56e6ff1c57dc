#ifndef QUIMBLY_TRAY_TRAYICON_H
#define QUIMBLY_TRAY_TRAYICON_H

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>

#include <optional>

class QAction;
class QMenu;
class QWidget;

// One icon in the notification area on behalf of one owner window. Its properties only store:
// nothing changes on screen until Add, Modify or Delete. The tray's mouse reports come back as one
// event, OnIcon, carrying the low byte of the mouse message (2 left button released, 5 right
// button released, see TrayMessage); CallPopupMenu opens a menu for the owner there. Destroying
// the component takes its icon away as well; the owner calls Delete first all the same.
class TrayIcon final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWidget *hwnd READ hwnd WRITE setHwnd)
    Q_PROPERTY(QIcon Icon READ Icon WRITE setIcon)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)

public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;
    Q_DISABLE_COPY_MOVE(TrayIcon)

    // The owner window.
    QWidget *hwnd() const { return m_hwnd; }
    void setHwnd(QWidget *NewValue) { m_hwnd = NewValue; }

    QIcon Icon() const { return m_icon; }
    void setIcon(const QIcon &NewValue) { m_icon = NewValue; }

    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString &NewValue) { m_toolTipText = NewValue; }

    // The menu of a right click on the icon. A StatusNotifierItem host (KDE Plasma, Xfce, GNOME's
    // AppIndicator extension) draws it itself from a copy exported over D-Bus, and its items run
    // the same actions; an XEmbed notification area leaves it to OnIcon and CallPopupMenu.
    void setHostMenu(QMenu *menu);
    // Whether the icon lives with a StatusNotifierItem host rather than in an XEmbed area.
    bool onStatusNotifierHost() const { return m_onStatusNotifierHost; }

    // Puts the icon with its tooltip into the notification area. While it is there, a second Add
    // changes nothing.
    void Add();
    // Shows the current Icon and ToolTipText on the icon that Add put up; nothing before Add.
    void Modify();
    // Takes the icon that Add put up out of the notification area; nothing before Add.
    void Delete();

    // Decodes one mouse report and raises OnIcon when it is a tray report: y is 0 and x holds the
    // mouse message (see trayEventCode). The tray's own reports arrive here too.
    void CallEvent(float X, float Y);

    // Opens PopMenu at the pointer, or at (X, Y) in Window's coordinates for whichever is given,
    // with DefMenu in bold as its default item, and returns when the menu has closed. Either mouse
    // button chooses an item. The host menu on a StatusNotifierItem host is the host's to show:
    // asked for here, it opens nothing more.
    void CallPopupMenu(QWidget *Window, QMenu *PopMenu, std::optional<int> X = std::nullopt,
                       std::optional<int> Y = std::nullopt, QAction *DefMenu = nullptr);

signals:
    void OnIcon(int MouseButton);

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void applyToShownIcon();

    QPointer<QWidget> m_hwnd;
    QIcon m_icon;
    QString m_toolTipText;

    // The icon in the notification area; what it shows is what Add and Modify last applied.
    QSystemTrayIcon *m_shown = nullptr;
    bool m_added = false;
    // Decided once, as Qt decides where the icon goes when it is created.
    bool m_onStatusNotifierHost = false;
    QPointer<QMenu> m_hostMenu;
};

#endif
