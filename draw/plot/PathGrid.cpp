#include "draw/plot/PathGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Enough cells to spread the entries, few enough that empty ones stay cheap to step over.
constexpr double maxCellsPerEntry = 4;
constexpr int maxSide = 4096;

// Cells along a side of so many cell widths; clamped before it becomes an int.
int side(double cells) { return int(std::clamp(cells, 0.0, double(maxSide - 1))) + 1; }

} // namespace

void PathGrid::build(std::span<const Entry> entries, double perCell, double minCell)
{
    m_live = entries.size();
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    for (const Entry& e : entries) {
        left = std::min(left, e.x);
        right = std::max(right, e.x);
        top = std::min(top, e.y);
        bottom = std::max(bottom, e.y);
    }
    if (entries.empty())
        left = right = top = bottom = 0;
    const double width = right - left, height = bottom - top;
    const double count = double(std::max<std::size_t>(entries.size(), 1));
    // The area of the box, or of a strip when the entries lie on a line.
    const double extent = std::max(width, height);
    const double area = width * height > 0 ? width * height : extent * extent / count;
    double cell = std::sqrt(area * std::max(perCell, 0.25) / count);
    cell = std::max({cell, extent / maxSide, minCell, 1e-9});
    if (!std::isfinite(cell))
        cell = 1;
    m_left = left;
    m_top = top;
    m_cell = cell;
    m_inverse = 1 / cell;
    m_width = side(width * m_inverse);
    m_height = side(height * m_inverse);
    // A long thin box would still get too many cells: widen them.
    while (double(m_width) * m_height > maxCellsPerEntry * count + 16) {
        m_cell *= 2;
        m_inverse = 1 / m_cell;
        m_width = side(width * m_inverse);
        m_height = side(height * m_inverse);
    }

    const std::size_t cells = std::size_t(m_width) * std::size_t(m_height);
    m_start.assign(cells + 1, 0);
    m_count.assign(cells, 0);
    m_slots.resize(entries.size());
    m_slotEntry.resize(entries.size());
    m_entrySlot.resize(entries.size());
    // Counting sort by cell; m_entrySlot holds each entry's cell meanwhile.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t cell = std::size_t(cellY(entries[i].y)) * std::size_t(m_width) + std::size_t(cellX(entries[i].x));
        m_entrySlot[i] = std::uint32_t(cell);
        ++m_count[cell];
    }
    std::uint32_t slot = 0;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        m_start[cell] = slot;
        slot += m_count[cell];
        m_count[cell] = 0;
    }
    m_start[cells] = slot;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::uint32_t cell = m_entrySlot[i];
        const std::uint32_t at = m_start[cell] + m_count[cell]++;
        m_slots[at] = entries[i];
        m_slotEntry[at] = std::uint32_t(i);
        m_entrySlot[i] = at;
    }
}

void PathGrid::remove(std::uint32_t entry)
{
    const std::uint32_t slot = m_entrySlot[entry];
    const Entry& e = m_slots[slot];
    const std::size_t cell = std::size_t(cellY(e.y)) * std::size_t(m_width) + std::size_t(cellX(e.x));
    const std::uint32_t last = m_start[cell] + --m_count[cell];
    // The cell's last live entry takes the removed one's slot; the removed one waits past the end.
    std::swap(m_slots[slot], m_slots[last]);
    std::swap(m_slotEntry[slot], m_slotEntry[last]);
    m_entrySlot[m_slotEntry[slot]] = slot;
    m_entrySlot[m_slotEntry[last]] = last;
    --m_live;
}

std::int64_t PathGrid::nearest(PlotPoint q) const
{
    if (m_live == 0)
        return -1;
    const int cx = cellX(q.x), cy = cellY(q.y);
    std::int64_t best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    std::uint32_t bestItem = 0, bestNode = 0;
    const auto scanCell = [&](int x, int y) {
        const std::size_t cell = std::size_t(y) * std::size_t(m_width) + std::size_t(x);
        const std::uint32_t begin = m_start[cell];
        const std::uint32_t end = begin + m_count[cell];
        for (std::uint32_t slot = begin; slot < end; ++slot) {
            const Entry& e = m_slots[slot];
            const double dx = e.x - q.x, dy = e.y - q.y;
            const double d = dx * dx + dy * dy;
            // The first entry is taken whatever its distance, even one too far to square.
            if (best < 0 || d < bestDistance
                || (d == bestDistance && (e.item < bestItem || (e.item == bestItem && e.node < bestNode)))) {
                bestDistance = d;
                bestItem = e.item;
                bestNode = e.node;
                best = m_slotEntry[slot];
            }
        }
    };
    const int maxRing = std::max({cx, m_width - 1 - cx, cy, m_height - 1 - cy});
    for (int r = 0; r <= maxRing; ++r) {
        const int left = cx - r, right = cx + r, top = cy - r, bottom = cy + r;
        const int x0 = std::max(left, 0), x1 = std::min(right, m_width - 1);
        if (top >= 0)
            for (int x = x0; x <= x1; ++x)
                scanCell(x, top);
        if (r > 0 && bottom < m_height)
            for (int x = x0; x <= x1; ++x)
                scanCell(x, bottom);
        const int y0 = std::max(top + 1, 0), y1 = std::min(bottom - 1, m_height - 1);
        if (r > 0 && left >= 0)
            for (int y = y0; y <= y1; ++y)
                scanCell(left, y);
        if (r > 0 && right < m_width)
            for (int y = y0; y <= y1; ++y)
                scanCell(right, y);
        // Every entry beyond this ring is more than r cells away from q (q may lie outside the
        // grid, which only puts it further away); a tie must still be looked at.
        if (best >= 0) {
            const double reach = double(r) * m_cell;
            if (bestDistance < reach * reach * (1 - 1e-12))
                break;
        }
    }
    return best;
}
