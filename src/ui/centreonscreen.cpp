/*
 * alignedRect centres the window's current size within the screen's available geometry, and the
 * window moves to that rect's top-left corner.
 */
#include "centreonscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace quimbly {

void centreOnScreen(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        window.move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), screen->availableGeometry())
                        .topLeft());
    }
}

} // namespace quimbly
