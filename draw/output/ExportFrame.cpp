/*
 * Converts between sheets of paper, physical lengths and pixel sizes at a resolution, maps formats
 * and papers to and from names, and fits a pattern into a frame. The dpi bounds in usableDpi are
 * shared by valid(), lengthInPixels and pixelsPerMetre. paperFrame goes from paperMillimetres
 * through lengthInPixels, so a side that does not convert becomes 0 and the frame then fails
 * valid(). placePattern scales a pattern to the frame's tighter side and centres it.
 */
#include "draw/output/ExportFrame.h"

#include "draw/surface/RasterPainter.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr double millimetresPerInch = 25.4;

// Both ends of the range are inclusive, from 1 to 30000 dpi. NaN and infinities fail the isfinite
// test.
bool usableDpi(double dpi) { return std::isfinite(dpi) && dpi >= minExportDpi && dpi <= maxExportDpi; }

} // namespace

bool ExportFrame::valid() const
{
    // Both sides must lie from 1 to maxExportSide pixels, and the dpi must be usable.
    return pixels.width() >= 1 && pixels.height() >= 1 && pixels.width() <= maxExportSide
           && pixels.height() <= maxExportSide && usableDpi(dpi);
}

QSizeF paperMillimetres(PaperSize paper, bool landscape)
{
    QSizeF portrait;
    switch (paper) {
    case PaperSize::A4:
        // Sizes are portrait; landscape swaps them, so A4 becomes 297 x 210.
        portrait = QSizeF(210, 297);
        break;
    case PaperSize::A3:
        portrait = QSizeF(297, 420);
        break;
    case PaperSize::A2:
        portrait = QSizeF(420, 594);
        break;
    }
    return landscape ? portrait.transposed() : portrait;
}

ExportFrame paperFrame(PaperSize paper, bool landscape, double dpi)
{
    const QSizeF millimetres = paperMillimetres(paper, landscape);
    ExportFrame frame;
    // A side that does not convert becomes 0, which valid() rejects. A4's 210 mm at 300 dpi gives
    // 210 / 25.4 * 300 = 2480.3, which rounds to 2480.
    frame.pixels = QSize(lengthInPixels(millimetres.width(), LengthUnit::Millimetres, dpi).value_or(0),
                         lengthInPixels(millimetres.height(), LengthUnit::Millimetres, dpi).value_or(0));
    frame.dpi = dpi;
    frame.paper = paper;
    frame.landscape = landscape;
    return frame;
}

QString paperName(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A4:
        return QStringLiteral("A4");
    case PaperSize::A3:
        return QStringLiteral("A3");
    case PaperSize::A2:
        // A2, like any value not matched above, falls through to the return after the switch.
        break;
    }
    return QStringLiteral("A2");
}

std::optional<PaperSize> paperFromName(const QString& name)
{
    for (const PaperSize paper : {PaperSize::A4, PaperSize::A3, PaperSize::A2}) {
        // The name is trimmed and compared without regard to case, so " a3 " gives A3.
        if (name.trimmed().compare(paperName(paper), Qt::CaseInsensitive) == 0)
            return paper;
    }
    return std::nullopt;
}

std::optional<int> lengthInPixels(double length, LengthUnit unit, double dpi)
{
    // The dpi is checked only for physical units; pixel lengths pass through unscaled.
    if (!std::isfinite(length) || (unit != LengthUnit::Pixels && !usableDpi(dpi)))
        return std::nullopt;
    double pixels = length;
    switch (unit) {
    case LengthUnit::Pixels:
        break;
    case LengthUnit::Millimetres:
        pixels = length / millimetresPerInch * dpi;
        break;
    case LengthUnit::Centimetres:
        // Centimetres become millimetres first: 2.54 cm at 300 dpi gives 25.4 / 25.4 * 300 = 300
        // pixels.
        pixels = length * 10 / millimetresPerInch * dpi;
        break;
    case LengthUnit::Inches:
        pixels = length * dpi;
        break;
    }
    const double rounded = std::round(pixels);
    // Anything that rounds below 1 fails, such as 0.4 pixels, and so does anything above
    // maxExportSide. A length whose product with the dpi overflows to infinity fails here too.
    if (!(rounded >= 1 && rounded <= maxExportSide))
        return std::nullopt;
    return int(rounded);
}

std::uint32_t pixelsPerMetre(double dpi)
{
    // 0 stands for a resolution outside the usable range.
    if (!usableDpi(dpi))
        return 0;
    // Here 0.0254 is metres per inch. For example, 96 dpi gives 3779.53, which rounds to 3780.
    return std::uint32_t(std::lround(dpi / 0.0254));
}

const QList<ScreenPreset>& screenPresets()
{
    // The list is built once, on the first call, and shared after that.
    static const QList<ScreenPreset> presets = {
        {QStringLiteral("1920 × 1080"), QSize(1920, 1080)},
        {QStringLiteral("2560 × 1440"), QSize(2560, 1440)},
        {QStringLiteral("3840 × 2160 (4K)"), QSize(3840, 2160)},
        {QStringLiteral("5120 × 2880"), QSize(5120, 2880)},
        {QStringLiteral("7680 × 4320 (8K)"), QSize(7680, 4320)},
    };
    return presets;
}

std::optional<ExportFormat> formatFromName(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    // jpg, bmp and webp are not recognised here, so formatFromSuffix returns none for "x.jpg".
    if (lower == QLatin1String("png"))
        return ExportFormat::Png;
    if (lower == QLatin1String("svg"))
        return ExportFormat::Svg;
    if (lower == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    if (lower == QLatin1String("hpgl") || lower == QLatin1String("plt"))
        return ExportFormat::Hpgl;
    if (lower == QLatin1String("gcode") || lower == QLatin1String("nc"))
        return ExportFormat::Gcode;
    if (lower == QLatin1String("dxf"))
        return ExportFormat::Dxf;
    return std::nullopt;
}

std::optional<ExportFormat> formatFromSuffix(const QString& path)
{
    // QFileInfo::suffix is the text after the last dot, so "a.b.dxf" gives "dxf".
    return formatFromName(QFileInfo(path).suffix());
}

QString suffixOf(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Png:
        return QStringLiteral("png");
    case ExportFormat::Svg:
        return QStringLiteral("svg");
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Jpeg:
        return QStringLiteral("jpg");
    case ExportFormat::Bmp:
        return QStringLiteral("bmp");
    case ExportFormat::Hpgl:
        return QStringLiteral("hpgl");
    case ExportFormat::Gcode:
        return QStringLiteral("gcode");
    case ExportFormat::Dxf:
        return QStringLiteral("dxf");
    case ExportFormat::Webp:
        // Webp falls through to the return after the switch.
        break;
    }
    return QStringLiteral("webp");
}

bool isRasterFormat(ExportFormat format)
{
    // Raster means anything that is not SVG, PDF or a plotter format, so PNG, JPEG, BMP and WebP.
    return format != ExportFormat::Svg && format != ExportFormat::Pdf && !isPlotterFormat(format);
}

bool isPlotterFormat(ExportFormat format)
{
    return format == ExportFormat::Hpgl || format == ExportFormat::Gcode || format == ExportFormat::Dxf;
}

PatternPlacement placePattern(QSize pattern, QSize frame)
{
    PatternPlacement placement;
    // An empty pattern or frame keeps the defaults: scale 1, zero offset and an empty size.
    if (pattern.isEmpty() || frame.isEmpty())
        return placement;
    // The smaller ratio makes the whole pattern fit. For 800 x 800 in 1920 x 1080, this is
    // min(2.4, 1.35) = 1.35.
    placement.scale = std::min(double(frame.width()) / pattern.width(), double(frame.height()) / pattern.height());
    // The size is capped at the frame, so a rounding overshoot cannot push the offset below 0.
    placement.patternPixels = deviceSizeOf(pattern, placement.scale).boundedTo(frame);
    // Leftover space is split evenly; in the example, a 1080 x 1080 pattern sits at (420, 0).
    placement.offset = QPoint((frame.width() - placement.patternPixels.width()) / 2,
                              (frame.height() - placement.patternPixels.height()) / 2);
    return placement;
}
