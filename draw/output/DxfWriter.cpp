#include "draw/output/PlotWriter.h"

namespace {

// Placeholder until the writer is written.
class DxfWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing&, const OutputJob&, QIODevice&, OutputProgress*) const override
    {
        return {OutputError::EncodingFailed};
    }
};

} // namespace

const PlotWriter& dxfWriter()
{
    static const DxfWriter writer;
    return writer;
}
