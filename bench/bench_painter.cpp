// Time to show a page of 60 strokes of 500 points through the painter's
// stroke canvas (strokes handed over as a LineList, rendered into the
// canvas image), against painting the same polylines with a bare QPainter
// into an image of the same size. Prints the ratio last.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "datamodel/line.h"
#include "datamodel/linelist.h"
#include "strokecanvas.h"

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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    const LineList strokes = makeStrokes();
    QImage target(cst_width, cst_height, QImage::Format_ARGB32_Premultiplied);

    // Bare QPainter: the same polylines, pens and antialiasing.
    std::vector<double> bare;
    for (int run = 0; run < cst_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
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
        bare.push_back(timer.nsecsElapsed() / 1e6);
    }

    // The canvas: take the page's strokes, then paint the item once.
    std::vector<double> canvasTimes;
    StrokeCanvas canvas;
    canvas.setSize(QSizeF(cst_width, cst_height));
    for (int run = 0; run < cst_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        canvas.setLines(strokes);
        target.fill(Qt::transparent);
        QPainter painter(&target);
        canvas.render(&painter, QSize(cst_width, cst_height));
        painter.end();
        canvasTimes.push_back(timer.nsecsElapsed() / 1e6);
    }

    // A repaint with nothing changed (a frame while panning or drawing).
    std::vector<double> repaint;
    for (int run = 0; run < cst_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        target.fill(Qt::transparent);
        QPainter painter(&target);
        canvas.render(&painter, QSize(cst_width, cst_height));
        painter.end();
        repaint.push_back(timer.nsecsElapsed() / 1e6);
    }

    const double b = median(bare), c = median(canvasTimes), r = median(repaint);
    out << QStringLiteral("Page %1 x %2, %3 strokes of %4 points, median of %5 runs")
               .arg(cst_width).arg(cst_height).arg(cst_strokes).arg(cst_points).arg(cst_runs)
        << Qt::endl;
    out << QStringLiteral("bare QPainter:          %1 ms").arg(b, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("canvas show:            %1 ms").arg(c, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("canvas repaint (cached): %1 ms").arg(r, 0, 'f', 2) << Qt::endl;
    out << QStringLiteral("Goal (show within 3x): %1").arg(c <= 3 * b ? "met" : "missed") << Qt::endl;
    out << QStringLiteral("ratio show / bare: %1").arg(c / b, 0, 'f', 2) << Qt::endl;
    return 0;
}
