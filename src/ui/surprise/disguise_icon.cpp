/*
 * Draws the disguise icons with QPainter rather than loading images. Each drawing function works
 * on a 32 by 32 grid. Picture makes a transparent pixmap, scales the painter to fit it, and lets
 * Draw choose the function by index. DisguiseIcon puts a 16-pixel and a 32-pixel version of one
 * index into a QIcon, and DisguiseIconNames lists the display names in the same index order.
 */
#include "ui/surprise/disguise_icon.h"

#include <QPainter>
#include <QPixmap>

namespace orvel::ui {
namespace {

// Every picture is drawn on a 32 × 32 grid and scaled to the pixmap.
constexpr qreal Grid = 32;

void Floppy(QPainter& p) {
    p.setPen(QPen(QColor(10, 20, 60), 1));
    p.setBrush(QColor(40, 60, 150));
    p.drawPolygon(QPolygonF({{3, 3}, {26, 3}, {29, 6}, {29, 29}, {3, 29}}));
    p.setBrush(QColor(190, 195, 205));
    p.drawRect(QRectF(9, 3, 14, 9));
    p.setBrush(QColor(40, 60, 150));
    p.drawRect(QRectF(17, 5, 3, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 17, 18, 12));
}

void Flower(QPainter& p) {
    p.setPen(QPen(QColor(20, 70, 20), 1));
    p.translate(16, 16);
    // Each rotation adds to the last, so the seven ellipses sit 360/7, about 51.4 degrees, apart
    // around the centre; only the first one is red.
    for (int petal = 0; petal < 7; ++petal) {
        p.setBrush(petal == 0 ? QColor(220, 30, 30) : QColor(40, 170, 40));
        p.drawEllipse(QRectF(-4, -15, 8, 12));
        p.rotate(360.0 / 7);
    }
    p.setBrush(QColor(250, 210, 40));
    p.drawEllipse(QRectF(-4, -4, 8, 8));
}

void Computer(QPainter& p, qreal x, qreal y) {
    p.setBrush(QColor(200, 200, 190));
    p.drawRect(QRectF(x, y, 12, 9));
    p.setBrush(QColor(40, 90, 160));
    p.drawRect(QRectF(x + 2, y + 2, 8, 5));
    p.setBrush(QColor(200, 200, 190));
    p.drawRect(QRectF(x + 3, y + 10, 6, 2));
}

void Network(QPainter& p) {
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.drawLine(QPointF(8, 13), QPointF(8, 27));
    p.drawLine(QPointF(8, 27), QPointF(24, 27));
    p.drawLine(QPointF(24, 27), QPointF(24, 15));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    // The lines are drawn before the three computers, so the computers cover the line ends.
    Computer(p, 2, 2);
    Computer(p, 18, 4);
    Computer(p, 10, 17);
}

void Printer(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 2, 14, 12));
    p.setBrush(QColor(170, 170, 165));
    p.drawRoundedRect(QRectF(2, 12, 28, 12), 2, 2);
    p.setBrush(QColor(110, 110, 105));
    p.drawRect(QRectF(6, 24, 20, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 20, 16, 10));
    p.setBrush(QColor(40, 200, 60));
    p.drawEllipse(QRectF(24, 15, 3, 3));
}

void Speaker(QPainter& p) {
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(230, 200, 60));
    p.drawPolygon(QPolygonF({{3, 12}, {9, 12}, {17, 4}, {17, 28}, {9, 20}, {3, 20}}));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    // Qt angles are in sixteenths of a degree, so each arc runs from -60 to +60 degrees on the
    // right side of its rectangle.
    p.drawArc(QRectF(13, 10, 10, 12), -60 * 16, 120 * 16);
    p.drawArc(QRectF(12, 5, 18, 22), -60 * 16, 120 * 16);
}

void Document(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{5, 2}, {20, 2}, {27, 9}, {27, 30}, {5, 30}}));
    p.drawLine(QPointF(20, 2), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(27, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 80, 170));
    p.drawRect(QRectF(2, 12, 16, 12));
    p.setPen(QPen(Qt::white, 2));
    p.drawPolyline(QPolygonF({{4, 15}, {7, 22}, {10, 16}, {13, 22}, {16, 15}}));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    // Draws four lines, at y 14, 18, 22 and 26.
    for (qreal y = 14; y <= 26; y += 4) p.drawLine(QPointF(20, y), QPointF(25, y));
}

// Index 0 draws nothing and leaves a fully transparent picture; any index other than 1 to 5,
// negative ones included, gets Document.
void Draw(QPainter& p, int index) {
    switch (index) {
        case 0: return;
        case 1: return Floppy(p);
        case 2: return Flower(p);
        case 3: return Network(p);
        case 4: return Printer(p);
        case 5: return Speaker(p);
        default: return Document(p);
    }
}

QPixmap Picture(int index, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit grid onto the pixmap; for size 16 the scale is 0.5, so grid point 32 lands
    // on pixel 16.
    painter.scale(size / Grid, size / Grid);
    Draw(painter, index);
    return pixmap;
}

}  // namespace

// There are seven names, one for each index from 0 to 6; index 6 falls to Draw's default.
QStringList DisguiseIconNames() {
    return {QStringLiteral("透明"),     QStringLiteral("フロッピーディスク"), QStringLiteral("ＩＣＱ"),
            QStringLiteral("ネットワーク"), QStringLiteral("プリンター"),       QStringLiteral("スピーカー"),
            QStringLiteral("ワード文書")};
}

QIcon DisguiseIcon(int index) {
    QIcon icon;
    // Supplying both sizes lets QIcon pick the closer one instead of scaling a single picture.
    for (const int size : {16, 32}) icon.addPixmap(Picture(index, size));
    return icon;
}

}  // namespace orvel::ui
