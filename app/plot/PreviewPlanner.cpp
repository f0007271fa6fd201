#include "app/plot/PreviewPlanner.h"

#include "draw/output/PlotJob.h"

#include <QThread>

// What one worker reads and leaves behind; kept alive by the worker too.
struct PreviewPlanner::Work
{
    OutputJob job;
    std::shared_ptr<const PlotDrawing> drawing;
};

PreviewPlanner::PreviewPlanner(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("previewPlanner"));
}

PreviewPlanner::~PreviewPlanner()
{
    if (m_thread)
        m_thread->wait();
}

bool PreviewPlanner::isBusy() const { return m_thread || m_waiting; }

void PreviewPlanner::request(OutputJob job)
{
    m_waiting = std::move(job);
    if (!m_thread)
        startNext();
}

void PreviewPlanner::startNext()
{
    if (!m_waiting)
        return;
    auto work = std::make_shared<Work>();
    work->job = std::move(*m_waiting);
    m_waiting.reset();
    m_work = work;
    m_thread.reset(QThread::create([work] {
        if (std::optional<PlotDrawing> drawing = plannedPlotOf(work->job))
            work->drawing = std::make_shared<const PlotDrawing>(std::move(*drawing));
    }));
    m_thread->setObjectName(QStringLiteral("plotPreview"));
    // Emitted by the worker's thread: queued to this one.
    connect(m_thread.get(), &QThread::finished, this, &PreviewPlanner::workerEnded);
    m_thread->start(QThread::LowPriority);
}

void PreviewPlanner::workerEnded()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
    const std::shared_ptr<Work> work = std::exchange(m_work, nullptr);
    // A newer request makes this plan stale: only the latest is shown.
    if (m_waiting) {
        startNext();
        return;
    }
    emit planned(work->drawing);
}
