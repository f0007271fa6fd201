#pragma once

#include "draw/plot/PlotDrawing.h"

#include <vector>

class PathGrid;

// The order and direction a pen draws paths in, starting from the sheet's origin: nearest
// neighbour first (the nearest end of an open path, any node of a closed one, ties to the
// lower-numbered path and its start), then segment reversals that shorten pen-up travel, at most
// improvementBudget of them tried (none: the nearest-neighbour walk as it is). The given order is
// kept instead when it travels less. Open paths may come out reversed, closed ones rotated to start
// where the pen enters them; the points themselves are untouched.
std::vector<PlotPath> orderPaths(std::vector<PlotPath> paths, long long improvementBudget, PathGrid& grid);
