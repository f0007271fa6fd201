/*
 * Turns an OutputJob into its file. runOutputJob sends per-colour G-code jobs to
 * runColourFilesJob. For the rest it checks the target with refusalForTarget, opens a QSaveFile
 * and lets writeOutput fill it. writeOutput sends plot jobs to writePlot and draws every other job
 * through a FrameRenderer, which it hands to the FrameWriter that frameWriterFor picks. The
 * temporary file is renamed into place only after a complete write that was not cancelled.
 */
#include "draw/output/OutputJob.h"

#include "draw/output/FrameWriter.h"
#include "draw/output/PlotColourFiles.h"
#include "draw/output/PlotWriter.h"
#include "draw/surface/PictureSource.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <new>

#include <unistd.h>

OutputJob asShownJob(PatternPicture pattern, double scale, ExportFormat format, const QString& path)
{
    OutputJob job;
    if (pattern.picture) {
        const QSize size = pattern.picture->size();
        job.frame.pixels = QSize(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    }
    job.pattern = std::move(pattern);
    job.content = FrameContent::AsShown;
    job.format = format;
    job.path = path;
    return job;
}

// A device such as /dev/full must not be replaced by the renamed temporary file, which a
// privileged user could otherwise do.
OutputError refusalForTarget(const QString& path)
{
    const QFileInfo target(path);
    // An empty path, or one ending in a separator, has no file name.
    if (target.fileName().isEmpty())
        return OutputError::NoFileName;
    if (target.isDir())
        return OutputError::TargetIsFolder;
    if (target.exists() && !target.isFile())
        return OutputError::TargetNotRegularFile;
    if (!target.absoluteDir().exists())
        return OutputError::FolderMissing;
    // Else the temporary file is written whole and only its renaming fails.
    const long longestName = ::pathconf(QFile::encodeName(target.absolutePath()).constData(), _PC_NAME_MAX);
    // When pathconf cannot give a limit (0 or -1), 255 is used. The name is measured in bytes of
    // the file system's encoding, not in characters.
    if (QFile::encodeName(target.fileName()).size() > (longestName > 0 ? longestName : 255))
        return OutputError::NameTooLong;
    return OutputError::None;
}

OutputResult writeOutput(const OutputJob& job, QIODevice& device, OutputProgress* progress)
{
    if (!job.pattern.picture)
        return {OutputError::NoPicture};
    if (!job.frame.valid())
        return {OutputError::InvalidSize};
    // Pixels that cannot be had end the job with an error: never a file with a different picture.
    try {
        if (isPlotJob(job))
            return writePlot(job, device, progress);
        const FrameRenderer frame(job.pattern.picture, job.frame.pixels, job.content);
        return frameWriterFor(job.format).write(frame, job, device, progress);
    } catch (const std::bad_alloc&) {
        return {OutputError::OutOfMemory};
    }
}

bool isPlotJob(const OutputJob& job) { return job.plot.has_value() || isPlotterFormat(job.format); }

OutputResult runOutputJob(const OutputJob& job, OutputProgress* progress)
{
    if (writesFilePerColour(job))
        return runColourFilesJob(job, progress);
    if (const OutputError refusal = refusalForTarget(job.path); refusal != OutputError::None)
        return {refusal};
    QSaveFile file(job.path);
    if (!file.open(QIODevice::WriteOnly))
        return {OutputError::FolderNotWritable};
    const OutputResult written = writeOutput(job, file, progress);
    // A write that ran to the end still counts as cancelled when the progress asked to stop
    // meanwhile. cancelWriting drops the temporary file and leaves any older file untouched.
    if (!written.ok() || isCancelled(progress)) {
        file.cancelWriting();
        return written.ok() ? OutputResult{OutputError::Cancelled} : written;
    }
    if (progress)
        progress->advanced(100);
    if (!file.flush() || !file.commit())
        return {OutputError::WriteFailed};
    return {};
}

const FrameWriter& frameWriterFor(ExportFormat format)
{
    // Webp falls through to the Qt image writer below. So would the plot formats, but writeOutput
    // never sends them here.
    switch (format) {
    case ExportFormat::Png:
        return pngFrameWriter();
    case ExportFormat::Svg:
        return svgFrameWriter();
    case ExportFormat::Pdf:
        return pdfFrameWriter();
    case ExportFormat::Jpeg:
        return jpegFrameWriter();
    case ExportFormat::Bmp:
        return bmpFrameWriter();
    case ExportFormat::Webp:
        break;
    case ExportFormat::Hpgl:
    case ExportFormat::Gcode:
    case ExportFormat::Dxf:
        // Plot jobs go to their plot writer before a frame is drawn.
        break;
    }
    return qtImageFrameWriter();
}
