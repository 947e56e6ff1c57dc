#include "app/frmhlp.h"

// Article view: looking an element up and showing its article.

void frmHlp::ShowArticle(const QString &name)
{
    Q_UNUSED(name);
}

void frmHlp::List1_Click() {}

void frmHlp::Command2_Click()
{
}
