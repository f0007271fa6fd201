#pragma once

#include "draw/plot/PlotDrawing.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

// A flat bucket grid over the ends of pen paths: counting-sorted into cells once, entries removed
// in constant time, nearest and near-by queries without allocating. Rebuilding keeps the arrays,
// so one grid serves every phase of a plan and every layer.
class PathGrid
{
public:
    struct Entry
    {
        double x = 0;
        double y = 0;
        std::uint32_t item = 0; // the path
        std::uint32_t node = 0; // the point of the path
    };

    // Cells sized for about perCell entries each over the entries' bounding box, at least minCell
    // wide. Entries are later named by their index in this list.
    void build(std::span<const Entry> entries, double perCell = 2, double minCell = 0);
    void remove(std::uint32_t entry);
    std::size_t live() const { return m_live; }

    // The live entry nearest to q: the smallest distance, then the lowest item, then the lowest
    // node; -1 when none is left.
    std::int64_t nearest(PlotPoint q) const;

    // Calls visit(entry, index) for every live entry of the cells within radius of q (a square:
    // callers measure the distance themselves).
    template <typename Visit>
    void forEachNear(PlotPoint q, double radius, Visit&& visit) const
    {
        if (m_live == 0)
            return;
        const int x0 = cellX(q.x - radius), x1 = cellX(q.x + radius);
        const int y0 = cellY(q.y - radius), y1 = cellY(q.y + radius);
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx) {
                const std::size_t cell = std::size_t(cy) * std::size_t(m_width) + std::size_t(cx);
                const std::uint32_t begin = m_start[cell];
                const std::uint32_t end = begin + m_count[cell];
                for (std::uint32_t slot = begin; slot < end; ++slot)
                    visit(m_slots[slot], m_slotEntry[slot]);
            }
        }
    }

    const Entry& entry(std::uint32_t index) const { return m_slots[m_entrySlot[index]]; }
    double cellSize() const { return m_cell; }

private:
    int cellX(double x) const
    {
        const double c = std::floor((x - m_left) * m_inverse);
        return c < 0 ? 0 : c >= m_width ? m_width - 1 : int(c);
    }
    int cellY(double y) const
    {
        const double c = std::floor((y - m_top) * m_inverse);
        return c < 0 ? 0 : c >= m_height ? m_height - 1 : int(c);
    }

    double m_left = 0;
    double m_top = 0;
    double m_cell = 1;
    double m_inverse = 1;
    int m_width = 1;
    int m_height = 1;
    std::size_t m_live = 0;
    std::vector<std::uint32_t> m_start;     // per cell: its first slot
    std::vector<std::uint32_t> m_count;     // per cell: its live slots, from the first
    std::vector<Entry> m_slots;             // the entries, cell by cell
    std::vector<std::uint32_t> m_slotEntry; // slot -> entry index
    std::vector<std::uint32_t> m_entrySlot; // entry index -> slot
};
