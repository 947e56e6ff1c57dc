#include "app/frmhlp.h"

// Clipboard watch.

void frmHlp::Timer1_Timer() {}
