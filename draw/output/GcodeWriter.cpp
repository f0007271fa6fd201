// G-code for pen plotters and machines with a pen holder: millimetres, absolute, y up from the
// sheet's bottom-left corner; the pen lifted and lowered by the user's own snippets.

#include "draw/base/ProgramTitle.h"
#include "draw/output/PlotJob.h"
#include "draw/output/PlotStream.h"
#include "draw/output/PlotWriter.h"

#include <QStringList>

namespace {

// Coordinates, sheet sizes and feeds are all written with three decimals.
constexpr int decimals = 3;

// A snippet's lines, trimmed, empty lines left out.
QList<QByteArray> snippetLines(const QString& snippet)
{
    QList<QByteArray> lines;
    // Lines are split on '\n' alone; trimming then removes the '\r' of Windows line ends.
    for (const QString& line : snippet.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed.toUtf8());
    }
    return lines;
}

// A comment's text on one line: a line break would end it and start a command.
QString oneLine(QString text)
{
    // A bare '\r' is replaced as well, because machines may end a line on either character.
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text;
}

QString layerTitle(const PlotLayer& layer) { return oneLine(layer.name) + u' ' + colourHex(layer.colour); }

class GcodeWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing& drawing, const OutputJob& job, QIODevice& device,
                       OutputProgress* progress) const override
    {
        // The snippets are split once, before any output, and reused for every path.
        const GcodeSettings machine = plotSettingsOf(job).gcode;
        const QList<QByteArray> penUp = snippetLines(machine.penUp);
        const QList<QByteArray> penDown = snippetLines(machine.penDown);
        PlotStream out(device);
        PlotWriteProgress told(drawing, progress);
        const double height = drawing.sheetMm.height();
        // No line end is written, so the caller can append a feed. The y is flipped: height - y.
        const auto move = [&](const char* command, PlotPoint p) {
            out << command << " X";
            out.number(p.x, decimals) << " Y";
            out.number(height - p.y, decimals);
        };
        const auto lines = [&](const QList<QByteArray>& snippet) {
            for (const QByteArray& line : snippet)
                out << line << '\n';
        };

        out << "; " << applicationTitle() << '\n';
        if (!job.pattern.code.isEmpty())
            out << "; code " << oneLine(job.pattern.code) << '\n';
        out << "; sheet ";
        out.number(drawing.sheetMm.width(), decimals) << " x ";
        out.number(height, decimals) << " mm, origin bottom left\n";
        for (const PlotLayer& layer : drawing.layers)
            if (!layer.paths.empty())
                out << "; pen " << layerTitle(layer) << '\n';
        // G21 selects millimetres and G90 absolute positions. The pen-up snippet comes before the
        // first move, so travel starts with the pen raised.
        out << "G21\nG90\n";
        lines(penUp);

        bool firstLayer = true;
        for (const PlotLayer& layer : drawing.layers) {
            if (layer.paths.empty())
                continue;
            // Between pen layers, M0 stops the machine for a pen change; no stop is written before
            // the first layer.
            if (!firstLayer)
                out << "M0 ; change the pen to " << layerTitle(layer) << '\n';
            firstLayer = false;
            out << "; layer " << layerTitle(layer) << '\n';
            for (const PlotPath& path : layer.paths) {
                if (told.cancelled())
                    return {OutputError::Cancelled};
                if (path.points.empty())
                    continue;
                // The pen travels to the path's start at the travel feed and only then is lowered.
                move("G0", path.points.front());
                out << " F";
                out.number(machine.travelFeed, decimals) << '\n';
                lines(penDown);
                // The pen-down snippet may set a feed of its own: the first stroke sets ours again.
                for (std::size_t i = 1; i < path.points.size(); ++i) {
                    if (!told.within(i))
                        return {OutputError::Cancelled};
                    move("G1", path.points[i]);
                    // A path with one point writes no G1 at all, so it is only a pen touch between
                    // the down and up snippets.
                    if (i == 1) {
                        out << " F";
                        out.number(machine.drawFeed, decimals);
                    }
                    out << '\n';
                }
                // The closing stroke is drawn back to the first point, whose coordinates repeat.
                if (returnsToStart(path)) {
                    move("G1", path.points.front());
                    out << '\n';
                }
                // The pen is lifted after every path, so each travel move starts from the up
                // position.
                lines(penUp);
                told.wrote(path.points.size());
                // A write failure is checked once per path and stops the output there.
                if (out.failed())
                    return {OutputError::WriteFailed};
            }
        }
        // M2 ends the program after the last layer.
        out << "M2\n";
        if (!out.finish())
            return {OutputError::WriteFailed};
        return {};
    }
};

} // namespace

// The writer holds no state, so one static instance serves every call.
const PlotWriter& gcodeWriter()
{
    static const GcodeWriter writer;
    return writer;
}
