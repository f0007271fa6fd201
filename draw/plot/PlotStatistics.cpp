/*
 * Counts a plot drawing's non-empty paths and their points, and sums pen-down and pen-up travel;
 * plotMinutes turns that travel into minutes at one pen speed.
 */
#include "draw/plot/PlotDrawing.h"

#include <cmath>

namespace {

double distance(PlotPoint a, PlotPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

} // namespace

PlotStatistics plotStatistics(const PlotDrawing& drawing)
{
    PlotStatistics statistics;
    for (const PlotLayer& layer : drawing.layers) {
        // Each layer starts from the home position, where the pen is changed.
        PlotPoint pen;
        for (const PlotPath& path : layer.paths) {
            if (path.points.empty())
                continue;
            ++statistics.paths;
            statistics.nodes += qint64(path.points.size());
            // Pen-up travel runs from where the pen last stopped to this path's first point.
            statistics.penUpMm += distance(pen, path.points.front());
            for (std::size_t i = 1; i < path.points.size(); ++i)
                statistics.penDownMm += distance(path.points[i - 1], path.points[i]);
            pen = path.points.back();
            // A closing chord is added only for three or more points; two points would retrace
            // their one segment.
            if (path.closed && path.points.size() > 2) {
                statistics.penDownMm += distance(path.points.back(), path.points.front());
                pen = path.points.front();
            }
        }
    }
    return statistics;
}

double plotMinutes(const PlotStatistics& statistics, double speedMmPerSecond)
{
    // A zero, negative or NaN speed gives 0 minutes.
    if (!(speedMmPerSecond > 0))
        return 0;
    // For example, 250 mm down plus 50 mm up at 5 mm/s is 60 s, so 1 minute.
    return (statistics.penDownMm + statistics.penUpMm) / speedMmPerSecond / 60;
}
