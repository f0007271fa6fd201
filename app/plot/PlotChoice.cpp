/*
 * Turns a PlotChoice into what a plot needs: its paper frame, its PlotSettings and a whole
 * OutputJob. It also supplies the labels and format list the dialog offers and a text summary of a
 * plot's statistics. readPlotChoice and writePlotChoice keep a choice in the settings group
 * "plot". Each value read back is checked, and a bad or missing one keeps the default-constructed
 * PlotChoice's value.
 */
#include "app/plot/PlotChoice.h"

#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const QString groupName = QStringLiteral("plot");

// Sheet indexes 0 to 2 are paper sizes; any other index is a custom size.
std::optional<PaperSize> paperOf(int sheet)
{
    switch (sheet) {
    case 0:
        return PaperSize::A4;
    case 1:
        return PaperSize::A3;
    case 2:
        return PaperSize::A2;
    default:
        break;
    }
    return std::nullopt;
}

// A number read back, kept only when it lies within [low, high].
double numberIn(const QSettings& settings, const QString& key, double fallback, double low, double high)
{
    bool ok = false;
    const double value = settings.value(key).toDouble(&ok);
    return ok && std::isfinite(value) && value >= low && value <= high ? value : fallback;
}

// Only Dots is written as "dots"; every other mode is written as "traced".
QString modeKey(PlotMode mode) { return mode == PlotMode::Dots ? QStringLiteral("dots") : QStringLiteral("traced"); }

} // namespace

bool operator==(const PlotChoice& a, const PlotChoice& b)
{
    // Only these five G-code fields count toward equality; any other field of GcodeSettings is
    // ignored.
    const auto machine = [](const GcodeSettings& g) {
        return std::tie(g.penUp, g.penDown, g.drawFeed, g.travelFeed, g.filePerColour);
    };
    return std::tie(a.format, a.sheet, a.landscape, a.widthMm, a.heightMm, a.marginMm, a.penWidthMm, a.mode,
                    a.speedMmPerSecond, a.showTravel)
               == std::tie(b.format, b.sheet, b.landscape, b.widthMm, b.heightMm, b.marginMm, b.penWidthMm, b.mode,
                           b.speedMmPerSecond, b.showTravel)
           && machine(a.gcode) == machine(b.gcode);
}

QString plotSheetLabel(int sheet)
{
    if (const std::optional<PaperSize> paper = paperOf(sheet))
        return paperName(*paper);
    return QStringLiteral("自定义");
}

const std::vector<ExportFormat>& plotFormats()
{
    // Built once. Its order is the order the formats are offered in, and readPlotChoice accepts
    // only formats in this list.
    static const std::vector<ExportFormat> formats{ExportFormat::Svg, ExportFormat::Hpgl, ExportFormat::Gcode,
                                                   ExportFormat::Dxf};
    return formats;
}

QString plotFormatLabel(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Svg:
        return QStringLiteral("绘图仪 SVG");
    case ExportFormat::Hpgl:
        return QStringLiteral("HPGL");
    case ExportFormat::Gcode:
        return QStringLiteral("G-code");
    case ExportFormat::Dxf:
        return QStringLiteral("DXF");
    default:
        break;
    }
    // A format outside the plot list is labelled by its upper-cased suffix.
    return suffixOf(format).toUpper();
}

ExportFrame plotFrameOf(const PlotChoice& choice)
{
    // Paper sheets take their frame from paperFrame. For a custom sheet, each side is clamped to
    // [minPlotSideMm, maxPlotSideMm] and converted to pixels at paperDpi, with 1 when the
    // conversion gives no value.
    if (const std::optional<PaperSize> paper = paperOf(choice.sheet))
        return paperFrame(*paper, choice.landscape, paperDpi);
    ExportFrame frame;
    frame.dpi = paperDpi;
    const auto side = [](double mm) {
        return lengthInPixels(std::clamp(mm, minPlotSideMm, maxPlotSideMm), LengthUnit::Millimetres, paperDpi)
            .value_or(1);
    };
    frame.pixels = QSize(side(choice.widthMm), side(choice.heightMm));
    return frame;
}

PlotSettings plotSettingsFor(const PlotChoice& choice, std::vector<int> layers)
{
    PlotSettings settings;
    settings.mode = choice.mode;
    settings.marginMm = choice.marginMm;
    settings.penWidthMm = choice.penWidthMm;
    // The tolerance is always sheetToleranceMm, whatever the choice.
    settings.toleranceMm = sheetToleranceMm;
    settings.layers = std::move(layers);
    settings.speedMmPerSecond = choice.speedMmPerSecond;
    settings.gcode = choice.gcode;
    return settings;
}

OutputJob plotJobFor(const PatternPicture& pattern, const PlotChoice& choice, std::vector<int> layers,
                     const QString& path)
{
    OutputJob job;
    job.pattern = pattern;
    job.frame = plotFrameOf(choice);
    job.format = choice.format;
    job.path = path;
    job.plot = plotSettingsFor(choice, std::move(layers));
    return job;
}

QString plotStatisticsText(const PlotStatistics& statistics, double speedMmPerSecond)
{
    // Counts are grouped in the Chinese locale whatever the system's locale is.
    const QLocale locale(QLocale::Chinese, QLocale::China);
    const auto metres = [](double mm) { return QString::number(mm / 1000, 'f', 2); };
    const double minutes = plotMinutes(statistics, speedMmPerSecond);
    // Under a minute is said as such; beyond an hour in hours and minutes.
    QString time;
    if (minutes < 1) {
        time = QStringLiteral("不到 1 分钟");
    } else {
        // Rounding comes before the hour test. For example, 59.6 minutes rounds to 60 and is given
        // as 1 hour 0 minutes, and 125.2 rounds to 125 and is given as 2 hours 5 minutes.
        const qint64 whole = qint64(std::llround(minutes));
        time = whole < 60 ? QStringLiteral("约 %1 分钟").arg(whole)
                          : QStringLiteral("约 %1 小时 %2 分钟").arg(whole / 60).arg(whole % 60);
    }
    return QStringLiteral("%1 条路径，%2 个节点；落笔 %3 米，抬笔 %4 米；%5")
        .arg(locale.toString(statistics.paths), locale.toString(statistics.nodes), metres(statistics.penDownMm),
             metres(statistics.penUpMm), time);
}

PlotChoice readPlotChoice(QSettings& settings)
{
    settings.beginGroup(groupName);
    PlotChoice choice;
    // The format is stored by its suffix. It is kept only if it parses and is one of plotFormats.
    if (const auto format = formatFromName(settings.value(QStringLiteral("format")).toString());
        format && std::find(plotFormats().begin(), plotFormats().end(), *format) != plotFormats().end())
        choice.format = *format;
    // The sheet is stored as its label and matched against the labels of indexes 0 to
    // plotSheetCount − 1; text that matches none keeps the default sheet.
    const QString sheet = settings.value(QStringLiteral("sheet")).toString();
    for (int index = 0; index < plotSheetCount; ++index) {
        if (sheet == plotSheetLabel(index))
            choice.sheet = index;
    }
    choice.landscape = settings.value(QStringLiteral("landscape"), choice.landscape).toBool();
    choice.widthMm = numberIn(settings, QStringLiteral("width"), choice.widthMm, minPlotSideMm, maxPlotSideMm);
    choice.heightMm = numberIn(settings, QStringLiteral("height"), choice.heightMm, minPlotSideMm, maxPlotSideMm);
    // The margin may be at most half the largest side.
    choice.marginMm = numberIn(settings, QStringLiteral("margin"), choice.marginMm, 0, maxPlotSideMm / 2);
    choice.penWidthMm = numberIn(settings, QStringLiteral("penWidth"), choice.penWidthMm, 0.01, 10);
    // Any stored text other than the Dots key keeps the default mode.
    if (settings.value(QStringLiteral("mode")).toString() == modeKey(PlotMode::Dots))
        choice.mode = PlotMode::Dots;
    choice.speedMmPerSecond = numberIn(settings, QStringLiteral("speed"), choice.speedMmPerSecond, 0.1, 10000);
    choice.showTravel = settings.value(QStringLiteral("showTravel"), choice.showTravel).toBool();
    // The pen-up and pen-down texts are taken as stored, with no check.
    choice.gcode.penUp = settings.value(QStringLiteral("penUp"), choice.gcode.penUp).toString();
    choice.gcode.penDown = settings.value(QStringLiteral("penDown"), choice.gcode.penDown).toString();
    choice.gcode.drawFeed = numberIn(settings, QStringLiteral("drawFeed"), choice.gcode.drawFeed, 1, 100000);
    choice.gcode.travelFeed = numberIn(settings, QStringLiteral("travelFeed"), choice.gcode.travelFeed, 1, 100000);
    choice.gcode.filePerColour = settings.value(QStringLiteral("filePerColour"), choice.gcode.filePerColour).toBool();
    // Ends the group so that later reads and writes on these settings are not made inside "plot".
    settings.endGroup();
    return choice;
}

void writePlotChoice(QSettings& settings, const PlotChoice& choice)
{
    settings.beginGroup(groupName);
    settings.setValue(QStringLiteral("format"), suffixOf(choice.format));
    // The sheet is written as its label, which readPlotChoice matches back to an index.
    settings.setValue(QStringLiteral("sheet"), plotSheetLabel(choice.sheet));
    settings.setValue(QStringLiteral("landscape"), choice.landscape);
    settings.setValue(QStringLiteral("width"), choice.widthMm);
    settings.setValue(QStringLiteral("height"), choice.heightMm);
    settings.setValue(QStringLiteral("margin"), choice.marginMm);
    settings.setValue(QStringLiteral("penWidth"), choice.penWidthMm);
    settings.setValue(QStringLiteral("mode"), modeKey(choice.mode));
    settings.setValue(QStringLiteral("speed"), choice.speedMmPerSecond);
    settings.setValue(QStringLiteral("showTravel"), choice.showTravel);
    settings.setValue(QStringLiteral("penUp"), choice.gcode.penUp);
    settings.setValue(QStringLiteral("penDown"), choice.gcode.penDown);
    settings.setValue(QStringLiteral("drawFeed"), choice.gcode.drawFeed);
    settings.setValue(QStringLiteral("travelFeed"), choice.gcode.travelFeed);
    settings.setValue(QStringLiteral("filePerColour"), choice.gcode.filePerColour);
    settings.endGroup();
}
