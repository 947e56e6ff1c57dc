/*
 * Supplies the program's icon through its own icon engine, which gives out square pixmaps sized by
 * the shorter side of each request and caches each one after it is first made. For a side listed
 * in DrawnSizes the engine loads the matching PNG resource. For any other side, or when that PNG
 * fails to load, it renders the SVG onto white. paint scales the target rect by the device's pixel
 * ratio, asks pixmap for that size, and draws the result centred in a square within the rect.
 * applicationIcon wraps a new engine in a QIcon.
 */
#include "appicon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <array>

namespace {

constexpr std::array DrawnSizes{16, 22, 32, 48, 64};

QString drawnFile(int size)
{
    return QStringLiteral(":/quimbly/icons/quimbly-%1.png").arg(size);
}

// Qt's own engines keep either one bitmap per mode or a vector image, not both; this one serves
// the hand-drawn bitmaps where they fit exactly, so the frame stays one crisp pixel at 16, and the
// vector image everywhere else.
class ApplicationIconEngine final : public QIconEngine
{
public:
    ApplicationIconEngine() = default;

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(mode);
        Q_UNUSED(state);
        const int side = qMin(size.width(), size.height());
        if (side <= 0) {
            return {};
        }
        // operator[] inserts a null pixmap for a side not seen yet, so the first request draws and
        // stores it and later requests reuse it; a 16x24 request, for example, is served by side
        // 16.
        QPixmap &cached = m_cache[side];
        if (cached.isNull()) {
            cached = draw(side);
        }
        return cached;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // A 32x32 rect on a device with ratio 2 asks for 64 pixels, a drawn size, and that
        // 64-pixel image is then drawn into the 32-pixel square.
        const QSize size = (QSizeF(rect.size()) * ratio).toSize();
        const QPixmap image = pixmap(size, mode, state);
        const int side = qMin(rect.width(), rect.height());
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->drawPixmap(square, image);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(mode);
        Q_UNUSED(state);
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        Q_UNUSED(mode);
        Q_UNUSED(state);
        QList<QSize> sizes;
        for (const int side : DrawnSizes) {
            sizes.append(QSize(side, side));
        }
        return sizes;
    }

    QIconEngine *clone() const override { return new ApplicationIconEngine; }

    QString key() const override { return QStringLiteral("quimbly"); }

private:
    static QPixmap draw(int side)
    {
        if (std::find(DrawnSizes.begin(), DrawnSizes.end(), side) != DrawnSizes.end()) {
            QPixmap drawn(drawnFile(side));
            if (!drawn.isNull()) {
                return drawn;
            }
        }
        QPixmap rendered(side, side);
        // A new QPixmap's contents are undefined, so it is filled first and whatever the SVG
        // leaves unpainted comes out white.
        rendered.fill(Qt::white);
        QPainter painter(&rendered);
        QSvgRenderer(QStringLiteral(":/quimbly/icons/quimbly.svg")).render(&painter);
        return rendered;
    }

    QHash<int, QPixmap> m_cache;
};

} // namespace

namespace quimbly {

QIcon applicationIcon()
{
    return QIcon(new ApplicationIconEngine);
}

} // namespace quimbly
