#include "articleline.h"

#include "ui/accessible.h"
#include "ui/appearance.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

namespace {

// The field as a screen reader meets it: a label whose name is the whole line, with a text
// interface over the same line, so that it can also be read word by word.
class ArticleLineAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit ArticleLineAccessible(ArticleLine *line) : QAccessibleWidget(line, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface *>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name:
            return line()->text().isEmpty() ? line()->fieldName() : line()->text();
        case QAccessible::Description:
            // Qt would offer the tooltip here, which is the name once more.
            return {};
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // The text interface: the line as shown, with no caret and no selection.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        Q_UNUSED(selectionIndex);
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        Q_UNUSED(startOffset);
        Q_UNUSED(endOffset);
    }
    void removeSelection(int selectionIndex) override { Q_UNUSED(selectionIndex); }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        Q_UNUSED(selectionIndex);
        Q_UNUSED(startOffset);
        Q_UNUSED(endOffset);
    }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int position) override { Q_UNUSED(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const QString &whole = line()->text();
        if (startOffset < 0 || endOffset < startOffset || startOffset > whole.size()) {
            return {};
        }
        return whole.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(line()->text().size()); }
    QRect characterRect(int offset) const override
    {
        const QString &whole = line()->text();
        if (offset < 0 || offset >= whole.size()) {
            return {};
        }
        const QFontMetrics metrics = line()->fontMetrics();
        const QRect contents = line()->contentsRect();
        const int left = contents.left() + metrics.horizontalAdvance(whole.left(offset));
        const QRect box(left, contents.top(), metrics.horizontalAdvance(whole.at(offset)), contents.height());
        return QRect(line()->mapToGlobal(box.topLeft()), box.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        const QString &whole = line()->text();
        for (int offset = 0; offset < whole.size(); ++offset) {
            if (characterRect(offset).contains(point)) {
                return offset;
            }
        }
        return -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        Q_UNUSED(startIndex);
        Q_UNUSED(endIndex);
    }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    ArticleLine *line() const { return static_cast<ArticleLine *>(widget()); }
};

} // namespace

ArticleLine::ArticleLine(const QString &fieldName, QWidget *parent) : QLabel(parent), m_fieldName(fieldName)
{
    quimbly::provideAccessible<ArticleLine, ArticleLineAccessible>();
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
}

ArticleLine::~ArticleLine() = default;

void ArticleLine::setLine(const QString &line)
{
    const QString before = text();
    setText(line);
    setToolTip(line);
    // Reached with Tab only, so that a click leaves the focus where it was.
    setFocusPolicy(line.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    if (line == before) {
        return;
    }
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleTextUpdateEvent changed(this, 0, before, line);
    QAccessible::updateAccessibility(&changed);
}

bool ArticleLine::event(QEvent *event)
{
    // Qt guesses a tooltip's format, and a line such as "Элемент: <TABLE> — таблица" looks like
    // markup to it; the line is shown as the characters it holds.
    if (event->type() == QEvent::ToolTip) {
        showWholeLine(static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    return QLabel::event(event);
}

void ArticleLine::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // What the mouse shows on hover, the keyboard gets on focus: the line whole, below the field.
    showWholeLine(mapToGlobal(QPoint(0, height())));
}

void ArticleLine::keyReleaseEvent(QKeyEvent *event)
{
    QLabel::keyReleaseEvent(event);
    // A tooltip goes at the next key, the release of the Tab that brought the focus here included.
    if (hasFocus() && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        showWholeLine(mapToGlobal(QPoint(0, height())));
    }
}

void ArticleLine::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    quimbly::paintFocusFrame(this, contentsRect());
}

void ArticleLine::showWholeLine(const QPoint &at)
{
    if (toolTip().isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // Markup that shows every character of the line, its runs of spaces too, and wraps a long one.
    const QString shown = QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(toolTip().toHtmlEscaped());
    QToolTip::showText(at, shown, this, rect());
}
