#pragma once

#include "draw/output/OutputJob.h"
#include "draw/plot/PlotDrawing.h"

class QIODevice;

// The writer of one pen-path format: takes the planned paths of a job and writes them to a device.
// Writers hold no state; one of each serves every job.
class PlotWriter
{
public:
    virtual ~PlotWriter() = default;
    virtual OutputResult write(const PlotDrawing& drawing, const OutputJob& job, QIODevice& device,
                               OutputProgress* progress) const = 0;
};

// The writer for a plot job's format: plotter SVG for Svg, else HPGL, G-code or DXF.
const PlotWriter& plotWriterFor(ExportFormat format);

// The writers, each in its own file.
const PlotWriter& plotSvgWriter();
const PlotWriter& hpglWriter();
const PlotWriter& gcodeWriter();
const PlotWriter& dxfWriter();

// A plot job's file: its paths replayed, planned and written.
OutputResult writePlot(const OutputJob& job, QIODevice& device, OutputProgress* progress);
