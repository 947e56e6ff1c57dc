#ifndef QUIMBLY_APP_FRMHLP_H
#define QUIMBLY_APP_FRMHLP_H

#include "app/articleline.h"
#include "app/clipboardwatch.h"
#include "app/instanceguard.h"
#include "data/recordindex.h"
#include "data/tagsfile.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <optional>

namespace quimbly {
class InstanceServer;
}

class Announcer;
class frmAbout;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;
class TaggedTimer;
class frmOpt;
class TrayIcon;

// The main window: query field, element and attribute lines, article text and, when widened, the
// element list. It owns the tray menu, the list's menu and the clipboard timer. The handlers only
// route events to the logic under src/app and src/data and show what it returns.
class frmHlp final : public QWidget
{
    Q_OBJECT

public:
    explicit frmHlp(QWidget *parent = nullptr);
    ~frmHlp() override;
    Q_DISABLE_COPY_MOVE(frmHlp)

    // The whole start-up. Returns nothing when the program goes on to show this window, or the
    // exit status of a start that ended here (a second instance, an unreadable reference file).
    std::optional<int> Form_Load();

    // An element named on the command line: its article shows when the window first appears, or,
    // when this user's instance already runs, in that instance's window.
    void requestArticle(const QString &name);

    // The items of the element list as they stand.
    QStringList listItems() const;

    // Finds the element's record in the reference file and shows its article.
    void ShowArticle(const QString &name);

    // Removes the separator items and sorts the list: 1 ascending, 0 descending.
    void SortList(int d);

    // Controls, named as in the window's definition.
    QLineEdit *Text1 = nullptr;
    QListView *List1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    ArticleLine *Label1 = nullptr;
    ArticleLine *Label2 = nullptr;
    QPlainTextEdit *Text2 = nullptr;
    QLabel *Label3 = nullptr;
    TaggedTimer *Timer1 = nullptr;

    // The hidden menus and their items.
    QMenu *mnux = nullptr;
    QAction *mnuSpr = nullptr;
    QAction *mnuOpt = nullptr;
    QAction *mnuAbout = nullptr;
    QAction *m1 = nullptr;
    QAction *mnuQuit = nullptr;
    QMenu *mnu2 = nullptr;
    QAction *m2 = nullptr;
    QAction *ms0 = nullptr;
    QAction *ms1 = nullptr;
    QAction *m3 = nullptr;
    QAction *ms3 = nullptr;
    QAction *ms4 = nullptr;

    // The tray icon, from the tray set-up at start-up to the quit command.
    TrayIcon *cTray = nullptr;

    // Shown only while the desktop has no notification area: the tray menu's commands, which
    // could not be reached otherwise, in a menu of the window itself.
    QPushButton *Command3 = nullptr;
    QMenu *mnuWindow = nullptr;

public slots:
    void Command1_Click();
    void Command2_Click();
    void List1_Click();
    void Timer1_Timer();
    void mnuSpr_Click();
    void mnuOpt_Click();
    void mnuAbout_Click();
    void mnuQuit_Click();
    void ms0_Click();
    void ms1_Click();
    void ms3_Click();
    void ms4_Click();
    void cTray_OnIcon(int MouseButton);
    // Shows the article of name and brings the window forward, also out of the tray, as the
    // clipboard watch and a later start of the program ask; an empty name only brings it forward.
    void bringUpArticle(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void List1_MouseDown(QMouseEvent *event);
    void List1_KeyDown(QKeyEvent *event);

    // The tray's part of start-up and quitting.
    void setUpTray();
    void removeTrayIcon();
    // Hides the window to the tray.
    void hideToTray();
    // Shows the About window modally and, once it is painted, builds the list behind it (loadList);
    // start-up goes on when it is closed.
    void showAboutAtStartUp();
    // The names and the record index read, the list filled, later starts listened for and the
    // article asked for on the command line shown. A read that fails closes the About window and
    // leaves its error in m_loadError.
    void loadList();
    // Gives a window that was minimised in place of the tray its own kind of window back.
    void leaveMinimised();
    // The window's own menu button, standing in for the tray menu where there is no tray.
    void createTrayStandIn();
    void showTrayStandInWithoutTray();

    // Start-up when this user's instance already runs: the name goes to it, or the box says so.
    int startAlongsideRunningInstance();
    // Lets later starts reach this instance.
    void listenForLaterStarts();

    void createControls();
    void createMenus();
    // Tells the clipboard watch when the clipboard may hold something it has not read.
    void followClipboard();

    // Sees every key pressed in the window before the focused control does. True when the key
    // has been dealt with here.
    bool Form_KeyDown(QKeyEvent *event);
    // The context-menu key: the list's menu on the list, the tray menu's commands elsewhere.
    void showContextMenu();

    void setListItems(const QStringList &items);
    // The selected row of the list, -1 when no item is selected.
    qsizetype selectedListRow() const;
    // How a rearranged list treats the row it selects.
    enum class Selection
    {
        Choose,
        Keep
    };
    // Puts new items into the list, makes the given row current and selected (none: no item) and
    // gives the list, when it is shown, the focus.
    // A chosen row shows its article like the user's choice; a kept one only stays selected.
    void rearrangeList(const QStringList &items, std::optional<qsizetype> select, Selection how = Selection::Choose);
    void showCriticalError(const QString &message);

    quimbly::InstanceGuard m_instance;
    quimbly::InstanceServer *m_instanceServer = nullptr;
    std::optional<QString> m_requestedArticle;
    // The reference file that every reader opens, found at start-up (locateTagsFile).
    quimbly::TagsFile m_tagsFile;
    // Where the record lines lay at start-up; each look-up checks it against the file first.
    quimbly::RecordIndex m_recordIndex;
    QStringListModel *m_listModel = nullptr;
    // Tells assistive technology what a look-up found, also when it found nothing.
    Announcer *m_announcer = nullptr;
    // Set while the list keeps its selection across a rearrangement, which chooses nothing anew.
    bool m_keepingSelection = false;

    // The clipboard watch between ticks: the element it last brought up, and whether it must read.
    quimbly::ClipboardWatch m_clipboardWatch;
    // Switching the watch on makes it read the clipboard at its next tick.
    QPropertyNotifier m_watchSwitchedOn;
    // The options window while it is open.
    QPointer<frmOpt> m_frmOpt;

    // The single About window while it is open.
    QPointer<frmAbout> m_about;
    // Set by loadList, which start-up runs once.
    bool m_listLoaded = false;
    std::optional<quimbly::FileError> m_loadError;
    // Set by the quit command; start-up stops there when it comes during the About window.
    bool m_quitting = false;
    // The window's own flags while it is minimised as an ordinary window (no notification area).
    std::optional<Qt::WindowFlags> m_flagsBeforeMinimising;
};

#endif
