#include "app/clipboardwatch.h"
#include "app/frmhlp.h"

#include <QClipboard>
#include <QGuiApplication>

// Clipboard watch.

void frmHlp::Timer1_Timer()
{
    // The clipboard proper, not the X11 selection that follows the mouse. A clipboard that holds
    // no text, or that cannot be read now, reads as empty and is looked at again next time.
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return;
    }
    const QString text = clipboard->text(QClipboard::Clipboard);
    const auto found = quimbly::recogniseClipboardWord(text, listItems(), m_lastClipboardWord);
    if (!found) {
        return;
    }
    m_lastClipboardWord = found->key;
    bringUpArticle(found->word);
}
