#include "app/frmhlp.h"

// The element list's own menu and keys, and the commands that rearrange the list.

void frmHlp::List1_MouseDown(QMouseEvent *event)
{
    Q_UNUSED(event);
}

void frmHlp::List1_KeyDown(QKeyEvent *event)
{
    Q_UNUSED(event);
}

void frmHlp::SortList(int d)
{
    Q_UNUSED(d);
}

void frmHlp::ms0_Click() {}

void frmHlp::ms1_Click() {}

void frmHlp::ms3_Click() {}

void frmHlp::ms4_Click() {}
