/*
 * Reads one run's parameters from the control texts, traces the curve onto the controls' canvas in
 * the plotter's phase and colour, then records the run beside its dots. The dot count taken before
 * tracing and the count taken after it bracket the dots this run added.
 */
#include "draw/curves/CurvePlotter.h"

#include "draw/base/Numbers.h"
#include "draw/base/Twips.h"
#include "draw/curves/CurveControls.h"
#include "draw/curves/CurveSlide.h"
#include "draw/surface/Surface.h"

// Text that does not convert leaves an integer at 0. The divisor stays empty instead, which later
// makes curveStep return 0.
CurveParameters readCurveParameters(const CurveControls& controls)
{
    CurveParameters p;
    p.divisor = textToNumber(controls.divisorText());
    p.lastStep = textToInt32(controls.paramText(3)).value_or(0);
    p.penHole = textToInt32(controls.paramText(2)).value_or(0);
    p.rolling = textToInt32(controls.paramText(1)).value_or(0);
    p.fixed = textToInt32(controls.paramText(0)).value_or(0);
    return p;
}

CurveRun plotCurve(CurveControls& controls, const CurvePlotter& plotter)
{
    const CurveParameters parameters = readCurveParameters(controls);
    Surface& canvas = controls.curveCanvas();
    const Colour colour = plotter.colour;
    const int diameter = canvas.DrawWidth();
    // This is read before traceCurve so that it and the count read after it bound this run's dots.
    const std::uint32_t firstDot = canvas.recordedDots();
    traceCurve(parameters, plotter.phase, [&](float x, float y) { canvas.PSet(x, y, colour); });
    // The run's curve beside its dots, so that plots can draw the curve itself.
    const int unitsPerPixel = canvas.scaleMode() == ScaleMode::Twips ? TwipsPerPixel : 1;
    // The 2 is the first step index, as traceCurve starts at i = 2.
    canvas.markCurve(RecordedCurve{parameters.fixed, parameters.rolling, parameters.penHole, curveStep(parameters), 2,
                                   parameters.lastStep, plotter.phase, colour.toQRgb(), diameter, unitsPerPixel,
                                   firstDot, canvas.recordedDots()});
    // The diameter is the one read before tracing, not read again afterwards.
    return CurveRun{parameters, plotter, diameter};
}
