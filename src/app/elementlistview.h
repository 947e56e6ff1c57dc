#ifndef QUIMBLY_APP_ELEMENTLISTVIEW_H
#define QUIMBLY_APP_ELEMENTLISTVIEW_H

#include <QListView>

// The view of the element list. The window's key handler jumps to the first name with the typed
// letter itself; the view's own type-ahead search, which follows it, would move the selection on
// to another name (it looks from the item after the current one and ignores letter case).
class ElementListView final : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;
    Q_DISABLE_COPY_MOVE(ElementListView)

    void keyboardSearch(const QString &search) override { Q_UNUSED(search); }
};

#endif
