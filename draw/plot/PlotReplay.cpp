#include "draw/plot/PlotReplay.h"

#include "draw/plot/CurveTracer.h"
#include "draw/plot/PlotColours.h"
#include "draw/surface/DrawingRecord.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The layers in the order their colours first appear, whether or not the settings keep them, so
// that a layer's number does not depend on which layers are kept.
class LayerSet
{
public:
    explicit LayerSet(const PlotSettings& settings) : m_keep(settings.layers) {}

    // The layer of a colour, or null when the settings leave it out.
    PlotLayer* layerFor(QRgb colour)
    {
        colour = qRgb(qRed(colour), qGreen(colour), qBlue(colour));
        auto found = m_index.find(colour);
        if (found == m_index.end()) {
            PlotLayer layer;
            layer.number = int(m_layers.size()) + 1;
            layer.colour = colour;
            layer.name = plotLayerName(layer.number, colour);
            m_layers.push_back(std::move(layer));
            found = m_index.emplace(colour, m_layers.size() - 1).first;
        }
        PlotLayer& layer = m_layers[found->second];
        return kept(layer.number) ? &layer : nullptr;
    }

    std::vector<PlotLayer> take()
    {
        std::vector<PlotLayer> kept;
        for (PlotLayer& layer : m_layers) {
            if (this->kept(layer.number))
                kept.push_back(std::move(layer));
        }
        return kept;
    }

private:
    bool kept(int number) const
    {
        return m_keep.empty() || std::find(m_keep.begin(), m_keep.end(), number) != m_keep.end();
    }

    std::vector<int> m_keep;
    std::vector<PlotLayer> m_layers;
    std::map<QRgb, std::size_t> m_index;
};

// The replay of one record.
class Replay
{
public:
    Replay(const DrawingRecord& record, const PlotFraming& framing, const PlotSettings& settings)
        : m_record(record)
        , m_framing(framing)
        , m_traced(settings.mode == PlotMode::Traced)
        , m_tolerance(plotToleranceMm(framing, settings))
        , m_layers(settings)
    {
        m_drawing.sheetMm = framing.sheetMm;
    }

    PlotDrawing run()
    {
        const std::vector<DrawingStep>& steps = m_record.steps;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (const auto* run = std::get_if<DotRun>(&steps[i]))
                dots(*run);
            else if (const auto* outline = std::get_if<RecordedOutline>(&steps[i]))
                polyline(outline->points, outline->closed, outline->colour);
            else if (const auto* fill = std::get_if<RecordedFill>(&steps[i]))
                filled(*fill, i);
            else if (const auto* line = std::get_if<RecordedLine>(&steps[i]))
                this->line(*line);
        }
        m_drawing.layers = m_layers.take();
        return std::move(m_drawing);
    }

private:
    PlotPoint onSheet(double x, double y) const
    {
        return {m_framing.offsetMm.x() + x * m_framing.mmPerLogical, m_framing.offsetMm.y() + y * m_framing.mmPerLogical};
    }

    // Each dot where the still export of the frame draws it: its position scaled to the output's
    // pixels, rounded to the nearest one, and the centre of the dot's cell there.
    void dots(const DotRun& run)
    {
        m_drawing.dotDiameterMm = run.diameter * m_framing.mmPerLogical;
        const double scale = deviceScale(m_framing);
        const double centre = dotCentreOffset(run.diameter, m_framing);
        const double mmPerDevicePixel = m_framing.mmPerLogical / scale;
        for (std::uint32_t i = run.begin; i < run.end; ++i) {
            if (m_traced && tracedCurveHolds(i))
                continue;
            const RecordedDot& dot = m_record.dots[i];
            const double x = double(dot.x) / run.unitsPerPixel;
            const double y = double(dot.y) / run.unitsPerPixel;
            if (!dotInReach(x) || !dotInReach(y))
                continue;
            if (PlotLayer* layer = m_layers.layerFor(dot.colour))
                layer->paths.push_back({{PlotPoint{m_framing.offsetMm.x() + (std::nearbyint(x * scale) + centre) * mmPerDevicePixel,
                                                   m_framing.offsetMm.y() + (std::nearbyint(y * scale) + centre) * mmPerDevicePixel}},
                                        false});
        }
    }

    // Whether dot i belongs to a curve drawn as its curve; the curve's path is added at its first
    // dot, so that paths keep the drawing order. Dots are visited in increasing order.
    bool tracedCurveHolds(std::uint32_t i)
    {
        const std::vector<RecordedCurve>& curves = m_record.curves;
        while (m_curve < curves.size() && curves[m_curve].dotsEnd <= i) {
            ++m_curve;
            m_curveTraced = false;
            m_curveLooked = false;
        }
        if (m_curve == curves.size() || i < curves[m_curve].dotsBegin)
            return false;
        if (!m_curveLooked) {
            m_curveLooked = true;
            const RecordedCurve& curve = curves[m_curve];
            if (std::optional<TracedCurve> traced = traceCurveRun(curve, m_framing, m_tolerance)) {
                m_curveTraced = true;
                if (PlotLayer* layer = m_layers.layerFor(curve.colour))
                    layer->paths.push_back(std::move(traced->path));
            }
        }
        return m_curveTraced;
    }

    void polyline(const std::vector<PixelPoint>& points, bool closed, QRgb colour)
    {
        PlotLayer* layer = m_layers.layerFor(colour);
        if (!layer || points.empty())
            return;
        PlotPath path;
        path.closed = closed && points.size() > 2;
        for (const PixelPoint& p : points)
            path.points.push_back(onSheet(p.x + 0.5, p.y + 0.5));
        layer->paths.push_back(std::move(path));
    }

    // A pen draws a filled polygon as its outline; once is enough when the polygon's own outline
    // in the same colour is drawn just before or after it.
    void filled(const RecordedFill& fill, std::size_t index)
    {
        const auto sameOutline = [&](std::size_t neighbour) {
            const auto* outline = neighbour < m_record.steps.size() ? std::get_if<RecordedOutline>(&m_record.steps[neighbour]) : nullptr;
            return outline && outline->closed && outline->colour == fill.colour && outline->points == fill.points;
        };
        if ((index > 0 && sameOutline(index - 1)) || sameOutline(index + 1))
            return;
        polyline(fill.points, true, fill.colour);
    }

    void line(const RecordedLine& line)
    {
        PlotLayer* layer = m_layers.layerFor(line.colour);
        if (!layer || !std::isfinite(line.x1 + line.y1 + line.x2 + line.y2))
            return;
        // Lines are drawn through the centres of their end pixels, as the pictures draw them.
        const double x1 = std::nearbyint(line.x1) + 0.5, y1 = std::nearbyint(line.y1) + 0.5;
        const double x2 = std::nearbyint(line.x2) + 0.5, y2 = std::nearbyint(line.y2) + 0.5;
        if (line.box == LineBox::None)
            layer->paths.push_back({{onSheet(x1, y1), onSheet(x2, y2)}, false});
        else
            layer->paths.push_back({{onSheet(x1, y1), onSheet(x2, y1), onSheet(x2, y2), onSheet(x1, y2)}, true});
    }

    const DrawingRecord& m_record;
    const PlotFraming& m_framing;
    const bool m_traced;
    const double m_tolerance;
    LayerSet m_layers;
    PlotDrawing m_drawing;
    std::size_t m_curve = 0;
    bool m_curveLooked = false;
    bool m_curveTraced = false;
};

} // namespace

double deviceScale(const PlotFraming& framing)
{
    const double scale = framing.mmPerLogical / framing.mmPerDevicePixel;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

double dotCentreOffset(int diameter, const PlotFraming& framing)
{
    const long width = std::max(1L, std::lround(diameter * deviceScale(framing)));
    return width % 2 ? 0.5 : 0.0;
}

double plotToleranceMm(const PlotFraming& framing, const PlotSettings& settings)
{
    if (settings.toleranceMm && *settings.toleranceMm > 0)
        return *settings.toleranceMm;
    return framing.paper ? 0.02 : framing.mmPerDevicePixel / 4;
}

PlotDrawing plotDrawingOf(const DrawingRecord& record, const PlotFraming& framing, const PlotSettings& settings)
{
    return Replay(record, framing, settings).run();
}
