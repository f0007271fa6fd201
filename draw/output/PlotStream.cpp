/*
 * Carries plot-file text to a device and reports a writer's progress. PlotStream gathers appended
 * text in a string and hands it to the device once it reaches 64 KiB, and again at finish. A short
 * write marks the stream failed, and later text is discarded. PlotWriteProgress counts the points
 * of every path once, then turns the points written into a percent for the job's progress.
 */
#include "draw/output/PlotStream.h"

#include "draw/output/FrameWriter.h"

#include <QColor>
#include <QIODevice>

#include <charconv>
#include <cmath>

namespace {

constexpr std::size_t chunkBytes = 64 * 1024;

} // namespace

PlotStream::PlotStream(QIODevice& device)
    : m_device(device)
{
    // The extra room usually lets an append that crosses chunkBytes fit before handOver empties
    // the buffer.
    m_buffer.reserve(chunkBytes + 4096);
}

void PlotStream::handOver()
{
    if (!m_failed && !m_buffer.empty()) {
        const qint64 size = qint64(m_buffer.size());
        if (m_device.write(m_buffer.data(), size) != size)
            m_failed = true;
    }
    // The buffer is cleared even after a failure, so it does not grow while a writer carries on.
    m_buffer.clear();
}

PlotStream& PlotStream::operator<<(std::string_view text)
{
    m_buffer.append(text);
    if (m_buffer.size() >= chunkBytes)
        handOver();
    return *this;
}

PlotStream& PlotStream::operator<<(char c)
{
    m_buffer.push_back(c);
    if (m_buffer.size() >= chunkBytes)
        handOver();
    return *this;
}

PlotStream& PlotStream::operator<<(const QString& text)
{
    return *this << text.toUtf8();
}

PlotStream& PlotStream::operator<<(const QByteArray& bytes)
{
    return *this << std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

PlotStream& PlotStream::number(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // A value too long for 64 characters is written as 0.
    if (error != std::errc())
        return *this << '0';
    char* last = end;
    if (decimals > 0) {
        // Trailing zeros are dropped only when there are decimals: 12.500 becomes 12.5 and 2.000
        // becomes 2, while 100 at no decimals keeps its zeros.
        while (last[-1] == '0')
            --last;
        if (last[-1] == '.')
            --last;
    }
    std::string_view written(text, std::size_t(last - text));
    // A tiny negative value comes out as "-0".
    if (written == "-0")
        written = "0";
    return *this << written;
}

PlotStream& PlotStream::integer(long long value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return *this << std::string_view(text, std::size_t(result.ptr - text));
}

bool PlotStream::finish()
{
    handOver();
    return !m_failed;
}

PlotWriteProgress::PlotWriteProgress(const PlotDrawing& drawing, OutputProgress* progress)
    : m_progress(progress)
{
    for (const PlotLayer& layer : drawing.layers)
        for (const PlotPath& path : layer.paths)
            m_total += double(path.points.size());
}

bool PlotWriteProgress::cancelled() const { return isCancelled(m_progress); }

void PlotWriteProgress::wrote(std::size_t points)
{
    m_done += double(points);
    tell(m_done);
}

bool PlotWriteProgress::lookWithin(std::size_t points)
{
    tell(m_done + double(points));
    return !cancelled();
}

void PlotWriteProgress::tell(double done)
{
    if (!m_progress || m_total <= 0)
        return;
    // Only a changed whole percent is told, and never 100.
    const int percent = std::min(99, int(done * 100 / m_total));
    if (percent != m_told) {
        m_told = percent;
        m_progress->advanced(percent);
    }
}

bool returnsToStart(const PlotPath& path) { return path.closed && path.points.size() > 2; }

QString colourHex(QRgb colour) { return QColor::fromRgb(colour).name(QColor::HexRgb); }
