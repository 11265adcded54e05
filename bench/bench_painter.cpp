// Time to show a page of 60 strokes of 500 points through the painter's
// stroke canvas (strokes handed over as a LineList, rendered into the
// canvas image), against painting the same polylines with a bare QPainter
// into an image of the same size, the two sides in turns; the two images
// must be the same. Prints the ratio last; exits with 1 when the images
// differ.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <vector>

#include "bench/benchstats.h"
#include "datamodel/line.h"
#include "datamodel/linelist.h"
#include "strokecanvas.h"

using bench::median;

using tesyra::datamodel::Line;
using tesyra::datamodel::LineList;
using tesyra::gui::qml::StrokeCanvas;

namespace {

constexpr int cst_width = 1280;
constexpr int cst_height = 800;
constexpr int cst_strokes = 60;
constexpr int cst_points = 500;
constexpr int cst_runs = 15;

LineList makeStrokes()
{
    QRandomGenerator random(42);
    LineList list;
    for (int s = 0; s < cst_strokes; ++s) {
        Line line;
        QList<QPoint> points;
        int x = random.bounded(cst_width), y = random.bounded(cst_height);
        for (int p = 0; p < cst_points; ++p) {
            x = qBound(0, x + random.bounded(-6, 7), cst_width - 1);
            y = qBound(0, y + random.bounded(-6, 7), cst_height - 1);
            points.append(QPoint(x, y));
        }
        line.setPoints(points);
        const bool highlighter = s % 5 == 4;
        line.setType(highlighter ? 1 : 0);
        line.setWidth(highlighter ? 30 : 5);
        line.setColor(highlighter ? QStringLiteral("yellow") : QStringLiteral("blue"));
        line.setScreenWidth(cst_width);
        line.setScreenHeight(cst_height);
        list.add(line);
    }
    return list;
}

// Bare QPainter: the same polylines, pens and antialiasing.
void paintBare(QImage& target, const LineList& strokes)
{
    target.fill(Qt::transparent);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < strokes.size(); ++i) {
        const Line& line = strokes.at(i);
        QColor color(line.color());
        Qt::PenCapStyle cap = Qt::RoundCap;
        if (line.type() == 1) {
            color.setAlpha(110);
            cap = Qt::FlatCap;
        }
        painter.setPen(QPen(color, line.width(), Qt::SolidLine, cap, Qt::RoundJoin));
        const QPolygon polygon(line.points().toVector());
        painter.drawPolyline(polygon);
    }
    painter.end();
}

// The canvas's image into target.
void paintCanvas(QImage& target, StrokeCanvas& canvas)
{
    target.fill(Qt::transparent);
    QPainter painter(&target);
    canvas.render(&painter, target.size());
    painter.end();
}

// The pixels of a and b whose channels differ by more than one (rounding).
int differentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* left = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* right = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (qAbs(qRed(left[x]) - qRed(right[x])) > 1 || qAbs(qGreen(left[x]) - qGreen(right[x])) > 1
                || qAbs(qBlue(left[x]) - qBlue(right[x])) > 1 || qAbs(qAlpha(left[x]) - qAlpha(right[x])) > 1)
                ++different;
    }
    return different;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    const LineList strokes = makeStrokes();
    QImage bareImage(cst_width, cst_height, QImage::Format_ARGB32_Premultiplied);
    QImage canvasImage(cst_width, cst_height, QImage::Format_ARGB32_Premultiplied);
    StrokeCanvas canvas;
    canvas.setSize(QSizeF(cst_width, cst_height));

    // In turns, the side that goes first changing every run. The canvas
    // takes the page's strokes, then paints the item once.
    std::vector<double> bare;
    std::vector<double> canvasTimes;
    for (int run = 0; run < cst_runs; ++run) {
        for (int side = 0; side < 2; ++side) {
            const bool bareSide = (side == 0) == (run % 2 == 0);
            QElapsedTimer timer;
            timer.start();
            if (bareSide) {
                paintBare(bareImage, strokes);
            } else {
                canvas.setLines(strokes);
                paintCanvas(canvasImage, canvas);
            }
            (bareSide ? bare : canvasTimes).push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    const int different = differentPixels(bareImage, canvasImage);
    QImage empty(bareImage.size(), bareImage.format());
    empty.fill(Qt::transparent);
    const int inked = differentPixels(bareImage, empty);

    // A repaint with nothing changed (a frame while panning or drawing).
    std::vector<double> repaint;
    QImage repainted(cst_width, cst_height, QImage::Format_ARGB32_Premultiplied);
    for (int run = 0; run < cst_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        paintCanvas(repainted, canvas);
        repaint.push_back(timer.nsecsElapsed() / 1e6);
    }
    const int repaintDifferent = differentPixels(bareImage, repainted);

    const double b = median(bare), c = median(canvasTimes), r = median(repaint);
    out << QStringLiteral("Page %1 x %2, %3 strokes of %4 points, median of %5 runs in turns")
               .arg(cst_width)
               .arg(cst_height)
               .arg(cst_strokes)
               .arg(cst_points)
               .arg(cst_runs)
        << Qt::endl;
    out << QStringLiteral("bare QPainter:          %1 ms").arg(b, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("canvas show:            %1 ms").arg(c, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("canvas repaint (cached): %1 ms").arg(r, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("images: %1 pixels inked, %2 differ in the show, %3 in the repaint")
               .arg(inked)
               .arg(different)
               .arg(repaintDifferent)
        << Qt::endl;
    if (inked == 0 || different > 0 || repaintDifferent > 0) {
        out << QStringLiteral("error: the canvas does not paint what the bare QPainter paints") << Qt::endl;
        return 1;
    }
    out << QStringLiteral("Goal (show within 3x): %1").arg(c <= 3 * b ? "met" : "missed") << Qt::endl;
    out << QStringLiteral("ratio show / bare: %1").arg(c / b, 0, 'f', 2) << Qt::endl;
    return 0;
}
