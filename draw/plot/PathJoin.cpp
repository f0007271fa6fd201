#include "draw/plot/PathJoin.h"

#include "draw/plot/PathGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

double distance(PlotPoint a, PlotPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

bool joinable(const PlotPath& path) { return !path.closed && path.points.size() >= 2; }

// Appends the unused open path whose end lies within tolerance of the chain's last point, the
// lowest-numbered one first, until none is left; returns whether any was added.
bool extend(std::vector<PlotPoint>& chain, std::vector<PlotPath>& paths, double tolerance, PathGrid& grid)
{
    bool added = false;
    for (;;) {
        const PlotPoint end = chain.back();
        std::int64_t found = -1;
        std::uint32_t foundItem = std::numeric_limits<std::uint32_t>::max(), foundNode = 0;
        grid.forEachNear(end, tolerance, [&](const PathGrid::Entry& e, std::uint32_t index) {
            if (distance(end, {e.x, e.y}) > tolerance)
                return;
            if (e.item < foundItem || (e.item == foundItem && e.node < foundNode)) {
                found = index;
                foundItem = e.item;
                foundNode = e.node;
            }
        });
        if (found < 0)
            return added;
        // Each joinable path has its two ends as entries 2k and 2k + 1.
        const std::uint32_t first = std::uint32_t(found) & ~1u;
        grid.remove(first);
        grid.remove(first + 1);
        std::vector<PlotPoint>& points = paths[foundItem].points;
        if (foundNode == 0)
            chain.insert(chain.end(), points.begin() + 1, points.end());
        else
            chain.insert(chain.end(), points.rbegin() + 1, points.rend());
        points = {};
        added = true;
    }
}

} // namespace

std::vector<PlotPath> joinPaths(std::vector<PlotPath> paths, double toleranceMm, PathGrid& grid)
{
    const double tolerance = std::max(toleranceMm, 0.0);
    std::vector<PathGrid::Entry> ends;
    std::vector<std::uint32_t> entryOf(paths.size(), std::numeric_limits<std::uint32_t>::max());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const PlotPath& path = paths[i];
        if (!joinable(path))
            continue;
        entryOf[i] = std::uint32_t(ends.size());
        const PlotPoint a = path.points.front(), b = path.points.back();
        ends.push_back({a.x, a.y, std::uint32_t(i), 0});
        ends.push_back({b.x, b.y, std::uint32_t(i), std::uint32_t(path.points.size() - 1)});
    }
    grid.build(ends, 2, tolerance);

    std::vector<PlotPath> joined;
    joined.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        PlotPath& path = paths[i];
        if (path.points.empty())
            continue; // empty, or already part of an earlier chain
        if (!joinable(path)) {
            joined.push_back(std::move(path));
            continue;
        }
        grid.remove(entryOf[i]);
        grid.remove(entryOf[i] + 1);
        PlotPath chain;
        chain.points = std::move(path.points);
        path.points = {};
        // Grow from both ends: turned round, the chain's start is its end. When only the first
        // end grew, the chain keeps its own direction.
        extend(chain.points, paths, tolerance, grid);
        std::reverse(chain.points.begin(), chain.points.end());
        if (!extend(chain.points, paths, tolerance, grid))
            std::reverse(chain.points.begin(), chain.points.end());
        // A ring of strokes is one closed outline, which the pen may start anywhere.
        if (chain.points.size() >= 4 && distance(chain.points.front(), chain.points.back()) <= tolerance) {
            chain.points.pop_back();
            chain.closed = true;
        }
        joined.push_back(std::move(chain));
    }
    return joined;
}

std::vector<PlotPath> splitPaths(std::vector<PlotPath> paths, double lengthMm)
{
    if (!(lengthMm > 0) || !std::isfinite(lengthMm))
        return paths;
    // A piece may run over by rounding alone; never cut off a sliver for it.
    const double slack = lengthMm * 1e-9;
    std::vector<PlotPath> pieces;
    pieces.reserve(paths.size());
    for (PlotPath& path : paths) {
        if (path.points.size() < 2) {
            pieces.push_back(std::move(path));
            continue;
        }
        double total = 0;
        for (std::size_t i = 1; i < path.points.size(); ++i)
            total += distance(path.points[i - 1], path.points[i]);
        if (path.closed && path.points.size() > 2)
            total += distance(path.points.back(), path.points.front());
        if (total <= lengthMm + slack) {
            pieces.push_back(std::move(path));
            continue;
        }
        std::vector<PlotPoint> points = std::move(path.points);
        if (path.closed)
            points.push_back(points.front());
        PlotPath piece;
        piece.points.push_back(points.front());
        double room = lengthMm;
        for (std::size_t i = 1; i < points.size(); ++i) {
            const PlotPoint a = points[i - 1], b = points[i];
            const double length = distance(a, b);
            // A piece that is full by rounding ends on this node.
            if (room <= slack) {
                pieces.push_back(std::move(piece));
                piece = PlotPath{};
                piece.points.push_back(a);
                room = lengthMm;
            }
            double along = 0;
            while (length - along > room + slack) {
                along += room;
                const double t = along / length;
                const PlotPoint cut{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                piece.points.push_back(cut);
                pieces.push_back(std::move(piece));
                piece = PlotPath{};
                piece.points.push_back(cut);
                room = lengthMm;
            }
            room -= length - along;
            piece.points.push_back(b);
        }
        if (piece.points.size() >= 2)
            pieces.push_back(std::move(piece));
    }
    return pieces;
}
