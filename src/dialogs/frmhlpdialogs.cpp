#include "app/frmhlp.h"
#include "dialogs/frmopt.h"

// Opening the options and About windows from the main window.

void frmHlp::showAboutAtStartUp() {}

void frmHlp::mnuOpt_Click()
{
    // One options window at most: choosing the item again only brings it forward.
    if (!m_frmOpt) {
        m_frmOpt = new frmOpt(*this);
    }
    m_frmOpt->show();
    m_frmOpt->raise();
    m_frmOpt->activateWindow();
}

void frmHlp::mnuAbout_Click() {}
