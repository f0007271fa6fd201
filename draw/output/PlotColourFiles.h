#pragma once

#include "draw/output/OutputJob.h"

// G-code jobs that write one file per pen colour beside the chosen name, for machines that take
// one pen per program.

// Whether the job writes a file per colour instead of the one file it names.
bool writesFilePerColour(const OutputJob& job);

// A layer's file beside the chosen one: "plot.gcode" and layer 2 in #0055ff give
// "plot-2-0055ff.gcode".
QString colourFilePath(const QString& path, const PlotLayer& layer);

// Writes every colour's file or none: cancelled or failed, it leaves none of them behind.
OutputResult runColourFilesJob(const OutputJob& job, OutputProgress* progress = nullptr);
