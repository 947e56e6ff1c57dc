/*
 * A QLabel that behaves like a link, for mouse, keyboard and assistive technology alike. Each of
 * the three paths ends in click(), which emits clicked(). The mouse path needs press and release
 * in order, sharing m_pressed between them. The accessible interface reports the label as a link
 * whose only action is press.
 */
#include "clickablelabel.h"

#include "ui/accessible.h"
#include "ui/appearance.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Without this a screen reader sees static text and has nothing to press.
class ClickableLabelAccessible final : public QAccessibleWidget
{
public:
    explicit ClickableLabelAccessible(ClickableLabel *label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        // An explicitly set accessible name wins; otherwise the visible text is what gets read.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return label()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    // Press is the only action offered, and doAction maps it to click().
    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction()) {
            label()->click();
        }
    }

    // Reports no shortcut; Space and Enter are handled in keyPressEvent only while the label has
    // the focus.
    QStringList keyBindingsForAction(const QString &name) const override
    {
        Q_UNUSED(name);
        return {};
    }

private:
    // The constructor takes a ClickableLabel, so the widget can always be cast back to one.
    ClickableLabel *label() const { return static_cast<ClickableLabel *>(widget()); }
};

} // namespace

ClickableLabel::ClickableLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    quimbly::provideAccessible<ClickableLabel, ClickableLabelAccessible>();
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::click()
{
    emit clicked();
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    // A press with any other button clears the flag, so a later left release alone does not count.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Like a button: the click counts when the button is let go over the label it went down on.
    const bool clickedHere =
        m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the release is handled, so every press can yield at most one click.
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (clickedHere) {
        click();
    }
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        // Holding a key down emits once, not once per repeat. The event is accepted either way, so
        // these keys never reach the parent window.
        if (!event->isAutoRepeat()) {
            click();
        }
        event->accept();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    // The focus frame is drawn over the label's own painting, so it has to come after the base
    // class.
    if (!hasFocus()) {
        return;
    }
    quimbly::paintFocusFrame(this, rect());
}
