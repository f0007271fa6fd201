#pragma once

#include "draw/plot/PlotDrawing.h"

#include <vector>

class PathGrid;

// Open paths whose ends lie within tolerance of each other become one path, the later ones turned
// round as needed and their shared point kept once; a chain whose two ends meet becomes closed.
// Closed paths and dots stay as they are. Paths without points are dropped.
std::vector<PlotPath> joinPaths(std::vector<PlotPath> paths, double toleranceMm, PathGrid& grid);

// Paths longer than lengthMm cut into pieces of that length (the last one shorter), each cut a
// new point on the path that ends one piece and starts the next; a closed path is opened at its
// first point. Nothing is cut when lengthMm is not above zero.
std::vector<PlotPath> splitPaths(std::vector<PlotPath> paths, double lengthMm);
