// A slide exported for plotters (plotter SVG, HPGL, G-code, DXF; traced and dots) against the same
// slide exported as the still SVG: the ratio of the two, measured side by side in thread time.

#include "DiscardingDevice.h"
#include "ThreadTime.h"

#include "draw/output/OutputJob.h"
#include "draw/pattern/PatternCode.h"
#include "draw/pattern/SlideReplay.h"

#include <QIODevice>

#include <benchmark/benchmark.h>

namespace {

// A main window slide whose four curves trace (the README's plotting example).
const char* const slideCode = "TN13068ZBE00429CZP26MT3N";

struct PlotCase
{
    ExportFormat format;
    PlotMode mode;
    const char* name;
};
const PlotCase plotCases[] = {
    {ExportFormat::Svg, PlotMode::Traced, "plotter SVG, traced"}, {ExportFormat::Svg, PlotMode::Dots, "plotter SVG, dots"},
    {ExportFormat::Hpgl, PlotMode::Traced, "HPGL, traced"},       {ExportFormat::Hpgl, PlotMode::Dots, "HPGL, dots"},
    {ExportFormat::Gcode, PlotMode::Traced, "G-code, traced"},    {ExportFormat::Gcode, PlotMode::Dots, "G-code, dots"},
    {ExportFormat::Dxf, PlotMode::Traced, "DXF, traced"},         {ExportFormat::Dxf, PlotMode::Dots, "DXF, dots"},
};

// Argument: the row of plotCases. The slide on A4, as the command line exports it.
void BM_PlotExportVsSvg(benchmark::State& state)
{
    const PlotCase& plot = plotCases[state.range(0)];
    OutputJob svg;
    const PatternCode::Reading reading = PatternCode::decode(QString::fromLatin1(slideCode));
    svg.pattern.picture = slidePicture(*reading.recipe, &svg.pattern.code);
    svg.pattern.fullCode = reading.code;
    svg.frame = paperFrame(PaperSize::A4, false);
    svg.format = ExportFormat::Svg;
    OutputJob job = svg;
    job.format = plot.format;
    PlotSettings settings;
    settings.mode = plot.mode;
    job.plot = settings;

    double ours = 0, baseline = 0;
    qint64 bytes = 0;
    bool failed = false;
    for (auto _ : state) {
        DiscardingDevice plotted, still;
        const double t = threadSecondsOf([&] { failed |= !writeOutput(job, plotted).ok(); });
        baseline += threadSecondsOf([&] { failed |= !writeOutput(svg, still).ok(); });
        ours += t;
        bytes = plotted.written;
        state.SetIterationTime(t);
    }
    if (failed)
        state.SkipWithError("an export failed");
    state.SetLabel(plot.name);
    state.counters["svg_ms"] = 1000 * baseline / double(state.iterations());
    state.counters["ratio_to_svg"] = ours / baseline;
    state.counters["kB"] = double(bytes) / 1024;
}

} // namespace

BENCHMARK(BM_PlotExportVsSvg)->DenseRange(0, 7)->UseManualTime()->Unit(benchmark::kMillisecond);
