#pragma once

#include "draw/output/OutputJob.h"
#include "draw/plot/PlotDrawing.h"

#include <QObject>

#include <memory>
#include <optional>

class QThread;

// Plans a plot for its preview off the user-interface thread: one worker at a time, and of the
// requests made meanwhile only the latest is planned next, so the preview follows the last entry.
class PreviewPlanner : public QObject
{
    Q_OBJECT

public:
    explicit PreviewPlanner(QObject* parent = nullptr);
    // Waits for a worker still planning: it reads nothing of this object, but must not outlive it.
    ~PreviewPlanner() override;

    void request(OutputJob job);
    // A worker is planning, or a request waits for one.
    bool isBusy() const;

signals:
    // The paths of the latest request once no newer one waits; null when its picture has no
    // drawing record to plot.
    void planned(std::shared_ptr<const PlotDrawing> drawing);

private:
    struct Work;

    void startNext();
    void workerEnded();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<Work> m_work;
    std::optional<OutputJob> m_waiting;
};
