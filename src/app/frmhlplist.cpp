#include "app/elementlist.h"
#include "app/frmhlp.h"
#include "app/inputbox.h"
#include "app/keycodes.h"
#include "ui/taggedtimer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStringListModel>

#include <algorithm>

// The element list's own menu and keys, and the commands that rearrange the list.

namespace {

const QString MaskTitle = QStringLiteral("Поиск");
const QString MaskPrompt = QStringLiteral("Введите маску для совпадения\r\nЭто может занять некоторое время");
const QString TextTitle = QStringLiteral("Поиск текста");
const QString TextPrompt = QStringLiteral("Введите текст для поиска");
// The options window writes this into Timer1's tag when the text search is to ignore letter case.
const QString CaseInsensitiveTag = QStringLiteral("1");

// The wait cursor for as long as a list command works: at a hundred thousand names or a reference
// of a hundred megabytes a command can take longer than the eye lets pass.
class BusyCursor final
{
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    Q_DISABLE_COPY_MOVE(BusyCursor)
};

} // namespace

void frmHlp::List1_MouseDown(QMouseEvent *event)
{
    // The menu opens on the press, not on the release.
    if (event->button() == Qt::RightButton) {
        mnu2->popup(event->globalPosition().toPoint());
    }
}

void frmHlp::List1_KeyDown(QKeyEvent *event)
{
    const quimbly::KeyPress press{event->key(), event->modifiers(), event->nativeScanCode(), event->nativeVirtualKey()};
    const int code = quimbly::windowsKeyCode(press, quimbly::nativeKeysOf(QGuiApplication::platformName()));
    if (code == quimbly::KeyCode::Applications) {
        // At the mouse pointer, wherever the selected item is.
        mnu2->popup(QCursor::pos());
        return;
    }
    if (const auto c = quimbly::jumpCharacter(code)) {
        if (const auto target = quimbly::jumpTarget(listItems(), selectedListRow(), *c)) {
            List1->setCurrentIndex(m_listModel->index(int(*target)));
        }
    }
}

qsizetype frmHlp::selectedListRow() const
{
    const QModelIndex current = List1->currentIndex();
    return current.isValid() && List1->selectionModel()->isSelected(current) ? current.row() : -1;
}

void frmHlp::rearrangeList(const QStringList &items, std::optional<qsizetype> select, Selection how)
{
    // The list changes where it stands, shown or not. Hiding it for the change, which shows the same
    // in the end, would send the focus to the next control and back, and a screen reader would
    // announce both moves instead of the list's current item.
    setListItems(items);
    // Setting the current item, even to none, also keeps the view from making the first item
    // current by itself when it takes the focus, which would show that item's article.
    {
        const QScopedValueRollback keeping(m_keepingSelection, how == Selection::Keep);
        List1->setCurrentIndex(select ? m_listModel->index(int(*select)) : QModelIndex());
    }
    if (List1->isVisible()) {
        List1->setFocus();
    }
}

void frmHlp::SortList(int d)
{
    const BusyCursor busy;
    const QStringList before = listItems();
    const QStringList after =
        quimbly::sortedItems(before, d == 1 ? quimbly::SortDirection::Ascending : quimbly::SortDirection::Descending);

    // The selected element stays selected at its new place. Equal names keep their order, so the
    // k-th copy of a name is still its k-th copy.
    std::optional<qsizetype> select;
    const qsizetype row = selectedListRow();
    if (row >= 0 && !before[row].isEmpty()) {
        const QString &name = before[row];
        const qsizetype copiesAbove = std::count(before.cbegin(), before.cbegin() + row, name);
        select = after.indexOf(name) + copiesAbove;
    }
    // Sorting refreshes neither the article nor the query field.
    rearrangeList(after, select, Selection::Keep);
}

void frmHlp::ms0_Click()
{
    SortList(1);
}

void frmHlp::ms1_Click()
{
    SortList(0);
}

void frmHlp::ms3_Click()
{
    const auto mask = quimbly::maskFromAnswer(InputBox(this, MaskPrompt, MaskTitle));
    if (!mask) {
        return;
    }
    QStringList items;
    {
        const BusyCursor busy;
        items = quimbly::maskPartition(listItems(), *mask, QLocale());
    }
    // Outside the wait: choosing the first row shows its article, or a message box.
    rearrangeList(items, 0);
}

void frmHlp::ms4_Click()
{
    const QString text = InputBox(this, TextPrompt, TextTitle);
    if (!quimbly::isSearchableText(text)) {
        return;
    }
    const auto textCase =
        Timer1->tag() == CaseInsensitiveTag ? quimbly::TextCase::Insensitive : quimbly::TextCase::Sensitive;
    QStringList found;
    std::optional<quimbly::FileError> error;
    {
        const BusyCursor busy;
        error = quimbly::findArticles(m_tagsFile, text, textCase, QLocale(), found);
        if (!error) {
            found = quimbly::textSearchLayout(listItems(), found);
        }
    }
    if (error) {
        // The list has not been touched yet, so it stays as it was.
        showCriticalError(error->message() + QStringLiteral(" Поиск в тексте не выполнен, список не изменён."));
        return;
    }
    rearrangeList(found, 0);
}
