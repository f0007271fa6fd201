#pragma once

#include "draw/plot/PlotDrawing.h"
#include "draw/plot/PlotReplay.h"

#include <optional>
#include <vector>

struct RecordedCurve;

// The continuous curve of one curve run on the sheet, and the curve angle t of each of its nodes
// (a node lies within the tolerance of the curve's point at its angle).
struct TracedCurve
{
    PlotPath path;
    std::vector<double> angles;
};

// Whether a run is drawn as its curve. Runs that stay dots: degenerate ones (no wheel, no step, a
// single dot, dots missing because they were not finite, single-precision values too coarse for
// the dots to lie on the curve) and runs whose dots jump further round either circle than
// maxTurnPerDot: such dots are a pattern of their own, not a curve drawn with gaps.
bool curveIsTraceable(const RecordedCurve& curve);
inline constexpr double maxTurnPerDot = 3.14159265358979323846 / 4;

// The run's curve over the angles of its first and last dot (one closed period when it covers a
// whole one), through the dots' centres as the output's pixels place them, with no chord further
// than toleranceMm from the curve; none for a run that stays dots. The nodes are spaced by the
// curve's local bend and stand a little off it on the outer side; each chord is checked against a
// proven bound (from the range of the curve's second derivative across the chord) on how far the
// curve strays from it.
std::optional<TracedCurve> traceCurveRun(const RecordedCurve& curve, const PlotFraming& framing, double toleranceMm);
