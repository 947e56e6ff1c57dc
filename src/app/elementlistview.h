#ifndef QUIMBLY_APP_ELEMENTLISTVIEW_H
#define QUIMBLY_APP_ELEMENTLISTVIEW_H

#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>

// The items of the element list. The empty separator item is named for what it is to assistive
// technology, which would otherwise meet an item without a name.
class ElementListModel final : public QStringListModel
{
    Q_OBJECT

public:
    using QStringListModel::QStringListModel;
    Q_DISABLE_COPY_MOVE(ElementListModel)

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::AccessibleTextRole && index.isValid() &&
            QStringListModel::data(index, Qt::DisplayRole).toString().isEmpty()) {
            return QStringLiteral("разделитель");
        }
        return QStringListModel::data(index, role);
    }
};

// The view of the element list, with two of QListView's own habits taken out.
class ElementListView final : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;
    Q_DISABLE_COPY_MOVE(ElementListView)

    // The window's key handler jumps to the first name with the typed letter itself; the view's
    // type-ahead search, which follows it, would move on to another name (it looks from the item
    // after the current one and ignores letter case).
    void keyboardSearch(const QString &search) override { Q_UNUSED(search); }

protected:
    // The right button only opens the list's menu (the window sees the press first). Selecting the
    // item under the pointer as well would show another article behind the menu.
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QListView::mousePressEvent(event);
    }
};

#endif
