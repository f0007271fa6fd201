#pragma once

#include "draw/plot/PlotDrawing.h"

#include <optional>
#include <vector>

// The order a pen draws a layer's paths in: paths that meet end to end are joined, then the order
// and direction of the paths are chosen to keep pen-up travel short (nearest neighbour first,
// improved by 2-opt within a budget), starting from the sheet's origin. A pure function: the same
// paths always give the same plan.
struct PlanOptions
{
    // Ends closer than this are one point (joined paths).
    double joinToleranceMm = 1e-6;
    // Paths longer than this are cut into pieces of at most this length.
    std::optional<double> splitLengthMm;
    // How many 2-opt moves may be tried; 0 keeps the nearest-neighbour order.
    long long improvementBudget = 200000;
};

std::vector<PlotPath> planPaths(std::vector<PlotPath> paths, const PlanOptions& options = {});
// Plans every layer of a drawing.
void planPlot(PlotDrawing& drawing, const PlanOptions& options = {});
