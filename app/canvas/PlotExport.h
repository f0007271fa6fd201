#pragma once

#include "app/canvas/SaveDialog.h"
#include "app/plot/PlotChoice.h"
#include "draw/output/OutputJob.h"

#include <functional>
#include <optional>

class QWidget;

// "绘图仪导出…" up to the writing: the plot dialog for a pattern, then the file, and the choices
// the program remembers for the next plot.

// The plot dialog's choices of the last finished plot, from the program's settings.
PlotChoice rememberedPlotChoice();
// Called once a plot has been written: a cancelled one leaves the last finished one's choices.
void rememberPlotChoice(const PlotChoice& choice);

// The file dialog's request for a plot in this format, the file named after name.
SaveRequest plotRequestFor(ExportFormat format, const QString& name, const QString& folder);

// The plot the user asked for: the job to run and the choices to remember once it is written.
struct PlotRequest
{
    OutputJob job;
    PlotChoice choice;
};
using PlotFileChooser = std::function<QString(QWidget* owner, const SaveRequest& request)>;
// The plot dialog modal to owner, then the file dialog; none when either is cancelled or owner
// goes meanwhile.
std::optional<PlotRequest> askForPlot(QWidget* owner, const PatternPicture& pattern, const QString& name,
                                      const PlotFileChooser& chooseFile);
