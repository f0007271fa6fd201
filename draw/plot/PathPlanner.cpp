#include "draw/plot/PathPlanner.h"

#include "draw/plot/PathGrid.h"
#include "draw/plot/PathJoin.h"
#include "draw/plot/PathOrder.h"

#include <cmath>

namespace {

// A point without a place on the sheet cannot be drawn; a path left without points is dropped.
void dropUnplaceable(std::vector<PlotPath>& paths)
{
    for (PlotPath& path : paths)
        std::erase_if(path.points, [](PlotPoint p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
    std::erase_if(paths, [](const PlotPath& path) { return path.points.empty(); });
}

std::vector<PlotPath> plan(std::vector<PlotPath> paths, const PlanOptions& options, PathGrid& grid)
{
    dropUnplaceable(paths);
    paths = joinPaths(std::move(paths), options.joinToleranceMm, grid);
    if (options.splitLengthMm)
        paths = splitPaths(std::move(paths), *options.splitLengthMm);
    return orderPaths(std::move(paths), options.improvementBudget, grid);
}

} // namespace

std::vector<PlotPath> planPaths(std::vector<PlotPath> paths, const PlanOptions& options)
{
    PathGrid grid;
    return plan(std::move(paths), options, grid);
}

void planPlot(PlotDrawing& drawing, const PlanOptions& options)
{
    PathGrid grid; // one set of arrays for every layer
    for (PlotLayer& layer : drawing.layers)
        layer.paths = plan(std::move(layer.paths), options, grid);
}
