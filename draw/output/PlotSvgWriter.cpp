#include "draw/output/PlotWriter.h"

namespace {

// Placeholder until the writer is written.
class PlotSvgWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing&, const OutputJob&, QIODevice&, OutputProgress*) const override
    {
        return {OutputError::EncodingFailed};
    }
};

} // namespace

const PlotWriter& plotSvgWriter()
{
    static const PlotSvgWriter writer;
    return writer;
}
