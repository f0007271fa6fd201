#pragma once

#include <QRgb>

// The 255 indexed colours of drawing exchange files (index 7 is white, or black on a white
// ground): layers carry an index, not a colour of their own.

// The colour of an index from 1 to 255.
QRgb indexedColour(int index);
// The index whose colour is nearest (in RGB) to a colour.
int nearestColourIndex(QRgb colour);
