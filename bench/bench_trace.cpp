// Tracing the curves of an A4 slide into pen paths, against replaying the same slide's dots in the
// same benchmark: "trace_over_dots" is the traced replay's time over the dots replay's. The
// counter "nodes_vs_even" is the traced nodes over the nodes of even steps that reach the same
// largest chord distance (found by search, outside the timed loop).

#include "ThreadTime.h"

#include "draw/curves/SlideShow.h"
#include "draw/output/PlotJob.h"
#include "draw/pattern/SlideReplay.h"
#include "draw/plot/CurveTracer.h"
#include "draw/surface/PictureSource.h"
#include "draw/surface/Surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

std::shared_ptr<const PictureSource> a4Slide()
{
    static const std::shared_ptr<const PictureSource> picture = [] {
        Surface canvas;
        setUpPatternCanvas(PatternWindow::Curves, canvas);
        PlainCurveControls controls(canvas, QStringLiteral("90"), QStringLiteral("4"));
        RandomStream random(2024);
        drawCurveSlide(controls, random);
        return canvas.snapshot();
    }();
    return picture;
}

PlotFraming a4Framing()
{
    OutputJob job;
    job.pattern.picture = a4Slide();
    job.frame = paperFrame(PaperSize::A4, false);
    job.format = ExportFormat::Svg;
    job.plot = PlotSettings{};
    return plotFramingFor(job);
}

double distanceToSegment(PlotPoint p, PlotPoint a, PlotPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double s = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + s * dx), p.y - (a.y + s * dy));
}

// The largest distance of the curve over the given angles from the chords between the given
// nodes (the curve's own points when none are given), by sampling.
double largestChordDistance(const RecordedCurve& curve, const PlotFraming& framing, const std::vector<double>& angles,
                            const std::vector<PlotPoint>& nodes = {})
{
    const PlotFraming& at = framing;
    // The canvas's centre and the dots' centre offset, where the traced nodes are placed.
    const double centre = dotCentreOffset(curve.diameter, framing) * framing.mmPerDevicePixel;
    const PlotPoint origin{at.offsetMm.x() + 400.0 / curve.unitsPerPixel * at.mmPerLogical + centre,
                           at.offsetMm.y() + 400.0 / curve.unitsPerPixel * at.mmPerLogical + centre};
    double largest = 0;
    const auto point = [&](double t) {
        const double wheel = double(curve.fixed) / curve.rolling * t + curve.phase - t;
        const double k = double(curve.fixed) - curve.rolling;
        return PlotPoint{origin.x + (k * std::cos(t) + curve.penHole * std::cos(wheel)) * at.mmPerLogical,
                         origin.y + (k * std::sin(t) - curve.penHole * std::sin(wheel)) * at.mmPerLogical};
    };
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const PlotPoint a = nodes.empty() ? point(angles[i]) : nodes[i];
        const PlotPoint b = nodes.empty() ? point(angles[i + 1]) : nodes[i + 1];
        for (int s = 1; s < 16; ++s)
            largest = std::max(largest, distanceToSegment(point(angles[i] + (angles[i + 1] - angles[i]) * s / 16), a, b));
    }
    return largest;
}

std::vector<double> evenAngles(double from, double to, int steps)
{
    std::vector<double> angles;
    for (int i = 0; i <= steps; ++i)
        angles.push_back(from + (to - from) * i / steps);
    return angles;
}

// Traced nodes over even nodes for the same largest distance, over the slide's traced runs.
double nodesVersusEven(const PlotFraming& framing, double tolerance)
{
    qint64 traced = 0, even = 0;
    for (const RecordedCurve& curve : a4Slide()->drawingRecord()->curves) {
        const std::optional<TracedCurve> result = traceCurveRun(curve, framing, tolerance);
        if (!result)
            continue;
        std::vector<double> angles = result->angles;
        std::vector<PlotPoint> nodes = result->path.points;
        if (result->path.closed) {
            angles.push_back(angles.front() + 2 * M_PI * curve.rolling / std::gcd(curve.fixed, curve.rolling));
            nodes.push_back(nodes.front());
        }
        const double target = largestChordDistance(curve, framing, angles, nodes);
        const int chords = int(angles.size()) - 1;
        int high = chords, low = 1;
        while (largestChordDistance(curve, framing, evenAngles(angles.front(), angles.back(), high)) > target)
            high *= 2;
        while (high - low > 1) {
            const int middle = (low + high) / 2;
            (largestChordDistance(curve, framing, evenAngles(angles.front(), angles.back(), middle)) <= target ? high : low) = middle;
        }
        traced += chords;
        even += high;
    }
    return even > 0 ? double(traced) / double(even) : 0.0;
}

void BM_TraceVsDots(benchmark::State& state)
{
    const DrawingRecord& record = *a4Slide()->drawingRecord();
    const PlotFraming framing = a4Framing();
    PlotSettings traced;
    PlotSettings dots;
    dots.mode = PlotMode::Dots;
    double ours = 0, baseline = 0;
    qint64 nodes = 0;
    for (auto _ : state) {
        const double t = threadSecondsOf([&] {
            const PlotDrawing drawing = plotDrawingOf(record, framing, traced);
            nodes = plotStatistics(drawing).nodes;
            benchmark::DoNotOptimize(drawing.layers.data());
        });
        baseline += threadSecondsOf([&] {
            const PlotDrawing drawing = plotDrawingOf(record, framing, dots);
            benchmark::DoNotOptimize(drawing.layers.data());
        });
        ours += t;
        state.SetIterationTime(t);
    }
    state.counters["dots_us"] = 1e6 * baseline / double(state.iterations());
    state.counters["trace_over_dots"] = ours / baseline;
    state.counters["nodes"] = double(nodes);
    state.counters["dots"] = double(record.dots.size());
    state.counters["nodes_vs_even"] = nodesVersusEven(framing, plotToleranceMm(framing, traced));
}

} // namespace

BENCHMARK(BM_TraceVsDots)->UseManualTime()->Unit(benchmark::kMicrosecond);
