#pragma once

#include "draw/plot/PlotDrawing.h"

#include <QPointF>
#include <QSize>

struct DrawingRecord;

// Where a picture's logical pixels land on the sheet: millimetres = offset + logical * scale.
struct PlotFraming
{
    QSizeF sheetMm;
    double mmPerLogical = 1;
    QPointF offsetMm;
    // The picture's own device pixel in millimetres at the output (a quarter of it is the default
    // tolerance of frames given in pixels).
    double mmPerDevicePixel = 1;
    // A sheet of paper, not a frame given in pixels: tolerances are then in millimetres.
    bool paper = false;
};

// Device pixels per logical pixel at the output (1 when the framing names no device pixel).
double deviceScale(const PlotFraming& framing);

// Where a dot's centre lies from the device pixel its position rounds to, in device pixels: the
// middle of that pixel when the dot's width at the output is odd, its corner when even.
double dotCentreOffset(int diameter, const PlotFraming& framing);

// The largest distance a traced chord may stray from its curve: the settings' own, else 0.02 mm on
// paper, else a quarter of a device pixel.
double plotToleranceMm(const PlotFraming& framing, const PlotSettings& settings);

// The replay of a drawing record into pen paths: traced curves or dots, polygons as their closed
// outlines, lines as two-point paths; one layer per colour in the order the colours first appear,
// only the layers the settings keep. The paths are in drawing order; planning comes after.
PlotDrawing plotDrawingOf(const DrawingRecord& record, const PlotFraming& framing, const PlotSettings& settings);
