#include "app/frmhlp.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmopt.h"
#include "ui/taggedtimer.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>

// Opening the options and About windows from the main window.

void frmHlp::showAboutAtStartUp()
{
    m_about = new frmAbout(this);
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to this window only: an application-modal window would also block the tray icon, and
    // the tray menu must stay usable, "Выход" included, while start-up waits here.
    m_about->setWindowModality(Qt::WindowModal);
    m_about->exec();
}

void frmHlp::mnuOpt_Click()
{
    // One options window at most: choosing the item again only brings it forward.
    if (!m_frmOpt) {
        m_frmOpt = new frmOpt({Timer1, Label1, Label2, Text2, List1, Text1});
    }
    m_frmOpt->show();
    m_frmOpt->raise();
    m_frmOpt->activateWindow();
}

void frmHlp::mnuAbout_Click()
{
    if (!m_about) {
        m_about = new frmAbout(this);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
