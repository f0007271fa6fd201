#include "draw/plot/PlotReplay.h"

#include "draw/surface/DrawingRecord.h"

#include <QColor>

#include <algorithm>

#include <cmath>
#include <map>

namespace {

// The layers in the order their colours first appear.
class LayerSet
{
public:
    explicit LayerSet(const PlotSettings& settings)
        : m_settings(settings)
    {}

    // The layer of a colour, or null when the settings leave it out.
    PlotLayer* layerFor(QRgb colour)
    {
        colour = qRgb(qRed(colour), qGreen(colour), qBlue(colour));
        auto found = m_index.find(colour);
        if (found == m_index.end()) {
            PlotLayer layer;
            layer.number = int(m_layers.size()) + 1;
            layer.colour = colour;
            layer.name = QString::number(layer.number) + u' ' + QColor::fromRgb(colour).name().mid(1);
            m_layers.push_back(std::move(layer));
            found = m_index.emplace(colour, m_layers.size() - 1).first;
        }
        PlotLayer& layer = m_layers[found->second];
        if (!m_settings.layers.empty()
            && std::find(m_settings.layers.begin(), m_settings.layers.end(), layer.number) == m_settings.layers.end())
            return nullptr;
        return &layer;
    }

    std::vector<PlotLayer> take()
    {
        std::vector<PlotLayer> kept;
        for (PlotLayer& layer : m_layers) {
            if (m_settings.layers.empty()
                || std::find(m_settings.layers.begin(), m_settings.layers.end(), layer.number) != m_settings.layers.end())
                kept.push_back(std::move(layer));
        }
        return kept;
    }

private:
    const PlotSettings& m_settings;
    std::vector<PlotLayer> m_layers;
    std::map<QRgb, std::size_t> m_index;
};

} // namespace

PlotDrawing plotDrawingOf(const DrawingRecord& record, const PlotFraming& framing, const PlotSettings& settings)
{
    PlotDrawing drawing;
    drawing.sheetMm = framing.sheetMm;
    LayerSet layers(settings);
    const auto onSheet = [&](double x, double y) {
        return PlotPoint{framing.offsetMm.x() + x * framing.mmPerLogical, framing.offsetMm.y() + y * framing.mmPerLogical};
    };
    for (const DrawingStep& step : record.steps) {
        if (const auto* run = std::get_if<DotRun>(&step)) {
            drawing.dotDiameterMm = run->diameter * framing.mmPerLogical;
            // The centre of an odd dot is the middle of its pixel, of an even one its corner.
            const double centre = run->diameter % 2 ? 0.5 : 0.0;
            for (std::uint32_t i = run->begin; i < run->end; ++i) {
                const RecordedDot& dot = record.dots[i];
                const double x = double(dot.x) / run->unitsPerPixel;
                const double y = double(dot.y) / run->unitsPerPixel;
                if (!dotInReach(x) || !dotInReach(y))
                    continue;
                if (PlotLayer* layer = layers.layerFor(dot.colour))
                    layer->paths.push_back({{onSheet(std::nearbyint(x) + centre, std::nearbyint(y) + centre)}, false});
            }
        } else if (const auto* outline = std::get_if<RecordedOutline>(&step)) {
            PlotLayer* layer = layers.layerFor(outline->colour);
            if (!layer || outline->points.empty())
                continue;
            PlotPath path;
            path.closed = outline->closed;
            for (const PixelPoint& p : outline->points)
                path.points.push_back(onSheet(p.x + 0.5, p.y + 0.5));
            layer->paths.push_back(std::move(path));
        } else if (const auto* line = std::get_if<RecordedLine>(&step)) {
            PlotLayer* layer = layers.layerFor(line->colour);
            if (!layer || !std::isfinite(line->x1 + line->y1 + line->x2 + line->y2))
                continue;
            const double x1 = std::nearbyint(line->x1), y1 = std::nearbyint(line->y1);
            const double x2 = std::nearbyint(line->x2), y2 = std::nearbyint(line->y2);
            if (line->box == LineBox::None)
                layer->paths.push_back({{onSheet(x1, y1), onSheet(x2, y2)}, false});
            else
                layer->paths.push_back({{onSheet(x1, y1), onSheet(x2, y1), onSheet(x2, y2), onSheet(x1, y2)}, true});
        }
    }
    drawing.layers = layers.take();
    return drawing;
}
