#pragma once

#include <QRgb>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

// A pattern as a pen plotter, cutter or printer draws it: pen paths on a sheet, one layer per pen
// colour. Lengths are millimetres on the sheet, y pointing down from its top-left corner; writers
// of y-up formats turn it over themselves.

struct PlotPoint
{
    double x = 0;
    double y = 0;
    friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// One pen-down stroke. A path of one point is a dot: a pen touch, or a small circle of the
// drawing's dot diameter. A closed path returns to its first point, which is not repeated.
struct PlotPath
{
    std::vector<PlotPoint> points;
    bool closed = false;

    bool isDot() const { return points.size() == 1; }
};

// The paths of one pen colour, numbered from 1 in the order the colours first appear.
struct PlotLayer
{
    int number = 1;
    QRgb colour = 0;
    QString name; // "1 黄色": number and colour name, as plotter tools label layers
    std::vector<PlotPath> paths;
};

enum class PlotMode {
    Traced, // each curve as the continuous curve its dots lie on; each polygon as its outline
    Dots,   // each dot a pen touch or a small circle
};

// The G-code writer's machine: what lifts and lowers the pen (a Z move or a servo command), and
// the speeds. Each snippet may hold several lines.
struct GcodeSettings
{
    QString penUp = QStringLiteral("G0 Z5");
    QString penDown = QStringLiteral("G1 Z0 F1000");
    double drawFeed = 1500;   // mm per minute with the pen down
    double travelFeed = 3000; // mm per minute with the pen up
    // One file per colour beside the chosen name instead of one file with a pause to change pens.
    bool filePerColour = false;
    friend bool operator==(const GcodeSettings&, const GcodeSettings&) = default;
};

// What the user chose for a plot; the frame (sheet or size) comes from the job.
struct PlotSettings
{
    PlotMode mode = PlotMode::Traced;
    double marginMm = 0;      // inside the sheet, on every side; the pattern is fitted within
    double penWidthMm = 0.3;  // the stroke width written and previewed
    // Largest distance of a chord from the true curve; none: 0.02 mm on paper, a quarter of a
    // device pixel for a frame given in pixels.
    std::optional<double> toleranceMm;
    std::vector<int> layers;  // the layer numbers to keep; empty keeps them all
    bool background = false;  // the canvas colour or gradient under the paths (SVG only)
    std::optional<double> splitLengthMm; // paths longer than this are cut into pieces
    double speedMmPerSecond = 25;         // for the time estimate only
    GcodeSettings gcode;
    friend bool operator==(const PlotSettings&, const PlotSettings&) = default;
};

// The paths of a slide on its sheet.
struct PlotDrawing
{
    QSizeF sheetMm;
    double dotDiameterMm = 0.3; // the diameter a dot is drawn with in dots mode (circles)
    std::vector<PlotLayer> layers;
};

// What the user must know before a long plot.
struct PlotStatistics
{
    int paths = 0;
    qint64 nodes = 0;
    double penDownMm = 0;
    double penUpMm = 0; // travel between paths in the plotting order, from the sheet's origin
};
PlotStatistics plotStatistics(const PlotDrawing& drawing);
// Minutes the plot takes at a speed, pen down and pen up alike.
double plotMinutes(const PlotStatistics& statistics, double speedMmPerSecond);
