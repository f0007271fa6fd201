#pragma once

#include "draw/output/OutputJob.h"
#include "draw/plot/PlotDrawing.h"

#include <QString>

#include <optional>
#include <vector>

class QSettings;

// What the plot dialog asks, kept apart from its widgets: the sheet, the pen, the mode and the
// machine, the job they come to, and the choices remembered between runs.

// The sheets offered: A4, A3 and A2, then a size of one's own in millimetres.
constexpr int plotSheetCount = 4;
constexpr int customPlotSheet = 3;
QString plotSheetLabel(int sheet); // "A4", "A3", "A2", "自定义"

// The formats offered, in the dialog's order, and their names there.
const std::vector<ExportFormat>& plotFormats();
QString plotFormatLabel(ExportFormat format); // "绘图仪 SVG", "HPGL", "G-code", "DXF"

// The dialog's entries as the user left them.
struct PlotChoice
{
    ExportFormat format = ExportFormat::Svg;
    int sheet = 0; // index into the sheets above
    bool landscape = false;
    double widthMm = 300;  // a size of one's own
    double heightMm = 300;
    double marginMm = 0;
    double penWidthMm = 0.3;
    PlotMode mode = PlotMode::Traced;
    double speedMmPerSecond = 25;
    bool showTravel = false;
    GcodeSettings gcode;

    friend bool operator==(const PlotChoice& a, const PlotChoice& b);
};

// Sides a size of one's own may have: a pen needs room, and the sheet must stay within the
// pixels a still export of the same frame may have.
constexpr double minPlotSideMm = 10;
constexpr double maxPlotSideMm = 5000;
// Chords stray at most this far from the true curve on the sheet.
constexpr double sheetToleranceMm = 0.02;

// The frame the sheet comes to: a sheet of paper as the still export frames it, or the size of
// one's own at the same resolution.
ExportFrame plotFrameOf(const PlotChoice& choice);
// The plot's settings; layers lists the layer numbers to keep (empty keeps all).
PlotSettings plotSettingsFor(const PlotChoice& choice, std::vector<int> layers);
// The job that writes the plot of pattern to path.
OutputJob plotJobFor(const PatternPicture& pattern, const PlotChoice& choice, std::vector<int> layers,
                     const QString& path);

// "2 条路径，1,234 个节点；落笔 1.23 米，抬笔 0.45 米；约 3 分钟"
QString plotStatisticsText(const PlotStatistics& statistics, double speedMmPerSecond);

// The choices of the last finished plot, from the group "plot" of settings (defaults the first
// time, and in place of any value that does not read back).
PlotChoice readPlotChoice(QSettings& settings);
void writePlotChoice(QSettings& settings, const PlotChoice& choice);
