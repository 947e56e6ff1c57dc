#include "fittowidth.h"

#include <QWidget>

void fitToWidth(QWidget *control)
{
    constexpr qreal Smallest = 6.0;
    constexpr qreal Step = 0.25;
    QFont font = control->font();
    if (font.pointSizeF() <= 0) {
        return; // sized in pixels: nothing to step down in points
    }
    while (font.pointSizeF() - Step >= Smallest && control->sizeHint().width() > control->width()) {
        font.setPointSizeF(font.pointSizeF() - Step);
        control->setFont(font);
    }
}
