#include "frmhlp.h"

#include "app/announcer.h"
#include "app/articleline.h"
#include "app/elementlist.h"
#include "app/elementlistview.h"
#include "data/referencefile.h"
#include "dialogs/frmabout.h"
#include "resources/appicon.h"
#include "ui/accessible.h"
#include "ui/centreonscreen.h"
#include "ui/taggedtimer.h"
#include "ui/twips.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>

#include <cstdio>
#include <variant>

namespace {

// Client area of the collapsed window; the expanded one is wider by the list (see Command1_Click).
constexpr int ClientWidth = 6900;
constexpr int ClientHeight = 5295;
// Horizontal frame of the window on each side, part of the outer widths below.
constexpr int FrameWidth = 45;
constexpr int CollapsedWidth = 6990;
constexpr int ExpandedWidth = 9060;
constexpr int ExpandShift = 1035;

const QString CollapsedCaption = QStringLiteral(">>");
const QString ExpandedCaption = QStringLiteral("<<");

QFont fieldFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

QAction *addItem(QMenu *menu, const char *name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1StringView(name));
    return action;
}

QAction *addSeparator(QMenu *menu, const char *name)
{
    QAction *action = menu->addSeparator();
    action->setObjectName(QLatin1StringView(name));
    return action;
}

// A plain widget reads as a filler to assistive technology; this one is the program's window.
class MainWindowAccessible final : public QAccessibleWidget
{
public:
    explicit MainWindowAccessible(frmHlp *window) : QAccessibleWidget(window, QAccessible::Window) {}
};

} // namespace

frmHlp::frmHlp(QWidget *parent) : QWidget(parent)
{
    quimbly::provideAccessible<frmHlp, MainWindowAccessible>();
    setObjectName(QStringLiteral("frmHlp"));
    setWindowTitle(QStringLiteral("Квимбли"));
    setWindowIcon(quimbly::applicationIcon());
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(twipsLayoutFont());
    setFixedSize(twips(ClientWidth), twips(ClientHeight));
    createControls();
    createMenus();
    createTrayStandIn();
    followClipboard();
    quimbly::centreOnScreen(*this);
}

frmHlp::~frmHlp() = default;

void frmHlp::createControls()
{
    const QFont font = fieldFont();

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(120, 120, 3255, 285));
    Text1->setFont(font);
    Text1->setAccessibleName(QStringLiteral("Запрос"));

    m_listModel = new ElementListModel(this);
    List1 = new ElementListView(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(7005, 120, 1935, 5100));
    List1->setFont(font);
    List1->setModel(m_listModel);
    List1->setUniformItemSizes(true);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setAccessibleName(QStringLiteral("Список элементов"));
    List1->setVisible(false);

    Command1 = new QPushButton(CollapsedCaption, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(6360, 120, 495, 285));
    Command1->setAccessibleName(QStringLiteral("Развернуть список"));

    Command2 = new QPushButton(QStringLiteral("Поиск"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twipsRect(3360, 120, 735, 285));
    Command2->setDefault(true);

    Label1 = new ArticleLine(QStringLiteral("Элемент"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(0, 600, 6855, 255));

    Label2 = new ArticleLine(QStringLiteral("Атрибуты"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(0, 960, 6855, 255));

    for (QLabel *field : {Label1, Label2}) {
        // They look like read-only one-line fields: window colours and a thin border.
        field->setFont(font);
        field->setAutoFillBackground(true);
        field->setBackgroundRole(QPalette::Base);
        field->setForegroundRole(QPalette::Text);
        field->setFrameShape(QFrame::Box);
        field->setLineWidth(1);
    }

    Text2 = new QPlainTextEdit(this);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(twipsRect(0, 1320, 6855, 3735));
    Text2->setFont(font);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text2->setAccessibleName(QStringLiteral("Текст статьи"));
    // Nothing typed here is kept, so Tab moves on like everywhere else instead of typing a tab.
    Text2->setTabChangesFocus(true);

    Label3 = new QLabel(QStringLiteral("© 2026 Команда «Квимбли». Справочник HTML для веб-авторов"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(-15, 5100, 6615, 210));
    Label3->setFont(font);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setForegroundRole(QPalette::WindowText);

    Label3->setFocusPolicy(Qt::NoFocus);

    // The two article lines are stops only while they hold a line (ArticleLine).
    setTabOrder(Text1, List1);
    setTabOrder(List1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Label1);
    setTabOrder(Label1, Label2);
    setTabOrder(Label2, Text2);

    m_announcer = new Announcer(this);

    Timer1 = new TaggedTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->stop();

    // Key preview: the window sees every key before the focused control.
    for (QWidget *control : std::initializer_list<QWidget *>{Text1, List1, Command1, Command2, Label1, Label2, Text2}) {
        control->installEventFilter(this);
    }
    List1->viewport()->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, &frmHlp::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmHlp::Command2_Click);
    // An item becoming selected, not merely current: the list taking the focus makes its first row
    // current without choosing it.
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmHlp::List1_Click);
    connect(Timer1, &QTimer::timeout, this, &frmHlp::Timer1_Timer);

    Text1->setFocus();
}

void frmHlp::createMenus()
{
    mnux = new QMenu(QStringLiteral("mnux"), this);
    mnux->setObjectName(QStringLiteral("mnux"));
    mnuSpr = addItem(mnux, "mnuSpr", QStringLiteral("Справочник"));
    mnuOpt = addItem(mnux, "mnuOpt", QStringLiteral("Настройки..."));
    mnuAbout = addItem(mnux, "mnuAbout", QStringLiteral("О программе..."));
    m1 = addSeparator(mnux, "m1");
    mnuQuit = addItem(mnux, "mnuQuit", QStringLiteral("Выход"));

    mnu2 = new QMenu(QStringLiteral("mnu2"), this);
    mnu2->setObjectName(QStringLiteral("mnu2"));
    m2 = addSeparator(mnu2, "m2");
    mnu2->setSeparatorsCollapsible(false);
    ms0 = addItem(mnu2, "ms0", QStringLiteral("Сортировать по алфавиту"));
    ms1 = addItem(mnu2, "ms1", QStringLiteral("В обратном порядке"));
    m3 = addSeparator(mnu2, "m3");
    ms3 = addItem(mnu2, "ms3", QStringLiteral("Совпадают с..."));
    ms4 = addItem(mnu2, "ms4", QStringLiteral("Поиск в тексте..."));

    connect(mnuSpr, &QAction::triggered, this, &frmHlp::mnuSpr_Click);
    connect(mnuOpt, &QAction::triggered, this, &frmHlp::mnuOpt_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmHlp::mnuAbout_Click);
    connect(mnuQuit, &QAction::triggered, this, &frmHlp::mnuQuit_Click);
    connect(ms0, &QAction::triggered, this, &frmHlp::ms0_Click);
    connect(ms1, &QAction::triggered, this, &frmHlp::ms1_Click);
    connect(ms3, &QAction::triggered, this, &frmHlp::ms3_Click);
    connect(ms4, &QAction::triggered, this, &frmHlp::ms4_Click);
}

std::optional<int> frmHlp::Form_Load()
{
    if (m_instance.previousInstance()) {
        return startAlongsideRunningInstance();
    }

    setUpTray();

    // The reference is looked for once, here; every later reader opens the file found now. Only
    // what fails at once is checked before any window: the names are read behind the About window
    // (loadList), so that a large reference does not hold the first window back.
    auto located = quimbly::locateTagsFile();
    std::optional<quimbly::FileError> error;
    if (const auto *file = std::get_if<quimbly::TagsFile>(&located)) {
        m_tagsFile = *file;
        error = m_tagsFile.check();
    } else {
        error = std::get<quimbly::FileError>(located);
    }
    if (!error) {
        showAboutAtStartUp();
        if (m_quitting) {
            return 0;
        }
        // Closed before it was first painted.
        if (!m_listLoaded) {
            loadList();
        }
        error = m_loadError;
    }
    if (error) {
        removeTrayIcon();
        showCriticalError(error->message());
        return 1;
    }
    return std::nullopt;
}

void frmHlp::loadList()
{
    m_listLoaded = true;
    QStringList names;
    if (auto error = quimbly::readElementNames(m_tagsFile, names, &m_recordIndex)) {
        // The file changed since it was checked: start-up fails as if it had been found so.
        m_loadError = std::move(error);
        if (m_about) {
            m_about->close();
        }
        return;
    }
    setListItems(quimbly::startUpOrder(std::move(names)));
    listenForLaterStarts();
    // Shown in the window still hidden, so that what later starts ask for during the About window
    // comes after it.
    if (m_requestedArticle) {
        Text1->setText(*m_requestedArticle);
        ShowArticle(*m_requestedArticle);
    }
}

void frmHlp::showCriticalError(const QString &message)
{
    std::fprintf(stderr, "quimbly: %s\n", qUtf8Printable(message));
    QMessageBox::critical(isVisible() ? this : nullptr, QStringLiteral("Квимбли"), message);
}

QStringList frmHlp::listItems() const
{
    return m_listModel->stringList();
}

void frmHlp::setListItems(const QStringList &items)
{
    m_listModel->setStringList(items);
}

bool frmHlp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (Form_KeyDown(key)) {
            return true;
        }
        if (watched == List1) {
            List1_KeyDown(key);
        }
    } else if (event->type() == QEvent::MouseButtonPress && watched == List1->viewport()) {
        List1_MouseDown(static_cast<QMouseEvent *>(event));
    } else if (event->type() == QEvent::ContextMenu &&
               static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard) {
        // Qt follows the Applications key with a context-menu request of its own (on X11 at the
        // release), which would open a text box's editing menu over ours. The key has opened our
        // menu already; should the key itself not have come through, the request opens it.
        if (QApplication::activePopupWidget() != mnu2 && QApplication::activePopupWidget() != mnux) {
            showContextMenu();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmHlp::keyPressEvent(QKeyEvent *event)
{
    if (!Form_KeyDown(event)) {
        QWidget::keyPressEvent(event);
    }
}

bool frmHlp::Form_KeyDown(QKeyEvent *event)
{
    // Modifier keys are not looked at, but for Shift alone with F10: Shift+Esc hides and Ctrl+F10
    // quits as well.
    switch (event->key()) {
    case Qt::Key_Escape:
        hideToTray();
        return true;
    case Qt::Key_F10:
        // Shift+F10 is the desktop's context-menu key; quitting on it would end the program for
        // somebody who only wanted a menu.
        if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            showContextMenu();
        } else {
            mnuQuit_Click();
        }
        return true;
    case Qt::Key_Menu:
        // On the list the Applications key opens the list's menu (the list's own key handling);
        // anywhere else it offers the tray menu's commands.
        if (focusWidget() == List1) {
            return false;
        }
        showContextMenu();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Command2 is the default button; on Command1 itself Enter presses Command1.
        (focusWidget() == Command1 ? Command1 : Command2)->click();
        return true;
    default:
        return false;
    }
}

void frmHlp::showContextMenu()
{
    if (focusWidget() == List1) {
        // At the mouse pointer, as the Applications key opens it on the list.
        mnu2->popup(QCursor::pos());
        return;
    }
    // The tray menu's commands, under the control with the focus, where the eye already is.
    QWidget *anchor = focusWidget() ? focusWidget() : this;
    mnux->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void frmHlp::Command1_Click()
{
    // The caption holds the state: ">>" collapsed, anything else expanded.
    if (Command1->text() == CollapsedCaption) {
        move(x() - twips(ExpandShift), y());
        setFixedWidth(twips(ExpandedWidth - 2 * FrameWidth));
        List1->setVisible(true);
        Command1->setText(ExpandedCaption);
        Command1->setAccessibleName(QStringLiteral("Свернуть список"));
    } else {
        setFixedWidth(twips(CollapsedWidth - 2 * FrameWidth));
        move(x() + twips(ExpandShift), y());
        List1->setVisible(false);
        Command1->setText(CollapsedCaption);
        Command1->setAccessibleName(QStringLiteral("Развернуть список"));
    }
}
