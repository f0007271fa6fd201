#pragma once

#include "draw/output/OutputJob.h"
#include "draw/plot/PlotDrawing.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

class QIODevice;

// The text of a plot file on its way to a device: appended in small pieces, handed over in chunks
// of about 64 KiB, and the device's first refusal remembered (nothing is written after it).
class PlotStream
{
public:
    explicit PlotStream(QIODevice& device);

    PlotStream& operator<<(std::string_view text);
    PlotStream& operator<<(const char* text) { return *this << std::string_view(text); }
    PlotStream& operator<<(char c);
    PlotStream& operator<<(const QString& text); // as UTF-8
    PlotStream& operator<<(const QByteArray& bytes);

    // A length with at most this many decimals, without trailing zeros ("12.5", "0", "-3.04").
    PlotStream& number(double value, int decimals);
    PlotStream& integer(long long value);

    // Hands over what is left; false when the device refused any of it.
    bool finish();
    bool failed() const { return m_failed; }

private:
    void handOver();

    QIODevice& m_device;
    std::string m_buffer;
    bool m_failed = false;
};

// How far a writer has come through a drawing's paths, told to the job's progress in whole percent
// (up to 99: the job itself says 100 when its file is in place), and whether to stop.
class PlotWriteProgress
{
public:
    PlotWriteProgress(const PlotDrawing& drawing, OutputProgress* progress);

    // Asked before each path.
    bool cancelled() const;
    // After a path of this many points.
    void wrote(std::size_t points);
    // Inside a long path, after its first `points` points: told now and then, so that a plot of
    // a few long traced curves still shows its progress and stops when asked. False to stop.
    bool within(std::size_t points)
    {
        return (points & (pointsBetweenLooks - 1)) != 0 || lookWithin(points);
    }

private:
    static constexpr std::size_t pointsBetweenLooks = 64;
    bool lookWithin(std::size_t points);
    void tell(double done);

    OutputProgress* m_progress;
    double m_total = 0;
    double m_done = 0;
    int m_told = -1;
};

// Whether the pen comes back to the path's first point: a closed path of three points or more
// (two points already make the whole stroke).
bool returnsToStart(const PlotPath& path);

// A layer's colour as "#rrggbb".
QString colourHex(QRgb colour);
