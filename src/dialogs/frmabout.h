#ifndef QUIMBLY_DIALOGS_FRMABOUT_H
#define QUIMBLY_DIALOGS_FRMABOUT_H

#include <QDialog>

class ClickableLabel;
class QFrame;
class QLabel;

// The About window: the version in its caption, the makers on a grey panel, and the link-like
// label "Закрыть окно" that closes it. Esc and Enter do nothing here.
class frmAbout final : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;
    Q_DISABLE_COPY_MOVE(frmAbout)

    // Controls, named as in the window's definition.
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
    ClickableLabel *Label11 = nullptr;
    QFrame *Line1 = nullptr;

public slots:
    void Label11_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void Form_Load();
};

#endif
