#include "draw/plot/PathPlanner.h"

#include "draw/plot/PathGrid.h"
#include "draw/plot/PathJoin.h"
#include "draw/plot/PathOrder.h"

namespace {

std::vector<PlotPath> plan(std::vector<PlotPath> paths, const PlanOptions& options, PathGrid& grid)
{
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
