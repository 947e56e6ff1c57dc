#ifndef QUIMBLY_DIALOGS_FRMOPT_H
#define QUIMBLY_DIALOGS_FRMOPT_H

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TaggedTimer;

// What the options window works on, all of it the main window's: the timer whose running state is
// the clipboard-watch switch and whose tag is the case-insensitive-search switch, and the five
// fields whose font it sets, in the order it sets them.
struct frmOptTargets
{
    TaggedTimer *Timer1 = nullptr;
    QWidget *Label1 = nullptr;
    QWidget *Label2 = nullptr;
    QWidget *Text2 = nullptr;
    QWidget *List1 = nullptr;
    QWidget *Text1 = nullptr;
};

// The options window: the clipboard-watch and case-insensitive-search switches and the font of
// five fields of the main window. It keeps nothing of its own: it shows the switches as the timer
// holds them, and "Ok" writes them back there and the font into the fields. It deletes itself when
// closed, and goes as soon as any of its targets goes.
class frmOpt final : public QDialog
{
    Q_OBJECT

public:
    explicit frmOpt(const frmOptTargets &targets);
    ~frmOpt() override;
    Q_DISABLE_COPY_MOVE(frmOpt)

    // Controls, named as in the window's definition. The font controls sit in Frame1.
    QPushButton *Command1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    // Under the font group, only for a native Wayland client: when the clipboard watch can see.
    QLabel *Label1 = nullptr;
    QComboBox *Combo1 = nullptr;
    QCheckBox *Check3 = nullptr;
    QCheckBox *Check4 = nullptr;
    QComboBox *Combo2 = nullptr;
    QComboBox *Combo3 = nullptr;
    QCheckBox *Check5 = nullptr;
    QCheckBox *Check6 = nullptr;
    QCheckBox *Check7 = nullptr;

public slots:
    // "Ok": applies the switches and the font, then closes the window.
    void Command1_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void addWaylandNote();
    // Shows the main window's switches and fills the font list.
    void Form_Load();
    // Gives the target the font name unless it is empty, the size unless it is 0, and the style
    // of the style list's entry: 1 regular, 2 bold, 3 italic, 4 bold italic, anything else none.
    void ApplyFont(const QString &FontName, int Size, int Style, QWidget *target);

    frmOptTargets m_targets;
};

#endif
