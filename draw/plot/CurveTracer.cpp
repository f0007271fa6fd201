#include "draw/plot/CurveTracer.h"

#include "draw/surface/DrawingRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

constexpr double pi = 3.14159265358979323846;

// How far off the curve a node stands, as a share of the tolerance.
constexpr double offCurveShare = 0.6;

// More nodes than this for one run means a curve far larger than any sheet: its dots are kept.
constexpr double maxNodes = 4e6;

// The largest sin x for x in [lo, hi].
double maxSin(double lo, double hi)
{
    if (hi - lo >= 2 * pi || pi / 2 + std::ceil((lo - pi / 2) / (2 * pi)) * 2 * pi <= hi)
        return 1;
    return std::max(std::sin(lo), std::sin(hi));
}

// The range of c sin x for x in [lo, hi].
void addSineRange(double c, double lo, double hi, double& low, double& high)
{
    const double top = maxSin(lo, hi), bottom = -maxSin(lo + pi, hi + pi);
    low += c >= 0 ? c * bottom : c * top;
    high += c >= 0 ? c * top : c * bottom;
}

// The largest |q(s)| for s in [0, 1] of q(s) = start + slope s - bulge s (1 - s).
double largestOnUnit(double start, double slope, double bulge)
{
    double largest = std::max(std::fabs(start), std::fabs(start + slope));
    if (bulge != 0) {
        const double s = (1 - slope / bulge) / 2; // where q' = slope - bulge (1 - 2 s) = 0
        if (s > 0 && s < 1)
            largest = std::max(largest, std::fabs(start + slope * s - bulge * s * (1 - s)));
    }
    return largest;
}

// The largest cos x for x in [lo, hi].
double maxCos(double lo, double hi)
{
    if (hi - lo >= 2 * pi || std::ceil(lo / (2 * pi)) * 2 * pi <= hi)
        return 1;
    return std::max(std::cos(lo), std::cos(hi));
}

// Half the gap between a value's single-precision neighbours: how far a store may move it.
double singleRounding(double magnitude)
{
    const float value = static_cast<float>(std::fabs(magnitude));
    return (double(std::nextafter(value, std::numeric_limits<float>::infinity())) - double(value)) / 2;
}

// The run's curve on the sheet: P(t) = origin + scale * (k cos t + d cos w, k sin t - d sin w)
// with w = m t + phase, k = R - r and m = R / r - 1.
class SheetCurve
{
public:
    SheetCurve(const RecordedCurve& curve, const PlotFraming& framing)
        : k(double(curve.fixed) - double(curve.rolling))
        , d(curve.penHole)
        , ratio(double(curve.fixed) / double(curve.rolling))
        , m(ratio - 1)
        , dm2(d * m * m)
        , phase(curve.phase)
        , scale(framing.mmPerLogical / curve.unitsPerPixel)
    {
        // Through the dots' centres as the output's pixels show them (see dotCentreOffset).
        const double centre = dotCentreOffset(curve.diameter, framing) * framing.mmPerLogical / deviceScale(framing);
        originX = framing.offsetMm.x() + 400.0 / curve.unitsPerPixel * framing.mmPerLogical + centre;
        originY = framing.offsetMm.y() + 400.0 / curve.unitsPerPixel * framing.mmPerLogical + centre;
    }

    PlotPoint at(double t) const
    {
        const double w = m * t + phase;
        return {originX + scale * (k * std::cos(t) + d * std::cos(w)), originY + scale * (k * std::sin(t) - d * std::sin(w))};
    }

    // The first and second derivatives at t.
    void derivatives(double t, double& vx, double& vy, double& ax, double& ay) const
    {
        const double w = m * t + phase;
        const double ct = std::cos(t), st = std::sin(t), cw = std::cos(w), sw = std::sin(w);
        vx = scale * (-k * st - d * m * sw);
        vy = scale * (k * ct - d * m * cw);
        ax = scale * (-k * ct - dm2 * cw);
        ay = scale * (-k * st + dm2 * sw);
    }

    // The largest |P''| over [a, b]: |P''|^2 = k^2 + (d m^2)^2 + 2 k d m^2 cos(R / r t + phase).
    double accelerationBound(double a, double b) const
    {
        double lo = ratio * a + phase, hi = ratio * b + phase;
        if (lo > hi)
            std::swap(lo, hi);
        const double product = k * dm2;
        // For a negative product the largest value comes with the smallest cosine, -max cos(x + pi).
        const double extreme = product >= 0 ? maxCos(lo, hi) : -maxCos(lo + pi, hi + pi);
        return scale * std::sqrt(std::max(0.0, k * k + dm2 * dm2 + 2 * product * extreme));
    }

    // The range of P'' x u over [a, b] for the unit vector u at angle alpha:
    // P'' x u = -scale (k sin(alpha - t) + d m^2 sin(alpha + w)).
    void crossRange(double a, double b, double alpha, double& low, double& high) const
    {
        double sumLow = 0, sumHigh = 0;
        addSineRange(k, alpha - b, alpha - a, sumLow, sumHigh);
        double lo = alpha + m * a + phase, hi = alpha + m * b + phase;
        if (lo > hi)
            std::swap(lo, hi);
        addSineRange(dm2, lo, hi, sumLow, sumHigh);
        low = -scale * sumHigh;
        high = -scale * sumLow;
    }

    // A bound on how far the curve over [a, b] strays from the chord from qa to qb, nodes that
    // lie off the curve's points pa = P(a) and pb = P(b) by at most the tolerance.
    double chordError(double a, double b, PlotPoint pa, PlotPoint qa, PlotPoint pb, PlotPoint qb) const
    {
        const double h = b - a;
        const double full = accelerationBound(a, b);
        const double offA = std::hypot(qa.x - pa.x, qa.y - pa.y), offB = std::hypot(qb.x - pb.x, qb.y - pb.y);
        // |P(t) - chord point at t| <= (t-a)(b-t)/2 max|P''| plus the nodes' offsets.
        const double general = h * h / 8 * full + std::max(offA, offB);
        const double cx = qb.x - qa.x, cy = qb.y - qa.y;
        const double length = std::hypot(cx, cy);
        if (!(length > 0))
            return general;
        const double ux = cx / length, uy = cy / length;
        // While the curve moves forward along the chord all through, its distance from the chord
        // is its distance from the chord's line, give or take the nodes' offsets along it.
        double vx, vy, ax, ay;
        derivatives(a, vx, vy, ax, ay);
        if (vx * ux + vy * uy - h * full <= 0)
            return general;
        // f(t) = (P(t) - qa) x u is f(a) and f(b) at the ends, with f'' = P'' x u in [low, high]:
        // f lies between the line through its ends less (t-a)(b-t)/2 times low, and times high.
        const double fa = (pa.x - qa.x) * uy - (pa.y - qa.y) * ux;
        const double fb = (pb.x - qa.x) * uy - (pb.y - qa.y) * ux;
        double low, high;
        crossRange(a, b, std::atan2(uy, ux), low, high);
        const double across = std::max(largestOnUnit(fa, fb - fa, low * h * h / 2), largestOnUnit(fa, fb - fa, high * h * h / 2));
        // The curve's ends may project beyond the chord's ends by the nodes' offsets along it.
        const double beyond = std::max({0.0, (qa.x - pa.x) * ux + (qa.y - pa.y) * uy, (pb.x - qb.x) * ux + (pb.y - qb.y) * uy});
        return std::min(general, std::hypot(across, beyond));
    }

    // The unit normal at t on the outer side of the bend; none where the curve stands still.
    PlotPoint outward(double t) const
    {
        double vx, vy, ax, ay;
        derivatives(t, vx, vy, ax, ay);
        const double speed = std::hypot(vx, vy);
        if (!(speed > 0))
            return {0, 0};
        const double side = vx * ay - vy * ax >= 0 ? 1.0 : -1.0;
        return {side * vy / speed, -side * vx / speed};
    }

    // A first guess of the step: the chord error of the local bend across the path.
    double proposedStep(double t, double tolerance) const
    {
        double vx, vy, ax, ay;
        derivatives(t, vx, vy, ax, ay);
        const double speed = std::hypot(vx, vy);
        const double across = speed > 0 ? std::fabs(vx * ay - vy * ax) / speed : std::hypot(ax, ay);
        return std::sqrt(8 * tolerance / std::max(across, 1e-300));
    }

    double k, d, ratio, m, dm2, phase, scale;
    double originX = 0, originY = 0;
};

// The curve angle of dot i as the program stores it.
double storedAngle(float step, std::int32_t i) { return double(static_cast<float>(double(step) * double(i))); }

} // namespace

bool curveIsTraceable(const RecordedCurve& curve)
{
    if (curve.rolling == 0 || curve.unitsPerPixel <= 0 || !std::isfinite(curve.step) || curve.step == 0
        || !std::isfinite(curve.phase) || curve.lastStep <= curve.firstStep)
        return false;
    // Every dot drawn: none was left out as not finite.
    if (std::int64_t(curve.dotsEnd) - std::int64_t(curve.dotsBegin)
        != std::int64_t(curve.lastStep) - std::int64_t(curve.firstStep) + 1)
        return false;
    const double k = double(curve.fixed) - double(curve.rolling);
    if (std::fabs(k) > double(std::numeric_limits<std::int32_t>::max()))
        return false;
    const double d = std::fabs(double(curve.penHole));
    const double ratio = double(curve.fixed) / double(curve.rolling);
    // R = r leaves only the pen's hole turning with the fixed angle: with k = 0 the pen stands still.
    if (k == 0 && (d == 0 || ratio == 1))
        return false;
    const double step = std::fabs(double(curve.step));
    if (step > maxTurnPerDot || std::fabs(ratio - 1) * step > maxTurnPerDot)
        return false;
    // The stores of u, x and y move a dot off the curve; a quarter pixel is as far as it may go.
    const double lastT = std::max(std::fabs(storedAngle(curve.step, curve.firstStep)),
                                  std::fabs(storedAngle(curve.step, curve.lastStep)));
    const double largestU = std::fabs(ratio) * lastT + std::fabs(curve.phase);
    const double drift = d * singleRounding(largestU) + singleRounding(std::fabs(k) + d + 400);
    return std::isfinite(largestU) && drift <= 0.25 * curve.unitsPerPixel;
}

std::optional<TracedCurve> traceCurveRun(const RecordedCurve& curve, const PlotFraming& framing, double toleranceMm)
{
    if (!curveIsTraceable(curve) || !(framing.mmPerLogical > 0) || !std::isfinite(framing.mmPerLogical))
        return std::nullopt;
    const double tolerance = std::isfinite(toleranceMm) ? std::max(toleranceMm, 1e-6) : 0.02;
    const SheetCurve sheet(curve, framing);

    double from = storedAngle(curve.step, curve.firstStep);
    double to = storedAngle(curve.step, curve.lastStep);
    if (from > to)
        std::swap(from, to);
    // The curve repeats after t = 2 pi r / gcd(R, r): a run covering that much is one closed loop.
    const double rolling = std::fabs(double(curve.rolling));
    const double common = double(std::gcd(std::int64_t(curve.fixed), std::int64_t(curve.rolling)));
    const double period = 2 * pi * rolling / std::fabs(common);
    // The dots' angles are single precision: a run a rounding short of a period still closes.
    const bool closed = to - from >= period - 4 * singleRounding(std::max(std::fabs(from), std::fabs(to)));
    if (closed)
        to = from + period;

    // Too many nodes for any sheet: even spacing at the largest bend needs this many.
    const double evenSteps = (to - from) * std::sqrt(sheet.accelerationBound(from, to) / (8 * tolerance));
    if (!(evenSteps < maxNodes))
        return std::nullopt;

    // Nodes stand off the curve on the outer side of the bend, by part of the tolerance: the
    // chords then cross the curve and stray to either side, each chord spanning a longer arc.
    const double standOff = offCurveShare * tolerance;
    const auto node = [&](double at, PlotPoint onCurve) {
        const PlotPoint normal = sheet.outward(at);
        return PlotPoint{onCurve.x + standOff * normal.x, onCurve.y + standOff * normal.y};
    };

    TracedCurve traced;
    traced.path.closed = closed;
    double t = from;
    PlotPoint onCurve = sheet.at(t);
    PlotPoint here = node(t, onCurve);
    traced.path.points.push_back(here);
    traced.angles.push_back(t);
    // No step turns either circle by more than a quarter, so that a first guess never skips a bend.
    const double largestStep = std::min(pi / 2, pi / 2 / std::max(std::fabs(sheet.m), 1e-9));
    struct Step
    {
        double end;
        PlotPoint onCurve, node;
        double error;
    };
    const auto tryStep = [&](double h) {
        Step step;
        step.end = std::min(to, std::max(t + std::min(h, largestStep), std::nextafter(t, to)));
        step.onCurve = sheet.at(step.end);
        step.node = node(step.end, step.onCurve);
        step.error = sheet.chordError(t, step.end, onCurve, here, step.onCurve, step.node);
        return step;
    };
    while (t < to) {
        Step step = tryStep(sheet.proposedStep(t, tolerance + standOff));
        // Shrink until the chord is proven close enough...
        for (int tries = 0; step.error > tolerance && tries < 200; ++tries)
            step = tryStep((step.end - t) * 0.7);
        // ... then grow while the bound allows.
        for (int tries = 0; step.end < to && tries < 8; ++tries) {
            const Step grown = tryStep((step.end - t) * (step.error < 0.9 * tolerance ? 1.25 : 1.06));
            if (grown.error > tolerance || grown.end <= step.end)
                break;
            step = grown;
        }
        t = step.end;
        onCurve = step.onCurve;
        here = step.node;
        traced.path.points.push_back(here);
        traced.angles.push_back(t);
    }
    if (closed && traced.path.points.size() > 1) {
        // The loop ends where it began; a closed path does not repeat its first point.
        traced.path.points.pop_back();
        traced.angles.pop_back();
    }
    return traced;
}
