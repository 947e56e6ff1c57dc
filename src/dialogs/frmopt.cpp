/*
 * The options window, which works on the main window's timer and five of its fields, reached
 * through frmOptTargets. The constructor builds the controls and then Form_Load copies the timer's
 * state into the two switches and fills the font list. Command1_Click writes the switches back to
 * the timer, applies font name, size and style to each field whose box is ticked, and closes the
 * window. WA_DeleteOnClose means closing deletes it; it also deletes itself as soon as any target
 * is destroyed.
 */
#include "frmopt.h"

#include "dialogs/fittowidth.h"
#include "dialogs/fontfamilies.h"
#include "dialogs/fontsize.h"
#include "dialogs/namedcombobox.h"
#include "ui/centreonscreen.h"
#include "ui/taggedtimer.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Client area in twips. addWaylandNote may make the window taller.
constexpr int ClientWidth = 4680;
constexpr int ClientHeight = 2880;

// The case-insensitive-search switch is on when the timer's tag is exactly this.
const QString SwitchOn = QStringLiteral("1");

// The box is fitted only after its caption and geometry are set, because fitToWidth measures
// against the width.
QCheckBox *addCheckBox(QWidget *parent, const char *name, const QString &caption, QRect geometry, bool ticked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1StringView(name));
    box->setGeometry(geometry);
    box->setChecked(ticked);
    fitToWidth(box);
    return box;
}

QComboBox *addComboBox(QWidget *parent, const char *name, const QString &spokenName, QRect geometry,
                       const QStringList &items, bool editable)
{
    auto *combo = new NamedComboBox(spokenName, parent);
    combo->setObjectName(QLatin1StringView(name));
    combo->setGeometry(geometry);
    combo->setEditable(editable);
    // Typed sizes are used as they stand and not added to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    // addItems on an empty box selects entry 0, and this undoes that, so nothing shows as chosen
    // and no change is made unless the user picks something.
    combo->setCurrentIndex(-1);
    return combo;
}

} // namespace

frmOpt::frmOpt(const frmOptTargets &targets) : m_targets(targets)
{
    setObjectName(QStringLiteral("frmOpt"));
    setWindowTitle(QStringLiteral("Настройки \"Квимбли\""));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(twipsLayoutFont());
    setFixedSize(twips(ClientWidth), twips(ClientHeight));
    createControls();
    quimbly::centreOnScreen(*this);

    // The window has no parent, so that it is not tied to the main window hidden in the tray. As it
    // writes into the main window's timer and fields, it must not outlive them.
    for (QObject *target : std::initializer_list<QObject *>{m_targets.Timer1, m_targets.Label1, m_targets.Label2,
                                                            m_targets.Text2, m_targets.List1, m_targets.Text1}) {
        // Each connection has this as its context, so deleting the window drops the remaining
        // connections; a second target going later cannot run the lambda again.
        connect(target, &QObject::destroyed, this, [this] { delete this; });
    }

    // Form_Load must run after createControls, because it reads Check1, Check2 and Combo1.
    Form_Load();
}

frmOpt::~frmOpt() = default;

void frmOpt::createControls()
{
    Command1 = new QPushButton(QStringLiteral("Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(3360, 240, 1215, 495));
    // As the default button it is also what Enter triggers; keyPressEvent makes Esc do the same.
    Command1->setDefault(true);

    Check1 =
        addCheckBox(this, "Check1", QStringLiteral("Следить за буфером обмена"), twipsRect(120, 120, 3015, 255), false);
    Check2 = addCheckBox(this, "Check2", QStringLiteral("Регистронезависимый поиск текста"),
                         twipsRect(120, 480, 3135, 255), false);

    Frame1 = new QGroupBox(QStringLiteral("Шрифт"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 840, 4455, 1935));

    // Left empty here; Form_Load fills it with the installed families.
    Combo1 = addComboBox(Frame1, "Combo1", QStringLiteral("Шрифт"), twipsRect(720, 120, 1935, 315), {}, false);
    Check3 = addCheckBox(Frame1, "Check3", QStringLiteral("Применить для поля \"Элемент\""),
                         twipsRect(240, 600, 3975, 255), true);
    Check4 = addCheckBox(Frame1, "Check4", QStringLiteral("Применить для поля \"Атрибуты\""),
                         twipsRect(240, 840, 3975, 255), true);
    // Editable, so any size can be typed. The empty first entry and unparsable text both give size
    // 0, which leaves the size unchanged.
    Combo2 = addComboBox(Frame1, "Combo2", QStringLiteral("Размер шрифта"), twipsRect(2760, 120, 975, 315),
                         {QString(), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                          QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                          QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("18"),
                          QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24")},
                         true);
    // The style is taken by its place in the list, not by its text.
    Combo3 = addComboBox(
        Frame1, "Combo3", QStringLiteral("Начертание"), twipsRect(3840, 120, 630, 315),
        {QString(), QStringLiteral("reg"), QStringLiteral("b"), QStringLiteral("i"), QStringLiteral("b i")}, false);
    // The shown abbreviations are spoken in full.
    const QString spokenStyles[] = {QString(), QStringLiteral("обычный"), QStringLiteral("полужирный"),
                                    QStringLiteral("курсив"), QStringLiteral("полужирный курсив")};
    // spokenStyles must have one entry for each of Combo3's items, in the same order; the loop
    // indexes it by item number.
    for (int entry = 0; entry < Combo3->count(); ++entry) {
        Combo3->setItemData(entry, spokenStyles[entry], Qt::AccessibleTextRole);
    }
    Check5 = addCheckBox(Frame1, "Check5", QStringLiteral("Применить для текста статьи"),
                         twipsRect(240, 1080, 3255, 255), true);
    Check6 = addCheckBox(Frame1, "Check6", QStringLiteral("Применить для списка функций"),
                         twipsRect(240, 1320, 3615, 255), true);
    Check7 = addCheckBox(Frame1, "Check7", QStringLiteral("Применить для поля запроса"),
                         twipsRect(240, 1560, 3615, 255), true);

    // Comes before the tab order is set; the note is a label and takes no focus.
    addWaylandNote();

    const QList<QWidget *> order{Command1, Check1, Check2, Combo1, Check3, Check4,
                                 Combo2,   Combo3, Check5, Check6, Check7};
    // Chains neighbours pairwise: Command1 then Check1, Check1 then Check2, and so on to Check7.
    for (qsizetype i = 1; i < order.size(); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
    // The window opens with the focus on Ok.
    Command1->setFocus();

    connect(Command1, &QPushButton::clicked, this, &frmOpt::Command1_Click);
}

void frmOpt::addWaylandNote()
{
    // A Wayland compositor gives the clipboard only to the focused window. The program goes
    // through XWayland by default; whoever chose Qt's Wayland plugin learns here what it costs.
    if (!QGuiApplication::platformName().startsWith(QLatin1StringView("wayland"))) {
        return;
    }
    // With a client height of 2880 the note starts at 2835 twips and ends at 3315, and the window
    // becomes 3435 twips high.
    constexpr int NoteTop = ClientHeight - 45;
    constexpr int NoteHeight = 480;
    Label1 =
        new QLabel(QStringLiteral("В сеансе Wayland буфер обмена виден программе, только пока её окно активно."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(twipsRect(120, NoteTop, 4455, NoteHeight));
    // Only the height changes; the fixed width stays.
    setFixedHeight(twips(NoteTop + NoteHeight + 120));
}

void frmOpt::Form_Load()
{
    // The clipboard-watch switch is the timer running, so it is read live rather than stored.
    Check1->setChecked(m_targets.Timer1->isActive());
    // Only a tag of exactly "1" ticks the box; any other tag, the empty one included, leaves it
    // clear.
    Check2->setChecked(m_targets.Timer1->tag() == SwitchOn);

    // The empty entry lets the user leave the family as it is. With index -1 currentText is empty
    // too, which ApplyFont treats the same way.
    Combo1->addItem(QString());
    Combo1->addItems(quimbly::fontFamilyNames(QFontDatabase::families()));
    Combo1->setCurrentIndex(-1);
}

void frmOpt::keyPressEvent(QKeyEvent *event)
{
    // "Ok" is both the default and the cancel button: Enter and Esc apply the options alike,
    // whatever control has the focus. Only the close box leaves without applying.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // click() emits clicked(), which runs Command1_Click, applies the options and closes the
        // window.
        Command1->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmOpt::Command1_Click()
{
    TaggedTimer *timer = m_targets.Timer1;
    if (!Check1->isChecked()) {
        // start() is called only when the timer is stopped, because starting a running timer would
        // restart its interval.
        timer->stop();
    } else if (!timer->isActive()) {
        timer->start();
    }
    // Unticked writes an empty tag, which Form_Load reads back as off.
    timer->setTag(Check2->isChecked() ? SwitchOn : QString());

    const QString fontName = Combo1->currentText();
    // With a Russian locale, "12,6" gives 13 and an empty entry gives 0.
    const int size = quimbly::fontSizeFromText(Combo2->currentText(), QLocale());
    // The position in the list picks the style: -1 for no choice or 0 for the empty entry leave it
    // unchanged.
    const int style = Combo3->currentIndex();
    // Each tick box is paired with the field it controls, in frmOptTargets order.
    const std::pair<QCheckBox *, QWidget *> targets[] = {
        {Check3, m_targets.Label1}, {Check4, m_targets.Label2}, {Check5, m_targets.Text2},
        {Check6, m_targets.List1},  {Check7, m_targets.Text1},
    };
    for (const auto &[box, target] : targets) {
        if (box->isChecked()) {
            ApplyFont(fontName, size, style, target);
        }
    }

    // With WA_DeleteOnClose set, closing also deletes the window.
    close();
}

void frmOpt::ApplyFont(const QString &FontName, int Size, int Style, QWidget *target)
{
    // Starting from the target's current font keeps every part that is not being changed.
    QFont font = target->font();
    if (!FontName.isEmpty()) {
        font.setFamily(FontName);
    }
    if (Size != 0) {
        // Whole points only; fontSizeFromText has already rounded the size and kept it within 1 to
        // 200.
        font.setPointSize(Size);
    }
    switch (Style) {
    case 1:
        font.setBold(false);
        font.setItalic(false);
        break;
    case 2:
        font.setBold(true);
        font.setItalic(false);
        break;
    case 3:
        font.setBold(false);
        font.setItalic(true);
        break;
    case 4:
        font.setBold(true);
        font.setItalic(true);
        break;
    default:
        // The empty entry, or no entry chosen: the style stays as it is.
        break;
    }
    target->setFont(font);
}
