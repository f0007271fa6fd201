/*
 * Turns an output job into a planned plot and writes it. sheetMillimetres sizes the sheet, and
 * plotFramingFor maps the picture's logical units onto it. plannedPlotOf replays the picture's
 * drawing record through that framing and orders its paths with planPlot. writePlot hands the
 * result to the writer for the job's format.
 */
#include "draw/output/PlotJob.h"

#include "draw/output/FrameWriter.h"
#include "draw/output/PlotWriter.h"
#include "draw/plot/PathPlanner.h"
#include "draw/surface/PictureSource.h"

#include <algorithm>

QSizeF sheetMillimetres(const ExportFrame& frame)
{
    if (frame.paper)
        return paperMillimetres(*frame.paper, frame.landscape);
    // There are 25.4 mm to the inch: 2480 pixels at 300 dpi make 2480 × 25.4 / 300 ≈ 210 mm.
    const double mmPerPixel = 25.4 / frame.dpi;
    return QSizeF(frame.pixels.width() * mmPerPixel, frame.pixels.height() * mmPerPixel);
}

PlotFraming plotFramingFor(const OutputJob& job)
{
    PlotFraming framing;
    framing.sheetMm = sheetMillimetres(job.frame);
    framing.paper = job.frame.paper.has_value();
    const QSize picture = job.pattern.picture ? job.pattern.picture->size() : QSize();
    const QSize pixels = job.frame.pixels;
    // With no picture or no pixels, only the sheet is set.
    if (picture.isEmpty() || pixels.isEmpty())
        return framing;
    framing.mmPerDevicePixel = framing.sheetMm.width() / pixels.width();
    const double margin = job.plot ? std::max(0.0, job.plot->marginMm) : 0.0;
    if (margin <= 0) {
        // Exactly where the still export of this frame puts the picture's pixels.
        const PatternPlacement placement = placePattern(picture, pixels);
        framing.mmPerLogical = placement.scale * framing.mmPerDevicePixel;
        framing.offsetMm = QPointF(placement.offset) * framing.mmPerDevicePixel;
        return framing;
    }
    const double width = std::max(0.0, framing.sheetMm.width() - 2 * margin);
    const double height = std::max(0.0, framing.sheetMm.height() - 2 * margin);
    // The picture fits inside the sheet less the margin on each side, keeping its aspect, and is
    // centred. For example, 200 × 100 units on 210 × 297 mm with 10 mm margins take min(190 / 200,
    // 277 / 100) = 0.95 mm per unit, at offset (10, 101).
    framing.mmPerLogical = std::min(width / picture.width(), height / picture.height());
    framing.offsetMm = QPointF((framing.sheetMm.width() - picture.width() * framing.mmPerLogical) / 2,
                               (framing.sheetMm.height() - picture.height() * framing.mmPerLogical) / 2);
    return framing;
}

PlotSettings plotSettingsOf(const OutputJob& job) { return job.plot.value_or(PlotSettings{}); }

std::optional<PlotDrawing> plannedPlotOf(const OutputJob& job)
{
    if (!job.pattern.picture)
        return std::nullopt;
    const std::shared_ptr<const DrawingRecord> record = job.pattern.picture->drawingRecord();
    if (!record)
        return std::nullopt;
    const PlotSettings settings = plotSettingsOf(job);
    PlotDrawing drawing = plotDrawingOf(*record, plotFramingFor(job), settings);
    PlanOptions options;
    options.splitLengthMm = settings.splitLengthMm;
    planPlot(drawing, options);
    return drawing;
}

const PlotWriter& plotWriterFor(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Hpgl:
        return hpglWriter();
    case ExportFormat::Gcode:
        return gcodeWriter();
    case ExportFormat::Dxf:
        return dxfWriter();
    default:
        break;
    }
    // Any other format, SVG included, gets the plotter SVG writer.
    return plotSvgWriter();
}

OutputResult writePlot(const OutputJob& job, QIODevice& device, OutputProgress* progress)
{
    const std::optional<PlotDrawing> drawing = plannedPlotOf(job);
    if (!drawing)
        return {OutputError::NoPicture};
    // Checked once planning is done and before the writer starts.
    if (isCancelled(progress))
        return {OutputError::Cancelled};
    return plotWriterFor(job.format).write(*drawing, job, device, progress);
}
