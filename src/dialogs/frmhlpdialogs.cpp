#include "app/frmhlp.h"

// Opening the options and About windows from the main window.

void frmHlp::showAboutAtStartUp() {}

void frmHlp::mnuOpt_Click() {}

void frmHlp::mnuAbout_Click() {}
