/*
 * Writes a per-colour G-code job as one file for each layer that has paths, named beside the
 * chosen file. runColourFilesJob plans the drawing once and checks every layer's name before
 * opening any file. It then writes each layer alone into its own QSaveFile, with ShareOfProgress
 * mapping that file's progress into the job's. Files are renamed into place only once all are
 * written; on a failure, a cancellation or a lack of memory, undo removes those already renamed
 * and cancels the rest.
 */
#include "draw/output/PlotColourFiles.h"

#include "draw/output/FrameWriter.h"
#include "draw/output/PlotJob.h"
#include "draw/output/PlotStream.h"
#include "draw/output/PlotWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <new>
#include <vector>

namespace {

// One file's progress as its share of the whole job's.
class ShareOfProgress final : public OutputProgress
{
public:
    ShareOfProgress(OutputProgress* whole, int index, int count)
        : m_whole(whole), m_index(index), m_count(count)
    {}
    // This is file index of count, at percent: the second of four files at 50 tells (100 + 50) / 4
    // = 37. The cap of 99 leaves 100 to the job itself.
    void advanced(int percent) override
    {
        if (m_whole)
            m_whole->advanced(std::min(99, (m_index * 100 + percent) / m_count));
    }
    bool cancelled() const override { return isCancelled(m_whole); }

private:
    OutputProgress* m_whole;
    int m_index;
    int m_count;
};

struct ColourFile
{
    QString path;
    std::unique_ptr<QSaveFile> file;
    // Set once the file is renamed into place; undo then removes it instead of cancelling its
    // save.
    bool committed = false;
};

// Takes back the files already in place and drops the rest unwritten.
void undo(std::vector<ColourFile>& files)
{
    for (ColourFile& colour : files) {
        if (colour.committed)
            QFile::remove(colour.path);
        else if (colour.file)
            colour.file->cancelWriting();
    }
}

} // namespace

bool writesFilePerColour(const OutputJob& job)
{
    return job.format == ExportFormat::Gcode && plotSettingsOf(job).gcode.filePerColour;
}

QString colourFilePath(const QString& path, const PlotLayer& layer)
{
    const QFileInfo chosen(path);
    const QString suffix = chosen.suffix().isEmpty() ? suffixOf(ExportFormat::Gcode) : chosen.suffix();
    const QString name = QStringLiteral("%1-%2-%3.%4")
                             .arg(chosen.completeBaseName())
                             .arg(layer.number)
                             .arg(colourHex(layer.colour).mid(1), suffix);
    return chosen.dir().filePath(name);
}

OutputResult runColourFilesJob(const OutputJob& job, OutputProgress* progress)
{
    if (const OutputError refusal = refusalForTarget(job.path); refusal != OutputError::None)
        return {refusal};
    if (!job.pattern.picture)
        return {OutputError::NoPicture};
    if (!job.frame.valid())
        return {OutputError::InvalidSize};
    std::vector<ColourFile> files;
    try {
        std::optional<PlotDrawing> drawing = plannedPlotOf(job);
        if (!drawing)
            return {OutputError::NoPicture};
        std::vector<PlotLayer> layers;
        // Empty layers are left out, so no empty file is written; a drawing with no layer left is
        // NoPicture.
        for (PlotLayer& layer : drawing->layers)
            if (!layer.paths.empty())
                layers.push_back(std::move(layer));
        if (layers.empty())
            return {OutputError::NoPicture};
        // Every name is checked before any file is opened, so a refused name leaves nothing to
        // undo.
        for (const PlotLayer& layer : layers) {
            const QString path = colourFilePath(job.path, layer);
            if (const OutputError refusal = refusalForTarget(path); refusal != OutputError::None)
                return {refusal};
        }
        // Holds one layer at a time, with the whole drawing's sheet and dot size, so each file
        // places its paths as the full drawing would.
        PlotDrawing one;
        one.sheetMm = drawing->sheetMm;
        one.dotDiameterMm = drawing->dotDiameterMm;
        const int count = int(layers.size());
        for (int i = 0; i < count; ++i) {
            ColourFile& colour = files.emplace_back();
            colour.path = colourFilePath(job.path, layers[std::size_t(i)]);
            colour.file = std::make_unique<QSaveFile>(colour.path);
            if (!colour.file->open(QIODevice::WriteOnly)) {
                undo(files);
                return {OutputError::FolderNotWritable};
            }
            one.layers.clear();
            one.layers.push_back(std::move(layers[std::size_t(i)]));
            ShareOfProgress share(progress, i, count);
            // Always the G-code writer: runOutputJob calls this only for jobs that
            // writesFilePerColour admits, and it admits only G-code.
            const OutputResult written = gcodeWriter().write(one, job, *colour.file, &share);
            if (!written.ok() || isCancelled(progress)) {
                undo(files);
                return written.ok() ? OutputResult{OutputError::Cancelled} : written;
            }
        }
    } catch (const std::bad_alloc&) {
        undo(files);
        return {OutputError::OutOfMemory};
    }
    // Every file is written: now they take their names, and a name that cannot be taken takes
    // back the others.
    for (ColourFile& colour : files) {
        if (!colour.file->flush() || !colour.file->commit()) {
            // The failed save is dropped before undo. Undo then removes the files already renamed
            // and cancels the ones after it.
            colour.file.reset();
            undo(files);
            return {OutputError::WriteFailed};
        }
        colour.committed = true;
    }
    if (progress)
        progress->advanced(100);
    return {};
}
