// DXF R12 in ASCII for cutters, lasers and drawing programs: millimetres, y up from the sheet's
// bottom-left corner, one layer per pen colour named in ASCII with its nearest indexed colour.

#include "draw/output/PlotColourIndex.h"
#include "draw/output/PlotJob.h"
#include "draw/output/PlotStream.h"
#include "draw/output/PlotWriter.h"

#include <QColor>

#include <charconv>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These are the places after the decimal point in every real; real() also rounds to this many
// places first.
constexpr int decimals = 4;

// The extent of what is drawn, y up.
struct Extent
{
    // The box starts inverted so that the first add sets all four sides, and empty() stays true
    // until then.
    double left = std::numeric_limits<double>::infinity();
    double bottom = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = -std::numeric_limits<double>::infinity();

    // The reach widens the box by a dot's radius, so that each circle lies wholly inside the
    // extent.
    void add(double x, double y, double reach = 0)
    {
        left = std::min(left, x - reach);
        right = std::max(right, x + reach);
        bottom = std::min(bottom, y - reach);
        top = std::max(top, y + reach);
    }
    // Before any add, left is +infinity and right is -infinity, so left <= right is false.
    bool empty() const { return !(left <= right); }
};

class Dxf
{
public:
    explicit Dxf(PlotStream& out)
        : m_out(out)
    {}

    // A group: its code, right-aligned in three places as drawing programs write it, then its value.
    Dxf& text(int code, std::string_view value)
    {
        code_(code);
        m_out << value << '\n';
        return *this;
    }
    Dxf& text(int code, const char* value) { return text(code, std::string_view(value)); }
    Dxf& text(int code, const QByteArray& value) { return text(code, std::string_view(value.constData(), std::size_t(value.size()))); }
    Dxf& integer(int code, long long value)
    {
        code_(code);
        m_out.integer(value) << '\n';
        return *this;
    }
    Dxf& real(int code, double value)
    {
        code_(code);
        // Reals keep a decimal point: some readers take "5" for an integer.
        char text[64];
        // Rounding to four places can give -0.0, for example -0.00003 becomes round(-0.3) / 1e4.
        // The test below writes that as 0.0000 rather than -0.0000.
        const double rounded = std::round(value * 1e4) / 1e4;
        const auto [end, error] = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                                std::chars_format::fixed, decimals);
        // If the value does not fit the 64-character buffer, the group's value line is left empty.
        m_out << std::string_view(text, error == std::errc() ? std::size_t(end - text) : 0) << '\n';
        return *this;
    }
    // Each coordinate goes under its own code: x under the given code, y under code + 10, and a
    // zero z under code + 20, for example 10, 20 and 30.
    Dxf& point(int code, double x, double y)
    {
        real(code, x);
        real(code + 10, y);
        return real(code + 20, 0);
    }

private:
    // Codes are padded to three characters: 0 becomes "  0", 10 becomes " 10", and 370 stays
    // "370".
    void code_(int code)
    {
        if (code < 10)
            m_out << "  ";
        else if (code < 100)
            m_out << ' ';
        m_out.integer(code) << '\n';
    }

    PlotStream& m_out;
};

// "PEN1_FFCC00": ASCII only, as R12 layer names must be.
QByteArray layerName(const PlotLayer& layer)
{
    // The first character of colourHex's text is dropped and the rest upper-cased. The layer
    // number comes first, so two layers that share a colour still get different names.
    return "PEN" + QByteArray::number(layer.number) + '_' + colourHex(layer.colour).mid(1).toUpper().toLatin1();
}

class DxfWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing& drawing, const OutputJob& job, QIODevice& device,
                       OutputProgress* progress) const override
    {
        PlotStream out(device);
        Dxf dxf(out);
        PlotWriteProgress told(drawing, progress);
        // The sheet's y runs down and DXF's runs up, so every y is written as height - y. On a 297
        // mm sheet, y = 10 becomes 287.
        const double height = drawing.sheetMm.height();
        // A dot is a circle of its diameter: cutters and lasers leave points out.
        const double dotRadius = (drawing.dotDiameterMm > 0 ? drawing.dotDiameterMm : plotSettingsOf(job).penWidthMm) / 2;
        const double radius = dotRadius > 0 ? dotRadius : 0.05;

        Extent extent;
        for (const PlotLayer& layer : drawing.layers)
            for (const PlotPath& path : layer.paths)
                for (const PlotPoint& p : path.points)
                    extent.add(p.x, height - p.y, path.isDot() ? radius : 0);
        // With nothing drawn, the extent is the whole sheet, from (0, 0) to (width, height).
        if (extent.empty()) {
            extent.add(0, 0);
            extent.add(drawing.sheetMm.width(), height);
        }

        dxf.text(0, "SECTION").text(2, "HEADER");
        // In the DXF standard, $ACADVER AC1009 marks R12 and $INSUNITS 4 means millimetres.
        dxf.text(9, "$ACADVER").text(1, "AC1009");
        dxf.text(9, "$INSUNITS").integer(70, 4);
        dxf.text(9, "$EXTMIN").point(10, extent.left, extent.bottom);
        dxf.text(9, "$EXTMAX").point(10, extent.right, extent.top);
        dxf.text(9, "$LIMMIN").real(10, 0).real(20, 0);
        dxf.text(9, "$LIMMAX").real(10, drawing.sheetMm.width()).real(20, height);
        dxf.text(0, "ENDSEC");

        // Layers without paths are left out of both the layer table and the entities.
        std::vector<const PlotLayer*> layers;
        for (const PlotLayer& layer : drawing.layers)
            if (!layer.paths.empty())
                layers.push_back(&layer);
        dxf.text(0, "SECTION").text(2, "TABLES");
        dxf.text(0, "TABLE").text(2, "LTYPE").integer(70, 1);
        dxf.text(0, "LTYPE").text(2, "CONTINUOUS").integer(70, 0).text(3, "Solid line").integer(72, 65)
            .integer(73, 0).real(40, 0);
        dxf.text(0, "ENDTAB");
        // The table count is one more than the pen layers, because layer "0" is written first.
        dxf.text(0, "TABLE").text(2, "LAYER").integer(70, qint64(layers.size()) + 1);
        dxf.text(0, "LAYER").text(2, "0").integer(70, 0).integer(62, 7).text(6, "CONTINUOUS");
        for (const PlotLayer* layer : layers)
            dxf.text(0, "LAYER").text(2, layerName(*layer)).integer(70, 0)
                .integer(62, nearestColourIndex(layer->colour)).text(6, "CONTINUOUS");
        dxf.text(0, "ENDTAB");
        dxf.text(0, "ENDSEC");
        dxf.text(0, "SECTION").text(2, "BLOCKS").text(0, "ENDSEC");

        dxf.text(0, "SECTION").text(2, "ENTITIES");
        for (const PlotLayer* layer : layers) {
            const QByteArray name = layerName(*layer);
            for (const PlotPath& path : layer->paths) {
                // Cancellation is checked before each path and again before each vertex, through
                // within(i).
                if (told.cancelled())
                    return {OutputError::Cancelled};
                if (path.points.empty())
                    continue;
                // A dot becomes one CIRCLE at its first point; any further points of a dot path
                // are not written.
                if (path.isDot()) {
                    const PlotPoint p = path.points.front();
                    dxf.text(0, "CIRCLE").text(8, name).point(10, p.x, height - p.y).real(40, radius);
                } else {
                    // Group 66 = 1 says that VERTEX entities follow, up to the SEQEND. Flag 70 = 1
                    // marks the polyline closed when the path returns to its start, so the first
                    // vertex is not repeated.
                    dxf.text(0, "POLYLINE").text(8, name).integer(66, 1).point(10, 0, 0)
                        .integer(70, returnsToStart(path) ? 1 : 0);
                    for (std::size_t i = 0; i < path.points.size(); ++i) {
                        if (!told.within(i))
                            return {OutputError::Cancelled};
                        const PlotPoint p = path.points[i];
                        dxf.text(0, "VERTEX").text(8, name).point(10, p.x, height - p.y);
                    }
                    dxf.text(0, "SEQEND").text(8, name);
                }
                // Progress and write failures are checked once per path, so a failing device stops
                // the output at the next path boundary.
                told.wrote(path.points.size());
                if (out.failed())
                    return {OutputError::WriteFailed};
            }
        }
        dxf.text(0, "ENDSEC");
        dxf.text(0, "EOF");
        // A failure that only shows when the stream finishes still reports WriteFailed.
        if (!out.finish())
            return {OutputError::WriteFailed};
        return {};
    }
};

} // namespace

// The writer holds no state, so one static instance serves every call.
const PlotWriter& dxfWriter()
{
    static const DxfWriter writer;
    return writer;
}
