#include "draw/curves/SlideShow.h"
#include "draw/output/PlotJob.h"
#include "draw/pattern/SlideReplay.h"
#include "draw/plot/CurveTracer.h"
#include "draw/surface/PictureSource.h"
#include "draw/surface/Surface.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numeric>

Q_DECLARE_METATYPE(RecordedCurve)

// The tracer against the curve formula written out here: chords within the tolerance, fewer nodes
// than even spacing, the dots on their paths, whole periods closed, and the runs that stay dots.

namespace {

constexpr double pi = 3.14159265358979323846;

// The output draws a dot on the device pixel its position rounds to, centred in that pixel when
// the dot is an odd number of device pixels wide.
double centreOffsetMm(const RecordedCurve& curve, const PlotFraming& framing)
{
    const double devicePixelsPerLogical = framing.mmPerLogical / framing.mmPerDevicePixel;
    const long width = std::max(1L, std::lround(curve.diameter * devicePixelsPerLogical));
    return width % 2 ? 0.5 * framing.mmPerDevicePixel : 0.0;
}

// A point of a run's curve on the sheet, from the formula the plotter draws its dots with.
PlotPoint curvePoint(const RecordedCurve& curve, const PlotFraming& framing, double t)
{
    const double wheel = double(curve.fixed) / double(curve.rolling) * t + curve.phase - t;
    const double k = double(curve.fixed) - double(curve.rolling);
    const double x = k * std::cos(t) + curve.penHole * std::cos(wheel) + 400;
    const double y = k * std::sin(t) - curve.penHole * std::sin(wheel) + 400;
    const double centre = centreOffsetMm(curve, framing);
    return {framing.offsetMm.x() + x / curve.unitsPerPixel * framing.mmPerLogical + centre,
            framing.offsetMm.y() + y / curve.unitsPerPixel * framing.mmPerLogical + centre};
}

double distanceToSegment(PlotPoint p, PlotPoint a, PlotPoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double s = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + s * dx), p.y - (a.y + s * dy));
}

// The largest distance of the curve over [t0, t1] from the chord between its ends, by sampling.
double chordDistance(const RecordedCurve& curve, const PlotFraming& framing, double t0, double t1, PlotPoint a,
                     PlotPoint b, int samples)
{
    double largest = 0;
    for (int s = 1; s < samples; ++s)
        largest = std::max(largest, distanceToSegment(curvePoint(curve, framing, t0 + (t1 - t0) * s / samples), a, b));
    return largest;
}

// The largest distance of a point of the chord from a to b from the curve over [t0, t1], by
// sampling both (the curve through 64 samples, as segments).
double distanceFromCurve(const RecordedCurve& curve, const PlotFraming& framing, double t0, double t1, PlotPoint a,
                         PlotPoint b)
{
    std::vector<PlotPoint> samples;
    for (int s = 0; s <= 64; ++s)
        samples.push_back(curvePoint(curve, framing, t0 + (t1 - t0) * s / 64));
    double largest = 0;
    for (int c = 0; c <= 8; ++c) {
        const PlotPoint q{a.x + (b.x - a.x) * c / 8, a.y + (b.y - a.y) * c / 8};
        double nearest = std::numeric_limits<double>::max();
        for (std::size_t s = 0; s + 1 < samples.size(); ++s)
            nearest = std::min(nearest, distanceToSegment(q, samples[s], samples[s + 1]));
        largest = std::max(largest, nearest);
    }
    return largest;
}

// The largest chord distance of n even steps over [from, to].
double evenError(const RecordedCurve& curve, const PlotFraming& framing, double from, double to, int n)
{
    double largest = 0;
    PlotPoint a = curvePoint(curve, framing, from);
    for (int i = 1; i <= n; ++i) {
        const double t0 = from + (to - from) * (i - 1) / n, t1 = from + (to - from) * i / n;
        const PlotPoint b = curvePoint(curve, framing, t1);
        largest = std::max(largest, chordDistance(curve, framing, t0, t1, a, b, 16));
        a = b;
    }
    return largest;
}

// The fewest even steps whose largest chord distance is within target.
int evenStepsFor(const RecordedCurve& curve, const PlotFraming& framing, double from, double to, double target, int start)
{
    int high = std::max(start, 2);
    while (evenError(curve, framing, from, to, high) > target)
        high *= 2;
    int low = high / 2;
    while (low > 1 && evenError(curve, framing, from, to, low) <= target)
        low /= 2;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (evenError(curve, framing, from, to, middle) <= target ? high : low) = middle;
    }
    return high;
}

// The angle of dot i as the plotter stores it.
double dotAngle(const RecordedCurve& curve, int i) { return double(float(double(curve.step) * i)); }

std::shared_ptr<const PictureSource> curveSlide(const QString& divisor, std::uint32_t seed, int dotSize)
{
    Surface canvas;
    setUpPatternCanvas(PatternWindow::Curves, canvas);
    canvas.setDrawWidth(dotSize);
    PlainCurveControls controls(canvas, divisor, QString::number(dotSize));
    RandomStream random(seed);
    drawCurveSlide(controls, random);
    return canvas.snapshot();
}

struct SlideCase
{
    QString divisor;
    std::uint32_t seed;
    int dotSize;
};

// Real slides of the categories whose dots follow their curves, and dot sizes odd and even.
const std::vector<SlideCase>& slideCases()
{
    static const std::vector<SlideCase> cases = [] {
        std::vector<SlideCase> all;
        const QString divisors[] = {"90", "60", "30", "15"};
        std::uint32_t seed = 17;
        for (const QString& divisor : divisors) {
            for (int k = 0; k < 4; ++k)
                all.push_back({divisor, seed += 7919, 2 + k % 4});
        }
        return all;
    }();
    return cases;
}

PlotFraming framingFor(const std::shared_ptr<const PictureSource>& picture, bool a4)
{
    OutputJob job;
    job.pattern.picture = picture;
    job.frame = a4 ? paperFrame(PaperSize::A4, false) : ExportFrame{QSize(800, 800), screenDpi, std::nullopt, false};
    job.format = ExportFormat::Svg;
    job.plot = PlotSettings{};
    return plotFramingFor(job);
}

RecordedCurve handCurve(std::int32_t R, std::int32_t r, std::int32_t d, double divisor, std::int32_t n)
{
    const auto count = std::uint32_t(std::max(0, n - 1));
    return RecordedCurve{R, r, d, float(3.14159265358979 / divisor), 2, n, 0.0, qRgb(0, 0, 250), 3, 1, 0, count};
}

PlotFraming plainFraming()
{
    PlotFraming framing;
    framing.sheetMm = QSizeF(200, 200);
    framing.mmPerLogical = 0.25;
    framing.offsetMm = QPointF(0, 0);
    framing.mmPerDevicePixel = 0.25;
    framing.paper = true;
    return framing;
}

} // namespace

class TestCurveTracer : public QObject
{
    Q_OBJECT

private slots:
    void runsAreRecordedWithTheirDots();
    void chordsStayWithinTheTolerance_data();
    void chordsStayWithinTheTolerance();
    void everyDotLiesOnItsPath_data();
    void everyDotLiesOnItsPath();
    void fewerNodesThanEvenSpacing();
    void wholePeriodsClose_data();
    void wholePeriodsClose();
    void runsThatStayDots_data();
    void runsThatStayDots();
};

void TestCurveTracer::runsAreRecordedWithTheirDots()
{
    const auto picture = curveSlide("90", 4242, 5);
    const DrawingRecord& record = *picture->drawingRecord();
    // One entry per plotter run, the four presets in order, covering the dots end to end.
    QCOMPARE(record.curves.size(), std::size_t(4));
    const QRgb colours[] = {qRgb(250, 250, 0), qRgb(0, 250, 0), qRgb(0, 0, 250), qRgb(250, 30, 130)};
    std::uint32_t next = 0;
    for (std::size_t c = 0; c < record.curves.size(); ++c) {
        const RecordedCurve& curve = record.curves[c];
        QCOMPARE(curve.dotsBegin, next);
        QCOMPARE(qint64(curve.dotsEnd - curve.dotsBegin), qint64(curve.lastStep - 1));
        QCOMPARE(curve.colour, colours[c]);
        QCOMPARE(curve.diameter, 5);
        QCOMPARE(curve.unitsPerPixel, 1);
        next = curve.dotsEnd;
        // Each dot where the recorded numbers put it (single-precision stores aside).
        const PlotFraming identity{QSizeF(800, 800), 1, QPointF(0, 0), 1, false};
        for (std::uint32_t j = curve.dotsBegin; j < curve.dotsEnd; ++j) {
            const PlotPoint p = curvePoint(curve, identity, dotAngle(curve, curve.firstStep + int(j - curve.dotsBegin)));
            const RecordedDot& dot = record.dots[j];
            QVERIFY2(std::hypot(dot.x + centreOffsetMm(curve, identity) - p.x, dot.y + centreOffsetMm(curve, identity) - p.y) < 0.05,
                     qPrintable(QStringLiteral("curve %1 dot %2").arg(c).arg(j)));
        }
    }
    QCOMPARE(std::size_t(next), record.dots.size());
}

void TestCurveTracer::chordsStayWithinTheTolerance_data()
{
    QTest::addColumn<bool>("a4");
    QTest::addColumn<double>("tolerance");
    QTest::newRow("A4, 0.02 mm") << true << 0.02;
    QTest::newRow("800 px, a quarter pixel") << false << 25.4 / 96 / 4;
    QTest::newRow("A4, 0.1 mm") << true << 0.1;
}

void TestCurveTracer::chordsStayWithinTheTolerance()
{
    QFETCH(bool, a4);
    QFETCH(double, tolerance);
    int traced = 0;
    for (const SlideCase& slide : slideCases()) {
        const auto picture = curveSlide(slide.divisor, slide.seed, slide.dotSize);
        const PlotFraming framing = framingFor(picture, a4);
        for (const RecordedCurve& curve : picture->drawingRecord()->curves) {
            const std::optional<TracedCurve> result = traceCurveRun(curve, framing, tolerance);
            if (!result)
                continue;
            ++traced;
            const std::vector<PlotPoint>& points = result->path.points;
            QCOMPARE(points.size(), result->angles.size());
            QVERIFY(points.size() >= 2);
            double largest = 0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                // Every node near the curve at its angle (nodes may stand off it within the tolerance).
                const PlotPoint exact = curvePoint(curve, framing, result->angles[i]);
                QVERIFY(std::hypot(exact.x - points[i].x, exact.y - points[i].y) <= tolerance);
                // The curve near its chord, and the chord near its stretch of the curve.
                if (i + 1 < points.size()) {
                    const double t0 = result->angles[i], t1 = result->angles[i + 1];
                    largest = std::max({largest, chordDistance(curve, framing, t0, t1, points[i], points[i + 1], 64),
                                        distanceFromCurve(curve, framing, t0, t1, points[i], points[i + 1])});
                }
            }
            if (result->path.closed) {
                const double period = 2 * pi * curve.rolling / std::gcd(curve.fixed, curve.rolling);
                const double t0 = result->angles.back(), t1 = result->angles.front() + period;
                largest = std::max({largest, chordDistance(curve, framing, t0, t1, points.back(), points.front(), 64),
                                    distanceFromCurve(curve, framing, t0, t1, points.back(), points.front())});
            }
            QVERIFY2(largest <= tolerance * (1 + 1e-9),
                     qPrintable(QStringLiteral("divisor %1 seed %2: %3 mm").arg(slide.divisor).arg(slide.seed).arg(largest)));
        }
    }
    // Most runs of these categories follow their curves.
    QVERIFY2(traced >= int(slideCases().size()) * 2, qPrintable(QString::number(traced)));
}

void TestCurveTracer::everyDotLiesOnItsPath_data()
{
    QTest::addColumn<bool>("a4");
    QTest::newRow("A4") << true;
    QTest::newRow("800 px") << false;
}

void TestCurveTracer::everyDotLiesOnItsPath()
{
    QFETCH(bool, a4);
    const double halfPen = PlotSettings{}.penWidthMm / 2;
    for (const SlideCase& slide : slideCases()) {
        const auto picture = curveSlide(slide.divisor, slide.seed, slide.dotSize);
        const DrawingRecord& record = *picture->drawingRecord();
        const PlotFraming framing = framingFor(picture, a4);
        for (const RecordedCurve& curve : record.curves) {
            const std::optional<TracedCurve> result = traceCurveRun(curve, framing, a4 ? 0.02 : framing.mmPerDevicePixel / 4);
            if (!result)
                continue;
            const std::vector<double>& angles = result->angles;
            const std::vector<PlotPoint>& points = result->path.points;
            const double period = 2 * pi * curve.rolling / std::gcd(curve.fixed, curve.rolling);
            const double centre = centreOffsetMm(curve, framing);
            for (std::uint32_t j = curve.dotsBegin; j < curve.dotsEnd; ++j) {
                const RecordedDot& dot = record.dots[j];
                const PlotPoint p{framing.offsetMm.x() + dot.x * framing.mmPerLogical + centre,
                                  framing.offsetMm.y() + dot.y * framing.mmPerLogical + centre};
                // The chord over the dot's angle (brought into the loop's period), and its neighbours.
                double t = dotAngle(curve, curve.firstStep + int(j - curve.dotsBegin));
                if (result->path.closed)
                    t = angles.front() + std::fmod(std::fmod(t - angles.front(), period) + period, period);
                const std::size_t at = std::size_t(std::upper_bound(angles.begin(), angles.end(), t) - angles.begin());
                double nearest = std::numeric_limits<double>::max();
                for (std::size_t i = at > 1 ? at - 2 : 0; i <= at + 1 && i < points.size(); ++i) {
                    const std::size_t following = i + 1 < points.size() ? i + 1 : 0;
                    if (following == 0 && !result->path.closed)
                        break;
                    nearest = std::min(nearest, distanceToSegment(p, points[i], points[following]));
                }
                QVERIFY2(nearest <= halfPen, qPrintable(QStringLiteral("divisor %1 seed %2 dot %3: %4 mm")
                                                            .arg(slide.divisor).arg(slide.seed).arg(j).arg(nearest)));
            }
        }
    }
}

void TestCurveTracer::fewerNodesThanEvenSpacing()
{
    // Even spacing reaching the same largest distance as the traced path, found by search; the
    // ratios are printed, and no run may need clearly more nodes than even spacing.
    std::vector<double> ratios;
    QStringList worse;
    for (bool a4 : {true, false}) {
        for (std::size_t s = 0; s < slideCases().size(); s += 2) {
            const SlideCase& slide = slideCases()[s];
            const auto picture = curveSlide(slide.divisor, slide.seed, slide.dotSize);
            const PlotFraming framing = framingFor(picture, a4);
            const double tolerance = a4 ? 0.02 : framing.mmPerDevicePixel / 4;
            for (const RecordedCurve& curve : picture->drawingRecord()->curves) {
                const std::optional<TracedCurve> result = traceCurveRun(curve, framing, tolerance);
                if (!result)
                    continue;
                const std::vector<double>& angles = result->angles;
                const std::vector<PlotPoint>& points = result->path.points;
                const double period = 2 * pi * curve.rolling / std::gcd(curve.fixed, curve.rolling);
                const double from = angles.front();
                const double to = result->path.closed ? from + period : angles.back();
                std::vector<double> ends = angles;
                std::vector<PlotPoint> nodes = points;
                if (result->path.closed) {
                    ends.push_back(to);
                    nodes.push_back(points.front());
                }
                double largest = 0;
                for (std::size_t i = 0; i + 1 < ends.size(); ++i)
                    largest = std::max(largest, chordDistance(curve, framing, ends[i], ends[i + 1], nodes[i], nodes[i + 1], 16));
                const int chords = int(ends.size()) - 1;
                const int even = evenStepsFor(curve, framing, from, to, largest, chords);
                ratios.push_back(double(chords) / even);
                // A curve of nearly even bend can gain nothing, but never loses more than a rounding.
                if (chords > even + even / 50 + 1)
                    worse.append(QStringLiteral("R %1 r %2 d %3: %4 chords, %5 even").arg(curve.fixed).arg(curve.rolling)
                                     .arg(curve.penHole).arg(chords).arg(even));
            }
        }
    }
    QVERIFY(!ratios.empty());
    std::sort(ratios.begin(), ratios.end());
    qInfo("nodes / even nodes over %d runs: median %.3f, min %.3f, max %.3f", int(ratios.size()),
          ratios[ratios.size() / 2], ratios.front(), ratios.back());
    QVERIFY2(worse.isEmpty(), qPrintable(worse.join(u'\n')));
}

void TestCurveTracer::wholePeriodsClose_data()
{
    QTest::addColumn<int>("R");
    QTest::addColumn<int>("r");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("N");
    QTest::addColumn<bool>("closed");
    // R = 5, r = 3: the curve repeats after 6 pi, 540 steps of pi / 90.
    QTest::newRow("three turns, short") << 250 << 150 << 60 << 500 << false;
    QTest::newRow("three turns, one period") << 250 << 150 << 60 << 542 << true;
    QTest::newRow("three turns, many periods") << 250 << 150 << 60 << 2880 << true;
    QTest::newRow("R = 0: short of a turn") << 0 << 40 << 30 << 170 << false;
    QTest::newRow("R = 0: past a turn") << 0 << 40 << 30 << 200 << true;
}

void TestCurveTracer::wholePeriodsClose()
{
    QFETCH(int, R);
    QFETCH(int, r);
    QFETCH(int, d);
    QFETCH(int, N);
    QFETCH(bool, closed);
    const RecordedCurve curve = handCurve(R, r, d, 90, N);
    const PlotFraming framing = plainFraming();
    const std::optional<TracedCurve> result = traceCurveRun(curve, framing, 0.02);
    QVERIFY(result);
    QCOMPARE(result->path.closed, closed);
    const std::vector<PlotPoint>& points = result->path.points;
    const PlotPoint first = curvePoint(curve, framing, dotAngle(curve, 2));
    QVERIFY(std::hypot(points.front().x - first.x, points.front().y - first.y) <= 0.02);
    if (closed) {
        // The first point is not repeated, and the last chord ends where the loop began.
        QVERIFY(std::hypot(points.back().x - first.x, points.back().y - first.y) > 1e-6);
        const double period = 2 * pi * r / std::gcd(R, r);
        QVERIFY(result->angles.back() < dotAngle(curve, 2) + period);
    } else {
        const PlotPoint last = curvePoint(curve, framing, dotAngle(curve, N));
        QVERIFY(std::hypot(points.back().x - last.x, points.back().y - last.y) <= 0.02);
    }
}

void TestCurveTracer::runsThatStayDots_data()
{
    QTest::addColumn<RecordedCurve>("curve");
    QTest::newRow("traced: a plain run") << handCurve(300, 120, 80, 90, 2880);
    const auto changed = [](RecordedCurve curve, auto change) {
        change(curve);
        return curve;
    };
    const RecordedCurve plain = handCurve(300, 120, 80, 90, 2880);
    QTest::newRow("no wheel") << changed(plain, [](RecordedCurve& c) { c.rolling = 0; });
    QTest::newRow("no step") << changed(plain, [](RecordedCurve& c) { c.step = 0; });
    QTest::newRow("step not finite") << changed(plain, [](RecordedCurve& c) { c.step = std::numeric_limits<float>::infinity(); });
    QTest::newRow("a single dot") << handCurve(300, 120, 80, 90, 2);
    QTest::newRow("dots left out") << changed(plain, [](RecordedCurve& c) { c.dotsEnd -= 3; });
    QTest::newRow("a point: R = r, d = 0") << handCurve(100, 100, 0, 90, 500);
    QTest::newRow("a point: R = r") << handCurve(100, 100, 50, 90, 500);
    // Divisor 1: each dot half a turn further round the fixed circle.
    QTest::newRow("steps of half a turn") << handCurve(300, 120, 80, 1, 2880);
    // R / r = 40: the wheel turns 39 pi / 90 (over 1.3 radians) from dot to dot.
    QTest::newRow("a wheel turning fast") << handCurve(400, 10, 80, 90, 2880);
    // t up to about 10^5: the stored u is too coarse to keep the dots on the curve.
    QTest::newRow("angles beyond single precision") << handCurve(300, 120, 80, 90, 2000000);
}

void TestCurveTracer::runsThatStayDots()
{
    QFETCH(RecordedCurve, curve);
    const bool expected = QByteArray(QTest::currentDataTag()).startsWith("traced");
    QCOMPARE(curveIsTraceable(curve), expected);
    QCOMPARE(traceCurveRun(curve, plainFraming(), 0.02).has_value(), expected);
}

QTEST_MAIN(TestCurveTracer)
#include "tst_curvetracer.moc"
