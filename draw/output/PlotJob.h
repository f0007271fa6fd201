#pragma once

#include "draw/output/OutputJob.h"
#include "draw/plot/PlotReplay.h"

#include <optional>

// How a plot job's frame becomes a sheet: its paper in millimetres, or its pixels at its dpi.
QSizeF sheetMillimetres(const ExportFrame& frame);

// Where the job's picture lands on its sheet: fitted to the frame and centred exactly as the still
// export of the same frame places it, within the margin when one is asked for.
PlotFraming plotFramingFor(const OutputJob& job);

// The settings a job plots with: its own, or the defaults for a plotter format.
PlotSettings plotSettingsOf(const OutputJob& job);

// The job's paths on its sheet, replayed and planned; none when its picture has no drawing record.
std::optional<PlotDrawing> plannedPlotOf(const OutputJob& job);
