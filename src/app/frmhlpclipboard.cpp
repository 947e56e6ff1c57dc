#include "app/clipboardwatch.h"
#include "app/frmhlp.h"
#include "ui/taggedtimer.h"

#include <QApplication>
#include <QClipboard>

// Clipboard watch.

void frmHlp::followClipboard()
{
    // The clipboard proper, not the X11 selection that follows the mouse. Qt reports changes made
    // by other programs as well as our own, while the watch is off too.
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) {
                m_clipboardWatch.clipboardMayHaveChanged();
            }
        });
    }
    m_watchSwitchedOn = Timer1->bindableActive().addNotifier([this] {
        if (Timer1->isActive()) {
            m_clipboardWatch.clipboardMayHaveChanged();
        }
    });
}

void frmHlp::Timer1_Timer()
{
    // The tick waits while a modal window or a menu of ours is open: it would rewrite the query
    // and the article under the user's command, stack one error box on another, and on X11
    // activating the window closes an open menu. The clipboard is read once it is closed.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        return;
    }
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return;
    }
    // A clipboard that holds no text, or that cannot be read now (its owner does not answer),
    // reads as empty; it is read again when it changes.
    const auto found =
        m_clipboardWatch.tick(listItems(), [clipboard] { return clipboard->text(QClipboard::Clipboard); });
    if (!found) {
        return;
    }
    bringUpArticle(found->word);
}
