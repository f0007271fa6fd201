#include "draw/plot/PathPlanner.h"

std::vector<PlotPath> planPaths(std::vector<PlotPath> paths, const PlanOptions&)
{
    return paths;
}

void planPlot(PlotDrawing& drawing, const PlanOptions& options)
{
    for (PlotLayer& layer : drawing.layers)
        layer.paths = planPaths(std::move(layer.paths), options);
}
