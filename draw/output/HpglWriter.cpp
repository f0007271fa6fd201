// HPGL for pen plotters: plotter units of 0.025 mm from the sheet's bottom-left corner, y up, one
// pen per colour.

#include "draw/output/PlotStream.h"
#include "draw/output/PlotWriter.h"

#include <cmath>

namespace {

constexpr double unitsPerMm = 40;
// Coordinate pairs in one PD instruction: old plotters hold only so much of one instruction.
constexpr int pairsPerInstruction = 128;
// Pens on a carousel; more colours than this take their pens again from the first.
constexpr int pens = 8;

struct Units
{
    long long x;
    long long y;
    friend bool operator==(const Units&, const Units&) = default;
};

class HpglWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing& drawing, const OutputJob&, QIODevice& device,
                       OutputProgress* progress) const override
    {
        PlotStream out(device);
        PlotWriteProgress told(drawing, progress);
        const double height = drawing.sheetMm.height();
        const auto units = [height](PlotPoint p) {
            return Units{std::llround(p.x * unitsPerMm), std::llround((height - p.y) * unitsPerMm)};
        };
        out << "IN;\n";
        for (const PlotLayer& layer : drawing.layers) {
            if (layer.paths.empty())
                continue;
            out << "SP";
            out.integer((layer.number - 1) % pens + 1) << ";\n";
            for (const PlotPath& path : layer.paths) {
                if (told.cancelled())
                    return {OutputError::Cancelled};
                if (path.points.empty())
                    continue;
                const Units start = units(path.points.front());
                out << "PU";
                pair(out, start) << ";\nPD";
                // Points that round to the pen's place add nothing; a path that never leaves its
                // first unit is a pen touch.
                Units at = start;
                int inInstruction = 0;
                const auto to = [&](Units next) {
                    if (next == at)
                        return;
                    if (inInstruction == pairsPerInstruction) {
                        out << ";\nPD";
                        inInstruction = 0;
                    }
                    if (inInstruction > 0)
                        out << ',';
                    pair(out, next);
                    at = next;
                    ++inInstruction;
                };
                for (std::size_t i = 1; i < path.points.size(); ++i) {
                    if (!told.within(i))
                        return {OutputError::Cancelled};
                    to(units(path.points[i]));
                }
                if (returnsToStart(path))
                    to(start);
                out << ";\n";
                told.wrote(path.points.size());
                if (out.failed())
                    return {OutputError::WriteFailed};
            }
        }
        out << "PU;SP0;\n";
        if (!out.finish())
            return {OutputError::WriteFailed};
        return {};
    }

private:
    static PlotStream& pair(PlotStream& out, Units p)
    {
        out.integer(p.x) << ',';
        return out.integer(p.y);
    }
};

} // namespace

const PlotWriter& hpglWriter()
{
    static const HpglWriter writer;
    return writer;
}
