#include "draw/plot/PathOrder.h"

#include "draw/plot/PathGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Lengths on a sheet never overflow a square: no need for hypot's care (or its time).
double squaredDistance(PlotPoint a, PlotPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}
double distance(PlotPoint a, PlotPoint b) { return std::sqrt(squaredDistance(a, b)); }

// A dot, or a closed path: the pen leaves where it came in.
bool enteredAnywhere(const PlotPath& path) { return path.points.size() == 1 || path.closed; }

// A tour of the paths as the pen draws them: positions, directions and the two ends of each path
// (one point twice for dots and closed paths), improved by reversing stretches of it.
class Tour
{
public:
    Tour(std::vector<std::uint32_t> order, std::vector<PlotPoint> ends, std::vector<std::uint8_t> reversed)
        : m_tour(std::move(order))
        , m_ends(std::move(ends))
        , m_reversed(std::move(reversed))
        , m_position(m_tour.size())
    {
        for (std::size_t k = 0; k < m_tour.size(); ++k)
            m_position[m_tour[k]] = std::uint32_t(k);
    }

    void improve(long long budget, PathGrid& grid);

    const std::vector<std::uint32_t>& order() const { return m_tour; }
    bool reversed(std::uint32_t item) const { return m_reversed[item] != 0; }

private:
    // Turning the stretch [left, right] of the tour round, and the travel it saves.
    struct Move
    {
        double gain = 0;
        long left = 0;
        long right = -1;
    };

    long size() const { return long(m_tour.size()); }
    PlotPoint entryOf(std::uint32_t item) const { return m_ends[2 * item + m_reversed[item]]; }
    PlotPoint exitOf(std::uint32_t item) const { return m_ends[2 * item + 1 - m_reversed[item]]; }
    PlotPoint entryAt(long k) const { return entryOf(m_tour[std::size_t(k)]); }
    // Before the first path the pen is at the origin.
    PlotPoint exitAt(long k) const { return k < 0 ? PlotPoint{} : exitOf(m_tour[std::size_t(k)]); }
    void reverse(long left, long right);
    Move improveAt(std::uint32_t item, long long& tried, PathGrid& grid);

    std::vector<std::uint32_t> m_tour;
    std::vector<PlotPoint> m_ends; // per path: its first and its last point
    std::vector<std::uint8_t> m_reversed;
    std::vector<std::uint32_t> m_position;
    // Turning a stretch round costs its length; the longest ones gain little for much time.
    long m_longestReversal = std::max(1000L, long(m_tour.size()) / 4);
};

void Tour::reverse(long left, long right)
{
    for (; left < right; ++left, --right) {
        std::swap(m_tour[std::size_t(left)], m_tour[std::size_t(right)]);
        m_position[m_tour[std::size_t(left)]] = std::uint32_t(left);
        m_position[m_tour[std::size_t(right)]] = std::uint32_t(right);
        m_reversed[m_tour[std::size_t(left)]] ^= 1;
        m_reversed[m_tour[std::size_t(right)]] ^= 1;
    }
    if (left == right)
        m_reversed[m_tour[std::size_t(left)]] ^= 1;
}

// Looks for the best reversal that shortens one of the two pen-up moves at this path's ends,
// trying the ends of paths near it; applies it and returns it (none: right before left).
Tour::Move Tour::improveAt(std::uint32_t item, long long& tried, PathGrid& grid)
{
    const long n = size();
    const long at = long(m_position[item]);
    const double minGain = 1e-9;
    Move best;
    best.gain = minGain;
    const auto consider = [&](double gain, long left, long right) {
        ++tried;
        if (gain > best.gain && right - left < m_longestReversal)
            best = {gain, left, right};
    };
    // A reversal pays only if one of its new moves is shorter than the old one it replaces, so
    // near ends are enough; how near is also bounded by the grid's cells.
    const double reach = grid.cellSize();

    // The move leaving this path: x -> next, against some other path's move y -> after.
    {
        const PlotPoint x = exitAt(at);
        const bool hasNext = at + 1 < n;
        const PlotPoint next = hasNext ? entryAt(at + 1) : PlotPoint{};
        const double oldSquared = hasNext ? squaredDistance(x, next) : 0;
        const double old = std::sqrt(oldSquared);
        if (old > minGain) {
            // Against the move from the origin: the pen goes to x first.
            const PlotPoint first = entryAt(0);
            if (distance(PlotPoint{}, x) < old)
                consider(distance(PlotPoint{}, first) + old - distance(PlotPoint{}, x) - distance(first, next), 0, at);
            grid.forEachNear(x, std::min(old, reach), [&](const PathGrid::Entry& e, std::uint32_t) {
                // Far ends first: they are most, and the test needs nothing but the entry.
                const PlotPoint y{e.x, e.y};
                const double joinedSquared = squaredDistance(x, y);
                if (!(joinedSquared < oldSquared))
                    return;
                const std::uint32_t other = e.item;
                if (other == item)
                    return;
                if (const PlotPoint there = exitOf(other); there.x != y.x || there.y != y.y)
                    return; // this end is where the other path starts
                const double joined = std::sqrt(joinedSquared);
                const long there = long(m_position[other]);
                const bool hasAfter = there + 1 < n;
                const PlotPoint after = hasAfter ? entryAt(there + 1) : PlotPoint{};
                if (there > at) {
                    consider(old + (hasAfter ? distance(y, after) - distance(next, after) : 0) - joined, at + 1, there);
                } else {
                    // y's next path is at or before ours, so it exists.
                    consider(distance(y, after) + old - joined - distance(after, next), there + 1, at);
                }
            });
        }
    }
    // The move arriving at this path: previous -> x, against some other path's move before -> y.
    {
        const PlotPoint x = entryAt(at);
        const PlotPoint previous = exitAt(at - 1);
        const double oldSquared = squaredDistance(previous, x);
        const double old = std::sqrt(oldSquared);
        if (old > minGain) {
            // Against the end of the tour: the pen draws the rest backwards.
            consider(old - distance(previous, exitAt(n - 1)), at, n - 1);
            grid.forEachNear(x, std::min(old, reach), [&](const PathGrid::Entry& e, std::uint32_t) {
                // Far ends first: they are most, and the test needs nothing but the entry.
                const PlotPoint y{e.x, e.y};
                const double joinedSquared = squaredDistance(x, y);
                if (!(joinedSquared < oldSquared))
                    return;
                const std::uint32_t other = e.item;
                if (other == item)
                    return;
                if (const PlotPoint there = entryOf(other); there.x != y.x || there.y != y.y)
                    return; // this end is where the other path ends
                const double joined = std::sqrt(joinedSquared);
                const long there = long(m_position[other]);
                const PlotPoint before = exitAt(there - 1);
                const double gain = distance(before, y) + old - distance(before, previous) - joined;
                if (there < at)
                    consider(gain, there, at - 1);
                else
                    consider(gain, at, there - 1);
            });
        }
    }
    if (best.right >= best.left)
        reverse(best.left, best.right);
    return best;
}

void Tour::improve(long long budget, PathGrid& grid)
{
    const long n = size();
    if (n < 2 || budget <= 0)
        return;
    std::vector<PathGrid::Entry> entries;
    entries.reserve(2 * std::size_t(n));
    for (std::uint32_t item = 0; item < std::uint32_t(n); ++item) {
        const PlotPoint a = m_ends[2 * item], b = m_ends[2 * item + 1];
        entries.push_back({a.x, a.y, item, 0});
        if (!(a == b))
            entries.push_back({b.x, b.y, item, 1});
    }
    grid.build(entries);

    // Paths waiting to be looked at, in tour order first; a path whose neighbours changed comes
    // back. The work ends when no path can be improved or the budget is spent.
    std::vector<std::uint32_t> queue(m_tour.begin(), m_tour.end());
    std::vector<std::uint8_t> queued(std::size_t(n), 1);
    std::size_t head = 0, count = queue.size();
    const auto push = [&](long k) {
        if (k < 0 || k >= n)
            return;
        const std::uint32_t item = m_tour[std::size_t(k)];
        if (queued[item])
            return;
        queued[item] = 1;
        queue[(head + count++) % queue.size()] = item;
    };
    long long tried = 0;
    while (count > 0 && tried < budget) {
        const std::uint32_t item = queue[head];
        head = (head + 1) % queue.size();
        --count;
        queued[item] = 0;
        const Move move = improveAt(item, tried, grid);
        if (move.right < move.left)
            continue;
        // The paths on both sides of the two changed moves, this one among them.
        for (long k : {move.left - 1, move.left, move.right, move.right + 1})
            push(k);
    }
}

} // namespace

std::vector<PlotPath> orderPaths(std::vector<PlotPath> paths, long long improvementBudget, PathGrid& grid)
{
    std::erase_if(paths, [](const PlotPath& path) { return path.points.empty(); });
    const std::size_t n = paths.size();
    if (n == 0)
        return paths;

    // Where the pen may come in: both ends of an open path, any node of a closed one.
    std::vector<PathGrid::Entry> entries;
    std::vector<std::uint32_t> firstEntry(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
        firstEntry[i] = std::uint32_t(entries.size());
        const std::vector<PlotPoint>& points = paths[i].points;
        const std::uint32_t item = std::uint32_t(i);
        if (enteredAnywhere(paths[i])) {
            for (std::size_t k = 0; k < points.size(); ++k)
                entries.push_back({points[k].x, points[k].y, item, std::uint32_t(k)});
        } else {
            entries.push_back({points.front().x, points.front().y, item, 0});
            entries.push_back({points.back().x, points.back().y, item, std::uint32_t(points.size() - 1)});
        }
    }
    firstEntry[n] = std::uint32_t(entries.size());
    grid.build(entries);

    // The nearest-neighbour walk. Its stops are numbered in walking order from here on, so that
    // paths near each other on the sheet lie near each other in memory too.
    std::vector<std::uint32_t> itemAt;
    itemAt.reserve(n);
    std::vector<std::uint32_t> entryNode(n, 0); // per path
    std::vector<PlotPoint> ends(2 * n);         // per stop
    std::vector<std::uint8_t> reversed(n, 0);   // per stop
    PlotPoint pen;
    for (std::size_t stop = 0; stop < n; ++stop) {
        const std::int64_t found = grid.nearest(pen);
        const PathGrid::Entry e = grid.entry(std::uint32_t(found));
        for (std::uint32_t k = firstEntry[e.item]; k < firstEntry[e.item + 1]; ++k)
            grid.remove(k);
        const std::vector<PlotPoint>& points = paths[e.item].points;
        itemAt.push_back(e.item);
        if (enteredAnywhere(paths[e.item])) {
            entryNode[e.item] = e.node;
            ends[2 * stop] = ends[2 * stop + 1] = points[e.node];
            pen = points[e.node];
        } else {
            ends[2 * stop] = points.front();
            ends[2 * stop + 1] = points.back();
            reversed[stop] = e.node != 0;
            pen = reversed[stop] ? points.front() : points.back();
        }
    }

    std::vector<std::uint32_t> walk(n);
    for (std::size_t stop = 0; stop < n; ++stop)
        walk[stop] = std::uint32_t(stop);
    Tour tour(std::move(walk), std::move(ends), std::move(reversed));
    tour.improve(improvementBudget, grid);
    const std::vector<std::uint32_t>& stops = tour.order();
    // Where the pen leaves a path and where it comes into one, as the tour now draws them.
    const auto entryOf = [&](std::uint32_t stop) {
        const std::uint32_t item = itemAt[stop];
        const PlotPath& path = paths[item];
        return enteredAnywhere(path) ? path.points[entryNode[item]]
             : tour.reversed(stop)   ? path.points.back()
                                     : path.points.front();
    };
    const auto exitOf = [&](std::uint32_t stop) {
        const std::uint32_t item = itemAt[stop];
        const PlotPath& path = paths[item];
        return enteredAnywhere(path) ? path.points[entryNode[item]]
             : tour.reversed(stop)   ? path.points.front()
                                     : path.points.back();
    };

    // A closed path may start at whichever node lies best between the moves to and from it.
    double planned = 0;
    if (improvementBudget > 0) {
        PlotPoint previous;
        for (std::size_t k = 0; k < n; ++k) {
            const std::uint32_t item = itemAt[stops[k]];
            const PlotPath& path = paths[item];
            if (path.closed && path.points.size() > 1) {
                const bool hasNext = k + 1 < n;
                const PlotPoint next = hasNext ? entryOf(stops[k + 1]) : PlotPoint{};
                const auto cost = [&](PlotPoint p) { return distance(previous, p) + (hasNext ? distance(p, next) : 0); };
                std::uint32_t bestNode = entryNode[item];
                double bestCost = cost(path.points[bestNode]);
                for (std::uint32_t node = 0; node < path.points.size(); ++node) {
                    const double c = cost(path.points[node]);
                    if (c < bestCost) {
                        bestCost = c;
                        bestNode = node;
                    }
                }
                entryNode[item] = bestNode;
            }
            planned += distance(previous, entryOf(stops[k]));
            previous = exitOf(stops[k]);
        }
    }

    // The paths as they came are kept when they travel less still: a slide draws its dots along
    // its curves, and a walk may stray from them.
    if (improvementBudget > 0) {
        PlotPoint at;
        double given = 0;
        for (std::size_t i = 0; i < n && given < planned; ++i) {
            given += distance(at, paths[i].points.front());
            at = paths[i].closed ? paths[i].points.front() : paths[i].points.back();
        }
        if (given < planned)
            return paths;
    }

    std::vector<PlotPath> result;
    result.reserve(n);
    for (const std::uint32_t stop : stops) {
        PlotPath& path = paths[itemAt[stop]];
        if (path.closed && path.points.size() > 1)
            std::rotate(path.points.begin(), path.points.begin() + entryNode[itemAt[stop]], path.points.end());
        else if (tour.reversed(stop))
            std::reverse(path.points.begin(), path.points.end());
        result.push_back(std::move(path));
    }
    return result;
}
