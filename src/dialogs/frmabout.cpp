/*
 * The About window: a fixed-size dialog laid out in twips, with labels on a grey panel and a
 * ClickableLabel that closes it. The constructor builds the controls, centres the window and then
 * sets the caption from the version numbers. Esc and Enter are swallowed. Its accessible interface
 * hides the decorative panel and rule from assistive technology.
 */
#include "frmabout.h"

#include "dialogs/aboutcaption.h"
#include "dialogs/clickablelabel.h"
#include "dialogs/fittowidth.h"
#include "resources/version.h"
#include "ui/accessible.h"
#include "ui/centreonscreen.h"
#include "ui/twips.h"

#include <QAccessibleWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Client area in twips; twips() turns these into pixels in the constructor.
constexpr int ClientWidth = 4725;
constexpr int ClientHeight = 3420;

const QColor PanelColour(192, 192, 192);
const QColor LinkColour(0, 0, 255);

const QString Makers = QStringLiteral("Команда «Квимбли»");
const QString Contact = QStringLiteral("quimbly@example.org   www.example.org/quimbly");

// The panel's labels keep the font they were designed with; where it is missing Qt picks the
// nearest one it has.
QFont panelFont(qreal points, bool underline = false)
{
    // Only the family is named here; if it is missing, Qt falls back to the closest font it has.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setWeight(QFont::Bold);
    font.setUnderline(underline);
    return font;
}

// When text is null the label keeps its palette's text colour. Without autoFillBackground the
// Window colour would never be painted.
void paint(QLabel *label, const QColor &background, const QColor *text = nullptr)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    if (text) {
        palette.setColor(QPalette::WindowText, *text);
    }
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// The window as assistive technology sees it: the grey panel and the rule only decorate, so they
// are left out of its children, and a screen reader reads the texts without empty stops between.
class AboutAccessible final : public QAccessibleWidget
{
public:
    explicit AboutAccessible(frmAbout *about) : QAccessibleWidget(about, QAccessible::Dialog) {}

    // The list is rebuilt on every call, so labels added later are counted too.
    int childCount() const override { return int(content().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = content();
        // An index outside the list gives null rather than an error.
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children.at(index))
                                                     : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // indexOf gives -1 for an object that is not one of the listed children, and so does a
        // null child.
        return child ? int(content().indexOf(child->object())) : -1;
    }

private:
    QList<QWidget *> content() const
    {
        const auto *about = static_cast<const frmAbout *>(widget());
        QList<QWidget *> children;
        // Only direct children are listed. Any child window is skipped, and so are the panel
        // Label3 and the rule Line1.
        for (QWidget *child : about->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && child != about->Label3 && child != about->Line1) {
                children.append(child);
            }
        }
        return children;
    }
};

} // namespace

// A tool window with a title bar and a close box only; CustomizeWindowHint drops the other frame
// buttons.
frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    quimbly::provideAccessible<frmAbout, AboutAccessible>();
    setObjectName(QStringLiteral("frmAbout"));
    // The font and fixed size come before the controls and centring, since centring needs the
    // window's final size.
    setFont(twipsLayoutFont());
    setFixedSize(twips(ClientWidth), twips(ClientHeight));
    createControls();
    quimbly::centreOnScreen(*this);
    Form_Load();
}

frmAbout::~frmAbout() = default;

void frmAbout::createControls()
{
    // Plain text keeps any markup characters in a caption from being read as rich text. NoFocus
    // leaves the link as the only control that Tab can reach.
    const auto label = [this](const char *name, const QString &text, const QRect &geometry) {
        auto *created = new QLabel(text, this);
        created->setObjectName(QLatin1StringView(name));
        created->setGeometry(geometry);
        created->setTextFormat(Qt::PlainText);
        created->setFocusPolicy(Qt::NoFocus);
        return created;
    };

    Label1 = label("Label1", QStringLiteral("Адрес"), twipsRect(120, 120, 735, 255));
    Label2 = label("Label2", QStringLiteral("quimbly/about"), twipsRect(960, 120, 3615, 270));
    paint(Label2, Qt::white);
    Label2->setFrameShape(QFrame::Box);
    Label2->setLineWidth(1);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    // One pixel high, whatever the twips scale.
    Line1->setGeometry(0, twips(480), twips(4680), 1);

    // Label3 has no text; it is only the grey box the other labels sit on.
    Label3 = label("Label3", QString(), twipsRect(0, 600, 4695, 2775));
    paint(Label3, PanelColour);
    Label3->setFrameShape(QFrame::Box);
    Label3->setLineWidth(1);

    Label4 = label("Label4", Makers, twipsRect(120, 720, 4455, 375));
    Label4->setFont(panelFont(13.5));
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label5 = label("Label5", QStringLiteral("Код программы"), twipsRect(360, 1320, 1455, 255));
    Label6 = label("Label6", Makers, twipsRect(1920, 1320, 2655, 255));
    Label7 = label("Label7", QStringLiteral("Справочник"), twipsRect(360, 1680, 1455, 255));
    Label8 = label("Label8", Makers, twipsRect(1920, 1680, 2415, 255));
    Label9 = label("Label9", QStringLiteral("Под редакцией"), twipsRect(360, 2040, 1455, 255));
    Label10 = label("Label10", Makers, twipsRect(1920, 2040, 2415, 255));
    // Rows 5 to 10 pair a role on the left with the makers on the right.
    for (QLabel *row : {Label5, Label6, Label7, Label8, Label9, Label10}) {
        row->setFont(panelFont(8.25));
        row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    Label12 = label("Label12", Contact, twipsRect(120, 2520, 4455, 255));
    Label12->setFont(panelFont(8.25));
    Label12->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    Label11 = new ClickableLabel(QStringLiteral("Закрыть окно"), this);
    Label11->setObjectName(QStringLiteral("Label11"));
    Label11->setGeometry(twipsRect(120, 3105, 4455, 255));
    Label11->setFont(panelFont(8.25, true));
    Label11->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    for (QLabel *onPanel : {Label4, Label5, Label6, Label7, Label8, Label9, Label10}) {
        paint(onPanel, PanelColour);
    }
    // The link and the contact line take the blue text colour on the panel's grey.
    for (QLabel *link : {Label12, static_cast<QLabel *>(Label11)}) {
        paint(link, PanelColour, &LinkColour);
    }
    for (QLabel *text :
         {Label4, Label5, Label6, Label7, Label8, Label9, Label10, Label12, static_cast<QLabel *>(Label11)}) {
        // This runs after the fonts are set, because fitToWidth shrinks from the current font and
        // compares sizeHint against the width already set.
        fitToWidth(text);
    }
    // The panel lies behind everything drawn on it.
    Label3->lower();

    // Whether the link is clicked, pressed with a key or activated by a screen reader, it arrives
    // here and closes the window.
    connect(Label11, &ClickableLabel::clicked, this, &frmAbout::Label11_Click);

    // The window opens with the focus on itself, where Esc and Enter do nothing; Tab reaches the
    // link, which Space and Enter then follow.
    setFocusPolicy(Qt::ClickFocus);
    // ClickFocus lets the dialog itself hold the focus, so the focus is not taken by the link.
    setFocus();
}

void frmAbout::Form_Load()
{
    // For version 1, minor 2, revision 3 the caption is "About QUIMBLY 1.02, build 3".
    setWindowTitle(quimbly::aboutCaption(quimbly::version::Major, quimbly::version::Minor, quimbly::version::Revision));
}

void frmAbout::Label11_Click()
{
    close();
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Esc and look for a default button on Enter; here neither does a thing.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Accepting the key stops QDialog from seeing it, so it cannot reject on Esc or look for a
        // default button.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
