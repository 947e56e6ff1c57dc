#include "appearance.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <cmath>

namespace {

constexpr double TextContrast = 4.5;

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

// Black or white, whichever stands out more from the background.
QColor standingOutFrom(const QColor &background)
{
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return quimbly::contrastRatio(black, background) >= quimbly::contrastRatio(white, background) ? black : white;
}

// The platform's style draws the focus frame faintly or not at all (Fusion: a pale outline that
// only shows after a key, and none on a default button, whose frame is already highlighted). Ours
// is a solid line in black or white, whichever stands out from the colour under it.
class FocusFrameStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_Frame && (option->state & State_HasFocus)) {
            // The frame of a text box or a list: Fusion shows nothing but the caret there. The
            // contents cover all but the frame's own line, so that line is drawn over.
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*option);
            focus.backgroundColor = option->palette.color(QPalette::Window);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            return;
        }
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QColor background;
        if (const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option)) {
            background = focus->backgroundColor;
        }
        if (!background.isValid()) {
            background = option->palette.color(QPalette::Button);
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(standingOutFrom(background), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Fusion marks a focused button by the same frame as the default button, so the focus
        // cannot be seen on the default button; a frame inside the button shows it on every one.
        if (element == CE_PushButton && (option->state & State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*option);
            focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
            focus.backgroundColor = option->palette.color(QPalette::Button);
            drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

} // namespace

namespace quimbly {

double contrastRatio(const QColor &a, const QColor &b)
{
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

void applyAppearance()
{
    QApplication::setStyle(new FocusFrameStyle(QApplication::style()->name()));

    QPalette palette = QApplication::palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        QColor highlight = palette.color(group, QPalette::Highlight);
        const QColor text = palette.color(group, QPalette::HighlightedText);
        // Darker for light text, lighter for dark text, a step at a time, until the text reads well.
        const bool darken = luminance(text) > luminance(highlight);
        for (int step = 0; step < 20 && contrastRatio(highlight, text) < TextContrast; ++step) {
            highlight = darken ? highlight.darker(110) : highlight.lighter(110);
        }
        if (contrastRatio(highlight, text) < TextContrast) {
            highlight = standingOutFrom(text);
        }
        palette.setColor(group, QPalette::Highlight, highlight);
    }
    QApplication::setPalette(palette);
}

void paintFocusFrame(QWidget *widget, const QRect &rect)
{
    QPainter painter(widget);
    QStyleOptionFocusRect focus;
    focus.initFrom(widget);
    focus.rect = rect;
    focus.backgroundColor = widget->palette().color(widget->backgroundRole());
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, widget);
}

} // namespace quimbly
