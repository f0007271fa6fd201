/*
 * Joins the plot dialog to the file dialog and to the program's settings. askForPlot opens a
 * PlotDialog seeded with rememberedPlotChoice, takes its choice and a job with no path yet, and
 * then asks chooseFile for the path. The request for that path comes from plotRequestFor, in the
 * remembered save folder. The choices are only read here; rememberPlotChoice writes them back and
 * is called separately.
 */
#include "app/canvas/PlotExport.h"

#include "app/canvas/SaveFolder.h"
#include "app/plot/PlotDialog.h"

#include <QPointer>
#include <QSettings>

PlotChoice rememberedPlotChoice() { return readPlotChoice(*programSettings()); }

void rememberPlotChoice(const PlotChoice& choice) { writePlotChoice(*programSettings(), choice); }

SaveRequest plotRequestFor(ExportFormat format, const QString& name, const QString& folder)
{
    SaveRequest request;
    request.title = QStringLiteral("绘图仪导出");
    request.folder = folder;
    request.suffix = suffixOf(format);
    // The format's suffix goes both into the filter's default suffix and after the cleaned name,
    // e.g. name "Rose" gives "Rose." followed by suffixOf(format).
    request.fileName = sanitizedBaseName(name) + u'.' + request.suffix;
    switch (format) {
    case ExportFormat::Hpgl:
        request.nameFilter = QStringLiteral("HPGL 绘图文件 (*.hpgl *.plt)");
        break;
    case ExportFormat::Gcode:
        request.nameFilter = QStringLiteral("G-code 文件 (*.gcode *.nc)");
        break;
    case ExportFormat::Dxf:
        request.nameFilter = QStringLiteral("DXF 图纸 (*.dxf)");
        break;
    // Any other format, SVG among them, gets the SVG filter.
    default:
        request.nameFilter = QStringLiteral("SVG 矢量图 (*.svg)");
        break;
    }
    return request;
}

std::optional<PlotRequest> askForPlot(QWidget* owner, const PatternPicture& pattern, const QString& name,
                                      const PlotFileChooser& chooseFile)
{
    if (!pattern.picture)
        return std::nullopt;
    // On the heap and watched: a window closed meanwhile takes the dialog with it.
    const QPointer<QWidget> watchedOwner(owner);
    const QPointer<PlotDialog> dialog = new PlotDialog(pattern, rememberedPlotChoice(), owner);
    // exec runs an event loop; closing the owner meanwhile deletes the dialog, so the QPointers
    // are checked before anything is read from it.
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // A null owner was never there to be lost, so only a non-null owner that has since gone counts
    // as gone.
    if (!dialog || (owner && !watchedOwner))
        return std::nullopt;
    PlotRequest request;
    request.choice = dialog->choice();
    // The job is built with an empty path and the path is filled in once the file dialog returns.
    request.job = dialog->job(QString());
    // The dialog is deleted before the file dialog opens, whether or not it was accepted, so both
    // are never up at once.
    delete dialog;
    if (!accepted)
        return std::nullopt;
    request.job.path = chooseFile(owner, plotRequestFor(request.job.format, name, rememberedSaveFolder()));
    // The file dialog runs its own event loop, so the owner is checked again after it returns.
    if (request.job.path.isEmpty() || (owner && !watchedOwner))
        return std::nullopt;
    return request;
}
