#include "draw/output/PlotWriter.h"

namespace {

// Placeholder until the writer is written.
class HpglWriter final : public PlotWriter
{
public:
    OutputResult write(const PlotDrawing&, const OutputJob&, QIODevice&, OutputProgress*) const override
    {
        return {OutputError::EncodingFailed};
    }
};

} // namespace

const PlotWriter& hpglWriter()
{
    static const HpglWriter writer;
    return writer;
}
