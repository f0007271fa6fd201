#include "draw/output/PlotWriter.h"

namespace {

// Placeholder until the writer is written.
class GcodeWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing&, const OutputJob&, QIODevice&, OutputProgress*) const override
    {
        return {OutputError::EncodingFailed};
    }
};

} // namespace

const PlotWriter& gcodeWriter()
{
    static const GcodeWriter writer;
    return writer;
}
