// ToolbarIcons: simple line drawings for the toolbar buttons.
#include "editor/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace voklink {
namespace {

// Each picture gets its own 16 x 16 transparent pixmap and an antialiasing painter. The callback
// draws in pixel coordinates from 0 to 16.
QIcon Picture(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(pixmap);
}

// The outline cuts the top-right corner off by 3 units to make a folded corner. The white fill
// hides whatever lies below, which the Copy and Paste pictures rely on.
void Page(QPainter& painter, const QRectF& area) {
    QPainterPath page;
    page.moveTo(area.left(), area.top());
    page.lineTo(area.right() - 3, area.top());
    page.lineTo(area.right(), area.top() + 3);
    page.lineTo(area.right(), area.bottom());
    page.lineTo(area.left(), area.bottom());
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
}

} // namespace

QHash<QString, QIcon> ToolbarPictures() {
    QHash<QString, QIcon> pictures;
    // Half-pixel coordinates put a one-pixel pen on the centre of a pixel row, so antialiased
    // edges stay one pixel sharp instead of blurring over two. This page reaches from x 3.5 to
    // 12.5 and from y 1.5 to 14.5.
    pictures.insert("New", Picture([](QPainter& painter) { Page(painter, {3.5, 1.5, 9, 13}); }));
    // Later rectangles cover earlier ones: a blue body, then a white label at the top edge, then a
    // light panel near the bottom.
    pictures.insert("Save", Picture([](QPainter& painter) {
                        painter.setPen(QPen(QColor(0x20, 0x30, 0x60), 1));
                        painter.setBrush(QColor(0x3A, 0x5F, 0xB0));
                        painter.drawRect(QRectF(1.5, 1.5, 13, 13));
                        painter.setBrush(Qt::white);
                        painter.drawRect(QRectF(4.5, 1.5, 7, 5));
                        painter.setBrush(QColor(0xD0, 0xD8, 0xE8));
                        painter.drawRect(QRectF(3.5, 9.5, 9, 5));
                    }));
    // The tab is drawn after the body and meets it at y 4.5, giving a folder outline.
    pictures.insert("Open", Picture([](QPainter& painter) {
                        painter.setPen(QPen(QColor(0x80, 0x60, 0x10), 1));
                        painter.setBrush(QColor(0xF0, 0xC8, 0x50));
                        painter.drawRect(QRectF(1.5, 4.5, 12, 9));
                        painter.drawRect(QRectF(1.5, 2.5, 5, 2));
                    }));
    // Two crossing blades meet above two rings. The rings are drawn with no brush, so they stay
    // open circles.
    pictures.insert("Cut", Picture([](QPainter& painter) {
                        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.3));
                        painter.drawLine(QPointF(4, 1), QPointF(10.5, 10));
                        painter.drawLine(QPointF(12, 1), QPointF(5.5, 10));
                        painter.setBrush(Qt::NoBrush);
                        painter.drawEllipse(QPointF(4.5, 12), 2.5, 2.5);
                        painter.drawEllipse(QPointF(11.5, 12), 2.5, 2.5);
                    }));
    // The second page sits 5 right and 3 down from the first. Because it is drawn later, its white
    // fill covers the first page's corner.
    pictures.insert("Copy", Picture([](QPainter& painter) {
                        Page(painter, {1.5, 1.5, 8, 10});
                        Page(painter, {6.5, 4.5, 8, 10});
                    }));
    // A board, then a grey clip across its top edge, then a page over its lower right, each
    // covering the one before.
    pictures.insert("Paste", Picture([](QPainter& painter) {
                        painter.setPen(QPen(QColor(0x60, 0x40, 0x20), 1));
                        painter.setBrush(QColor(0xC0, 0x90, 0x50));
                        painter.drawRect(QRectF(1.5, 2.5, 10, 12));
                        painter.setBrush(QColor(0x90, 0x90, 0x90));
                        painter.drawRect(QRectF(4.5, 1.5, 4, 2));
                        Page(painter, {7.5, 6.5, 7, 8});
                    }));
    pictures.insert("Analyse", Picture([](QPainter& painter) {
                        // A magnifying glass: a lens ringed in one pixel, a handle of two.
                        painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
                        painter.setBrush(QColor(0xD8, 0xEC, 0xFF));
                        painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
                        painter.setPen(
                            QPen(QColor(0x40, 0x40, 0x40), 2.5, Qt::SolidLine, Qt::RoundCap));
                        // The lens centre is (6, 6) with radius 4.5. The handle starts at (10,
                        // 10), just outside the ring, and its round cap softens the far end.
                        painter.drawLine(QPointF(10, 10), QPointF(14, 14));
                    }));
    // The tip at (14, 8) is halfway between the top and bottom corners, so the triangle points
    // straight right.
    pictures.insert("Run", Picture([](QPainter& painter) {
                        QPainterPath triangle;
                        triangle.moveTo(3.5, 1.5);
                        triangle.lineTo(14, 8);
                        triangle.lineTo(3.5, 14.5);
                        triangle.closeSubpath();
                        painter.setPen(QPen(QColor(0x10, 0x60, 0x10), 1));
                        painter.setBrush(QColor(0x30, 0xB0, 0x30));
                        painter.drawPath(triangle);
                    }));
    // Only these eight keys are built here; the editor window adds further pictures to its own
    // copy of the hash.
    return pictures;
}

} // namespace voklink
