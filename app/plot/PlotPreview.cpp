/*
 * Paints the sheet and its planned paths into a cached image and blits that image in paintEvent.
 * Each setter stores its value and calls changed, which drops the cache and schedules a repaint.
 * drawnSheet rebuilds the image only when it was dropped or the widget's pixel size changed.
 * setDrawing takes the sheet size from the drawing, while setSheet sets it alone before a plan
 * arrives.
 */
#include "app/plot/PlotPreview.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Room around the sheet for its edge and shadow.
constexpr double border = 6;

} // namespace

PlotPreview::PlotPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picPlotPreview"));
    setMinimumSize(240, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotPreview::setDrawing(std::shared_ptr<const PlotDrawing> drawing)
{
    m_drawing = std::move(drawing);
    if (m_drawing)
        m_sheetMm = m_drawing->sheetMm;
    changed();
}

void PlotPreview::setSheet(QSizeF sheetMm)
{
    m_sheetMm = sheetMm;
    changed();
}

void PlotPreview::setPenWidth(double mm)
{
    m_penWidthMm = mm;
    changed();
}

void PlotPreview::setShowTravel(bool shown)
{
    m_showTravel = shown;
    changed();
}

// Scales the sheet to fit inside the border and centres it. For example, a 320×320 widget leaves
// 308×308 of room, so an A4 sheet of 210×297 mm becomes about 217.8×308, placed at x ≈ 51.1, y =
// 6.
QRectF PlotPreview::sheetRect() const
{
    const QSizeF room(std::max(1.0, width() - 2 * border), std::max(1.0, height() - 2 * border));
    // With no sheet size, the whole room is used.
    if (m_sheetMm.isEmpty())
        return QRectF(QPointF(border, border), room);
    const QSizeF sheet = m_sheetMm.scaled(room, Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - sheet.width()) / 2, (height() - sheet.height()) / 2), sheet);
}

void PlotPreview::changed()
{
    m_drawn = QImage();
    update();
}

void PlotPreview::paintEvent(QPaintEvent*)
{
    const QImage drawn = drawnSheet();
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), drawn);
}

QImage PlotPreview::drawnSheet() const
{
    const double ratio = devicePixelRatioF();
    // The cache is sized in device pixels: a 320×320 widget at ratio 2 needs a 640×640 image.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!m_drawn.isNull() && m_drawn.size() == pixels)
        return m_drawn;
    m_drawn = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_drawn.setDevicePixelRatio(ratio);
    m_drawn.fill(Qt::transparent);
    QPainter painter(&m_drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = sheetRect();
    painter.fillRect(sheet.translated(2, 2), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
    painter.setPen(QPen(Qt::gray, 0));
    painter.drawRect(sheet);
    if (!m_drawing || m_sheetMm.isEmpty()) {
        painter.end();
        return m_drawn;
    }

    // The sheet keeps its aspect, so width alone gives the pixels per millimetre for both axes.
    const double scale = sheet.width() / m_sheetMm.width();
    painter.save();
    painter.setClipRect(sheet);
    painter.translate(sheet.topLeft());
    painter.scale(scale, scale);
    // A pen narrower than a pixel still shows, as a hairline.
    const double penWidth = m_penWidthMm * scale < 1 ? 0.0 : m_penWidthMm;
    // A dot is at least its planned diameter, the pen's width and one pixel (1/scale mm). At 0.7
    // pixels per millimetre that is at least about 1.43 mm.
    const double dotWidth = std::max({m_drawing->dotDiameterMm, m_penWidthMm, 1.0 / scale});
    for (const PlotLayer& layer : m_drawing->layers) {
        QPainterPath lines;
        QPainterPath dots;
        for (const PlotPath& path : layer.paths) {
            if (path.points.empty())
                continue;
            if (path.isDot()) {
                dots.addEllipse(QPointF(path.points.front().x, path.points.front().y), dotWidth / 2, dotWidth / 2);
                continue;
            }
            lines.moveTo(path.points.front().x, path.points.front().y);
            for (std::size_t i = 1; i < path.points.size(); ++i)
                lines.lineTo(path.points[i].x, path.points[i].y);
            if (path.closed)
                lines.closeSubpath();
        }
        const QColor colour = QColor::fromRgb(layer.colour);
        painter.setPen(QPen(colour, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(lines);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(dots);
    }
    if (m_showTravel) {
        // Each layer starts from the sheet's origin, where the pen is changed.
        QPainterPath travel;
        for (const PlotLayer& layer : m_drawing->layers) {
            QPointF pen(0, 0);
            for (const PlotPath& path : layer.paths) {
                if (path.points.empty())
                    continue;
                travel.moveTo(pen);
                travel.lineTo(path.points.front().x, path.points.front().y);
                // A closed path with more than two points ends where it began, so the next move
                // starts from its first point.
                const PlotPoint end = path.closed && path.points.size() > 2 ? path.points.front() : path.points.back();
                pen = QPointF(end.x, end.y);
            }
        }
        // Width 0 is a cosmetic pen: one pixel wide at any scale.
        QPen dashed(QColor(90, 90, 90), 0, Qt::DashLine);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(travel);
    }
    painter.restore();
    painter.end();
    return m_drawn;
}
