// Planning the pen's way through real slides: the time against writing the same paths as
// plotter text ("plan_over_write"), and the pen-up travel of the plan against the nearest-neighbour
// walk and the drawing order. Slides: 0 a main window slide in dots mode, one path per dot; 1 the
// same slide as short strokes through its dots, like traced curve pieces; 2 a geometric designer
// slide's outlines; 3 the dots of four slides on one sheet, about 40,000.

#include "CurveFixture.h"
#include "ThreadTime.h"

#include "draw/base/Random.h"
#include "draw/curves/SlideShow.h"
#include "draw/plot/PathPlanner.h"
#include "draw/stars/GeometricSlide.h"
#include "draw/surface/DrawingRecord.h"
#include "draw/surface/PictureSource.h"
#include "draw/surface/Surface.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

// The 800 pixel canvas across an A4 sheet's width.
constexpr double mmPerPixel = 210.0 / 800;

using Layers = std::vector<std::vector<PlotPath>>;

// One layer per colour, in the order the colours come.
class LayerBuilder
{
public:
    // Alpha is masked off, so colours differing only in alpha share a layer.
    std::vector<PlotPath>& layerFor(QRgb colour)
    {
        // emplace keeps the index of a colour seen before; only when added does a new empty layer
        // go at the index just stored, the old size.
        const auto [at, added] = m_index.emplace(colour & 0xffffff, m_layers.size());
        if (added)
            m_layers.emplace_back();
        return m_layers[at->second];
    }
    Layers take() { return std::move(m_layers); }

private:
    Layers m_layers;
    // Colour (RGB only) to position in m_layers; positions follow the order colours are first met.
    std::map<QRgb, std::size_t> m_index;
};

// The records of the show's first slides after the opening one.
std::vector<std::shared_ptr<const DrawingRecord>> curveSlideRecords(int count)
{
    // Reset so the show starts from the same random state each time the records are built.
    RandomSource::reset();
    FakeCurveControls controls;
    controls.canvas.setDrawWidth(4);
    // This first tick is the opening slide, never recorded; each later tick's canvas is
    // snapshotted.
    slideShowTick(controls);
    std::vector<std::shared_ptr<const DrawingRecord>> records;
    for (int i = 0; i < count; ++i) {
        slideShowTick(controls);
        records.push_back(controls.canvas.snapshot()->drawingRecord());
    }
    return records;
}

// Each dot a one-point path, or runs of strokeNodes dots of one colour as open strokes that do
// not touch each other (every strokeNodes-th dot is left out between them).
void addDots(LayerBuilder& layers, const DrawingRecord& record, int strokeNodes)
{
    // stroke carries over between dot runs, so one stroke can join dots of consecutive runs of one
    // colour.
    PlotPath stroke;
    QRgb strokeColour = 0;
    for (const DrawingStep& step : record.steps) {
        const auto* run = std::get_if<DotRun>(&step);
        if (!run)
            continue;
        for (std::uint32_t i = run->begin; i < run->end; ++i) {
            const RecordedDot& dot = record.dots[i];
            // Record units to a whole pixel, then millimetres: x = 1600 at 4 units per pixel is
            // pixel 400, 105 mm.
            const PlotPoint p{std::nearbyint(dot.x / run->unitsPerPixel) * mmPerPixel,
                              std::nearbyint(dot.y / run->unitsPerPixel) * mmPerPixel};
            if (strokeNodes <= 1) {
                layers.layerFor(dot.colour).push_back({{p}, false});
                continue;
            }
            // A colour change or a full stroke ends the current one and drops this dot: with
            // strokeNodes 8 and one colour, dot 0 is dropped, dots 1 to 8 form a stroke, dot 9 is
            // dropped, and so on.
            if (dot.colour != strokeColour || int(stroke.points.size()) == strokeNodes) {
                // A stroke of a single point is discarded rather than plotted.
                if (stroke.points.size() > 1)
                    layers.layerFor(strokeColour).push_back(std::move(stroke));
                stroke = {};
                strokeColour = dot.colour;
                continue; // the gap between strokes
            }
            stroke.points.push_back(p);
        }
    }
    // The last stroke is still open when the dots end, so it is flushed under the same rule.
    if (stroke.points.size() > 1)
        layers.layerFor(strokeColour).push_back(std::move(stroke));
}

// One builder for all records, so a colour shared by several slides shares one layer.
Layers dotsOf(const std::vector<std::shared_ptr<const DrawingRecord>>& records, int strokeNodes)
{
    LayerBuilder layers;
    for (const auto& record : records)
        addDots(layers, *record, strokeNodes);
    return layers.take();
}

Layers geometricOutlines()
{
    RandomSource::reset();
    Surface canvas(QSize(609, 609));
    canvas.setScaleMode(ScaleMode::Twips);
    drawGeometricSlide(canvas, QStringLiteral("9"));
    const std::shared_ptr<const DrawingRecord> record = canvas.snapshot()->drawingRecord();
    LayerBuilder layers;
    for (const DrawingStep& step : record->steps) {
        // Only outline steps are taken, each as one path keeping its closed flag.
        if (const auto* outline = std::get_if<RecordedOutline>(&step)) {
            PlotPath path;
            path.closed = outline->closed;
            for (const PixelPoint& p : outline->points)
                path.points.push_back({(p.x + 0.5) * mmPerPixel, (p.y + 0.5) * mmPerPixel});
            // Empty outlines are skipped; travel and plotterText read points.front().
            if (!path.points.empty())
                layers.layerFor(outline->colour).push_back(std::move(path));
        }
    }
    return layers.take();
}

// Function-local statics build the slides once, on first use, outside the timed loops; any value
// other than 0, 1 or 2 returns the four-slide set.
const Layers& slide(std::int64_t which)
{
    // Declared first: the dot and stroke layers below are built from it.
    static const auto records = curveSlideRecords(4);
    static const Layers dots = dotsOf({records.front()}, 1);
    static const Layers strokes = dotsOf({records.front()}, 8);
    static const Layers outlines = geometricOutlines();
    static const Layers fourSlides = dotsOf(records, 1);
    return which == 0 ? dots : which == 1 ? strokes : which == 2 ? outlines : fourSlides;
}

// The plotter text a writer makes of the paths: integer plotter units, 40 to the millimetre.
QByteArray plotterText(const Layers& layers)
{
    QByteArray text;
    text.reserve(1 << 20);
    text += "IN;";
    // Rounded to the nearest unit: 105 mm becomes 4200.
    const auto units = [](double mm) { return QByteArray::number(qint64(std::lround(mm * 40))); };
    int pen = 0;
    for (const std::vector<PlotPath>& layer : layers) {
        // Pens are numbered from 1 in layer order.
        text += "SP" + QByteArray::number(++pen) + ';';
        for (const PlotPath& path : layer) {
            const PlotPoint first = path.points.front();
            text += "PU" + units(first.x) + ',' + units(first.y) + ";PD";
            // A one-point path repeats its point after PD so the pen still comes down there.
            if (path.points.size() == 1)
                text += units(first.x) + ',' + units(first.y);
            for (std::size_t i = 1; i < path.points.size(); ++i) {
                if (i > 1)
                    text += ',';
                text += units(path.points[i].x) + ',' + units(path.points[i].y);
            }
            if (path.closed)
                text += ',' + units(first.x) + ',' + units(first.y);
            text += ';';
        }
    }
    text += "PU;SP0;";
    return text;
}

// Pen-up distance in mm from the origin through the paths in order; the pen rests at a closed
// path's first point, an open path's last.
double travel(const std::vector<PlotPath>& paths)
{
    PlotPoint pen;
    double total = 0;
    for (const PlotPath& path : paths) {
        total += std::hypot(path.points.front().x - pen.x, path.points.front().y - pen.y);
        pen = path.closed ? path.points.front() : path.points.back();
    }
    return total;
}

void setSizeCounters(benchmark::State& state, const Layers& layers)
{
    double paths = 0, nodes = 0;
    for (const auto& layer : layers) {
        paths += double(layer.size());
        for (const PlotPath& path : layer)
            nodes += double(path.points.size());
    }
    state.counters["paths"] = paths;
    state.counters["nodes"] = nodes;
}

void BM_PlanVsWrite(benchmark::State& state)
{
    const Layers& input = slide(state.range(0));
    double planning = 0, writing = 0;
    for (auto _ : state) {
        // Building the drawing is kept out of timing; it is rebuilt each iteration because the
        // planned paths are moved out of it.
        state.PauseTiming();
        PlotDrawing drawing;
        for (const auto& paths : input)
            drawing.layers.push_back({int(drawing.layers.size()) + 1, 0, {}, paths});
        state.ResumeTiming();
        // Only planning counts as iteration time; writing is timed beside it for plan_over_write.
        const double plan = threadSecondsOf([&] { planPlot(drawing); });
        Layers planned;
        for (PlotLayer& layer : drawing.layers)
            planned.push_back(std::move(layer.paths));
        const double write = threadSecondsOf([&] { benchmark::DoNotOptimize(plotterText(planned).size()); });
        planning += plan;
        writing += write;
        state.SetIterationTime(plan);
    }
    setSizeCounters(state, input);
    state.counters["plan_ms"] = 1e3 * planning / double(state.iterations());
    state.counters["write_ms"] = 1e3 * writing / double(state.iterations());
    state.counters["plan_over_write"] = planning / writing;
}

void BM_NearestVsTwoOpt(benchmark::State& state)
{
    const Layers& input = slide(state.range(0));
    double drawingOrder = 0, nearest = 0, planned = 0, nearestTime = 0, plannedTime = 0;
    PlanOptions nearestOnly;
    // A zero improvement budget gives the nearest-neighbour order without improvement, the
    // baseline for full planning.
    nearestOnly.improvementBudget = 0;
    for (auto _ : state) {
        // Travel totals restart each iteration, so the ratios use the last one; times add up over
        // all.
        drawingOrder = nearest = planned = 0;
        double iteration = 0;
        for (const auto& paths : input) {
            drawingOrder += travel(paths);
            std::vector<PlotPath> plain, improved;
            nearestTime += threadSecondsOf([&] { plain = planPaths(paths, nearestOnly); });
            const double t = threadSecondsOf([&] { improved = planPaths(paths); });
            iteration += t;
            nearest += travel(plain);
            planned += travel(improved);
        }
        plannedTime += iteration;
        state.SetIterationTime(iteration);
    }
    setSizeCounters(state, input);
    // Below 1 means less pen-up travel; 0.25 would be a quarter of the drawing order's.
    state.counters["nearest_over_drawing"] = nearest / drawingOrder;
    state.counters["planned_over_drawing"] = planned / drawingOrder;
    state.counters["planned_over_nearest"] = planned / nearest;
    state.counters["time_planned_over_nearest"] = plannedTime / nearestTime;
}

} // namespace

BENCHMARK(BM_PlanVsWrite)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestVsTwoOpt)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);
