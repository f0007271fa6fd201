// Plotter SVG: the pen paths in millimetres, one Inkscape layer per pen colour, strokes only; the
// canvas colour or gradient under them only when asked for.

#include "draw/base/ProgramTitle.h"
#include "draw/output/FrameRenderer.h"
#include "draw/output/FrameWriter.h"
#include "draw/output/PatternMetadata.h"
#include "draw/output/PlotJob.h"
#include "draw/output/PlotStream.h"
#include "draw/output/PlotWriter.h"
#include "draw/pattern/PatternFileReader.h"

#include <QBuffer>
#include <QPainter>

namespace {

// Three decimals of a millimetre, so coordinates are written to the micrometre.
constexpr int decimals = 3;

// Only the background of a picture: its colour and background picture, none of its drawing, so
// that the frame renderer lays the gradient exactly as a still export does.
class BackgroundOnly final : public PictureSource
{
public:
    // Takes the picture's size and background at construction and keeps nothing else of it.
    explicit BackgroundOnly(const PictureSource& picture)
        : m_size(picture.size()), m_background(picture.canvasBackground())
    {}

    QSize size() const override { return m_size; }
    QImage render(qreal scale) const override
    {
        QImage image(QSize(int(m_size.width() * scale), int(m_size.height() * scale)), QImage::Format_RGB32);
        // First the canvas colour, then the background picture over it: a source rendered at
        // scale, or else the stored image stretched by scale. An image too large to allocate comes
        // back null.
        if (image.isNull())
            return image;
        image.fill(QColor::fromRgb(m_background.colour));
        QPainter painter(&image);
        if (m_background.source)
            painter.drawImage(QPoint(0, 0), m_background.source->render(scale));
        else if (!m_background.picture.isNull())
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_background.picture.size()) * scale), m_background.picture);
        return image;
    }
    // Vector output gets the same raster, at scale 1.
    void paintVector(QPainter& painter) const override { painter.drawImage(QPoint(0, 0), render(1.0)); }
    SurfaceBackground canvasBackground() const override { return m_background; }
    void renderRegion(const PixelBuffer& view, double scale, QPoint origin, PictureLayers layers) const override
    {
        // Asked for any other set of layers, it leaves the view untouched.
        if (layers == PictureLayers::Whole)
            PictureSource::renderRegion(view, scale, origin, layers);
    }

private:
    QSize m_size;
    SurfaceBackground m_background;
};

bool hasBackgroundPicture(const SurfaceBackground& background)
{
    return background.source || !background.picture.isNull();
}

// The background as the still export of the job's frame draws it, as a PNG written a strip at a time.
OutputResult backgroundPng(const OutputJob& job, QByteArray& png, OutputProgress* progress)
{
    // Same pixels and content as the still export, so the gradient falls where it would there.
    const FrameRenderer frame(std::make_shared<BackgroundOnly>(*job.pattern.picture), job.frame.pixels, job.content);
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PngRowWriter writer(buffer);
    if (writer.start(frame.frameSize(), {}, job.frame.dpi, {}) != PngRowWriter::Status::Ok)
        return {OutputError::EncodingFailed};
    bool failed = false;
    // Strips come top down, as PNG rows must. Returning false stops the drawing when the encoder
    // refuses a row or the job is cancelled. No progress is told while the background is drawn.
    const StripsEnd end = drawInStrips(frame, nullptr, StripOrder::TopDown, [&](const PixelBuffer& strip, int) {
        for (int y = 0; y < strip.height && !failed; ++y)
            failed = writer.writeRow(strip.row(y)) != PngRowWriter::Status::Ok;
        return !failed && !isCancelled(progress);
    });
    // Checked first, so a cancel that ended the strips early is reported as Cancelled rather than
    // EncodingFailed.
    if (isCancelled(progress))
        return {OutputError::Cancelled};
    if (failed || end != StripsEnd::Done || writer.finish() != PngRowWriter::Status::Ok)
        return {OutputError::EncodingFailed};
    return {};
}

class PlotSvgWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing& drawing, const OutputJob& job, QIODevice& device,
                       OutputProgress* progress) const override
    {
        // Writes the header, title, description and optional metadata, then the optional
        // background, then one layer group per non-empty layer. Cancellation is checked before
        // each path and every 64 points within one, and a refused write ends the job.
        const PlotSettings settings = plotSettingsOf(job);
        PlotStream out(device);
        PlotWriteProgress told(drawing, progress);
        const auto number = [&](double value) -> PlotStream& { return out.number(value, decimals); };
        const double width = drawing.sheetMm.width();
        const double height = drawing.sheetMm.height();

        // The size in millimetres and a viewBox with the same numbers make one user unit a
        // millimetre: a 210 × 297 sheet gives width="210mm" and viewBox="0 0 210 297".
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
               "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" version=\"1.1\" width=\"";
        number(width) << "mm\" height=\"";
        number(height) << "mm\" viewBox=\"0 0 ";
        number(width) << ' ';
        number(height) << "\">\n";
        out << "<title>" << job.pattern.code.toHtmlEscaped() << "</title>\n";
        out << "<desc>" << patternDescription(job.pattern.code).toHtmlEscaped() << "</desc>\n";
        if (!job.pattern.fullCode.isEmpty())
            out << "<metadata><pd:" << patternCodeElement << " xmlns:pd=\"" << patternCodeNamespace << "\">"
                << job.pattern.fullCode.toHtmlEscaped() << "</pd:" << patternCodeElement << "></metadata>\n";

        if (settings.background && job.pattern.picture) {
            const SurfaceBackground background = job.pattern.picture->canvasBackground();
            if (hasBackgroundPicture(background)) {
                QByteArray png;
                // A background that fails or is cancelled ends the job before any path is written.
                if (const OutputResult made = backgroundPng(job, png, progress); !made.ok())
                    return made;
                out << "<image id=\"background\" x=\"0\" y=\"0\" width=\"";
                number(width) << "\" height=\"";
                number(height) << "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
                // In pieces, so that the encoded picture is never a second copy of the whole.
                constexpr qsizetype piece = 48 * 1024;
                // A piece of 48 KiB is a multiple of three bytes, so each piece encodes without
                // padding and the pieces join into one valid base64 string.
                for (qsizetype at = 0; at < png.size(); at += piece)
                    out << png.mid(at, piece).toBase64();
                out << "\"/>\n";
            } else {
                out << "<rect id=\"background\" x=\"0\" y=\"0\" width=\"";
                number(width) << "\" height=\"";
                number(height) << "\" fill=\"" << colourHex(background.colour) << "\"/>\n";
            }
        }

        const bool circles = settings.mode == PlotMode::Dots;
        // When the drawing gives no dot diameter, a dot is as wide as the pen.
        const double dotRadius = (drawing.dotDiameterMm > 0 ? drawing.dotDiameterMm : settings.penWidthMm) / 2;
        for (const PlotLayer& layer : drawing.layers) {
            if (layer.paths.empty())
                continue;
            // One Inkscape layer per drawing layer, stroked in its colour; its id is "layer"
            // followed by the layer's number.
            out << "<g inkscape:groupmode=\"layer\" inkscape:label=\"" << layer.name.toHtmlEscaped() << "\" id=\"layer";
            out.integer(layer.number) << "\" fill=\"none\" stroke=\"" << colourHex(layer.colour) << "\" stroke-width=\"";
            number(settings.penWidthMm) << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
            for (const PlotPath& path : layer.paths) {
                if (told.cancelled())
                    return {OutputError::Cancelled};
                if (path.points.empty())
                    continue;
                const PlotPoint first = path.points.front();
                if (path.isDot() && circles) {
                    // An outline of the dot's size: what a plotter draws round and a cutter cuts out.
                    out << "<circle cx=\"";
                    number(first.x) << "\" cy=\"";
                    number(first.y) << "\" r=\"";
                    number(dotRadius) << "\" fill=\"none\"/>\n";
                } else {
                    out << "<path d=\"M";
                    number(first.x) << ' ';
                    number(first.y);
                    if (path.isDot()) {
                        // A pen touch: round caps make it a dot of the pen's width.
                        out << "h0";
                    } else {
                        out << 'L';
                        for (std::size_t i = 1; i < path.points.size(); ++i) {
                            // within looks only every 64 points; false means the job was
                            // cancelled.
                            if (!told.within(i))
                                return {OutputError::Cancelled};
                            // Points after the first are separated by spaces. The single L covers
                            // them all, since SVG repeats the command for further coordinate
                            // pairs.
                            if (i > 1)
                                out << ' ';
                            number(path.points[i].x) << ' ';
                            number(path.points[i].y);
                        }
                        if (path.closed)
                            out << 'Z';
                    }
                    out << "\" fill=\"none\"/>\n";
                }
                // The path's points count toward the total whether it was drawn as a circle or as
                // a path.
                told.wrote(path.points.size());
                // A refused write stops the job at the next path instead of writing the rest for
                // nothing.
                if (out.failed())
                    return {OutputError::WriteFailed};
            }
            out << "</g>\n";
        }
        out << "</svg>\n";
        // Hands over the last chunk; a refusal anywhere, that chunk included, is WriteFailed.
        if (!out.finish())
            return {OutputError::WriteFailed};
        return {};
    }
};

} // namespace

const PlotWriter& plotSvgWriter()
{
    // One shared writer: write is const and the class keeps no state between jobs.
    static const PlotSvgWriter writer;
    return writer;
}
