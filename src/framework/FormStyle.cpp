/*
 * Gives windows a font, a caption colour and button icons that are painted in code rather than
 * loaded from image files. An icon starts in picture(), which has render() draw the same shape
 * twice, once for each enabled state. render() puts the state's colour in the painter's pen, and
 * the draw functions read their ink from that pen, so it must be set before they run.
 */
#include "framework/FormStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace karvo::form {

QFont sansSerif(int pixelHeight, bool bold)
{
    // The static's initialiser runs on the first call only, so the substitutes are registered
    // once, before the first font is made.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        return true;
    }();
    Q_UNUSED(substituted);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

QColor navy() { return QColor(0, 0, 128); }

namespace {

// A page-turning arrow: a triangle pointing left or right, with a bar at
// its tip for the first and last page.
void drawPagingArrow(QPainter &p, int size, bool right, bool bar)
{
    // At size 16 the margin is 4.48. Pointing right with a bar, the tip stops at 9.02 and the bar
    // runs from 10.52 to 12.32, which leaves a gap between them; without a bar the tip reaches
    // 11.52. The 2.5 and 1.8 are plain pixels and do not grow with the size.
    const qreal m = size * 0.28;
    const qreal top = m, bottom = size - m, mid = size / 2.0;
    const qreal tip = right ? size - m - (bar ? 2.5 : 0) : m + (bar ? 2.5 : 0);
    const qreal base = right ? m + (bar ? 0 : 2) : size - m - (bar ? 0 : 2);
    QPainterPath path;
    path.moveTo(base, top);
    path.lineTo(tip, mid);
    path.lineTo(base, bottom);
    path.closeSubpath();
    p.fillPath(path, p.pen().color());
    if (bar) {
        const qreal x = right ? size - m - 1 : m;
        p.fillRect(QRectF(x, top, 1.8, bottom - top), p.pen().color());
    }
}

void drawPrinter(QPainter &p, int size)
{
    const qreal u = size / 16.0;
    const QColor ink = p.pen().color();
    p.setPen(QPen(ink, u));
    p.setBrush(Qt::white);
    // The order matters: the body covers the lower edge of this sheet, and the sheet drawn after
    // it covers the body from 10 units down.
    p.drawRect(QRectF(4 * u, 1.5 * u, 8 * u, 5 * u)); // paper in
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(1.5 * u, 6 * u, 13 * u, 6 * u), u, u); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4 * u, 10 * u, 8 * u, 4.5 * u)); // paper out
    p.drawLine(QPointF(5.5 * u, 12 * u), QPointF(10.5 * u, 12 * u));
}

void drawExit(QPainter &p, int size)
{
    const qreal u = size / 16.0;
    const QColor ink = p.pen().color();
    p.setPen(QPen(ink, u));
    p.setBrush(QColor(235, 225, 200));
    p.drawRect(QRectF(2 * u, 1.5 * u, 8 * u, 13 * u)); // door frame
    p.setBrush(QColor(150, 90, 40));
    QPainterPath door;
    door.moveTo(2 * u, 1.5 * u);
    door.lineTo(7 * u, 3 * u);
    door.lineTo(7 * u, 15.5 * u);
    door.lineTo(2 * u, 14.5 * u);
    door.closeSubpath();
    p.drawPath(door);
    p.setPen(QPen(QColor(0, 128, 0), 1.6 * u, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9 * u, 8 * u), QPointF(15 * u, 8 * u)); // arrow out
    p.drawLine(QPointF(12.5 * u, 5.5 * u), QPointF(15 * u, 8 * u));
    p.drawLine(QPointF(12.5 * u, 10.5 * u), QPointF(15 * u, 8 * u));
}

QPixmap render(Picture kind, int size, bool enabled)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(enabled ? navy() : QColor(150, 150, 150));
    switch (kind) {
    case Picture::FirstPage: drawPagingArrow(p, size, false, true); break;
    case Picture::PreviousPage: drawPagingArrow(p, size, false, false); break;
    case Picture::NextPage: drawPagingArrow(p, size, true, false); break;
    case Picture::LastPage: drawPagingArrow(p, size, true, true); break;
    case Picture::Printer: drawPrinter(p, size); break;
    case Picture::Exit: drawExit(p, size); break;
    }
    return pixmap;
}

} // namespace

QIcon picture(Picture kind, int size)
{
    QIcon icon;
    icon.addPixmap(render(kind, size, true), QIcon::Normal);
    icon.addPixmap(render(kind, size, false), QIcon::Disabled);
    return icon;
}

} // namespace karvo::form
