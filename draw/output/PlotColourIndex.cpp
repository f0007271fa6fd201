/*
 * Builds a 256-entry colour table once, on first use, and reads it both ways. indexedColour looks
 * up an index from 1 to 255; nearestColourIndex finds the index whose colour has the smallest
 * squared RGB distance to a given colour.
 */
#include "draw/output/PlotColourIndex.h"

#include <array>
#include <cmath>

namespace {

// Indices 10 to 249 go round the hues in 15-degree steps, ten to a hue: five brightnesses, each
// saturated (even) and half-saturated (odd). The first nine and the last six are set by hand.
std::array<QRgb, 256> makeTable()
{
    std::array<QRgb, 256> table{};
    const QRgb first[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0), qRgb(0, 255, 255),
                          qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(255, 255, 255), qRgb(128, 128, 128),
                          qRgb(192, 192, 192)};
    for (int i = 0; i < 10; ++i)
        table[std::size_t(i)] = first[i];
    const double brightness[] = {255, 165, 127, 76, 38};
    for (int index = 10; index < 250; ++index) {
        // Index 10 gives hue 0, value 255 and full saturation, so red 255, green (rising) 0 and
        // blue 0. Index 11 has the same hue at half saturation, giving (255, 127, 127) after
        // flooring.
        const double hue = (index / 10 - 1) * 15.0;
        const double value = brightness[(index % 10) / 2];
        const double saturation = index % 2 ? 0.5 : 1.0;
        // sector picks which of the six HSV sectors the hue lies in, and part says how far into
        // it.
        const double sector = hue / 60;
        const int whole = int(sector);
        const double part = sector - whole;
        const double low = value * (1 - saturation);
        const double falling = value * (1 - saturation * part);
        const double rising = value * (1 - saturation * (1 - part));
        double r = 0, g = 0, b = 0;
        switch (whole % 6) {
        case 0: r = value, g = rising, b = low; break;
        case 1: r = falling, g = value, b = low; break;
        case 2: r = low, g = value, b = rising; break;
        case 3: r = low, g = falling, b = value; break;
        case 4: r = rising, g = low, b = value; break;
        default: r = value, g = low, b = falling; break;
        }
        table[std::size_t(index)] = qRgb(int(std::floor(r)), int(std::floor(g)), int(std::floor(b)));
    }
    const int greys[] = {0x33, 0x50, 0x69, 0x82, 0xBE, 0xFF};
    for (int i = 0; i < 6; ++i)
        table[std::size_t(250 + i)] = qRgb(greys[i], greys[i], greys[i]);
    return table;
}

const std::array<QRgb, 256>& table()
{
    // A function-local static: it is built on the first call, and C++ makes that initialisation
    // thread-safe.
    static const std::array<QRgb, 256> colours = makeTable();
    return colours;
}

} // namespace

// Indices outside 1 to 255, entry 0 included, give black.
QRgb indexedColour(int index) { return index >= 1 && index <= 255 ? table()[std::size_t(index)] : qRgb(0, 0, 0); }

int nearestColourIndex(QRgb colour)
{
    // Only a strictly smaller distance replaces the best, so ties keep the lowest index. The first
    // candidate always replaces the starting 7.
    int best = 7;
    long bestDistance = -1;
    for (int index = 1; index <= 255; ++index) {
        const QRgb candidate = table()[std::size_t(index)];
        const long dr = qRed(candidate) - qRed(colour);
        const long dg = qGreen(candidate) - qGreen(colour);
        const long db = qBlue(candidate) - qBlue(colour);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}
