/*
 * Names a colour by scanning a fixed table of RGB triples for the entry at the smallest weighted
 * distance, and builds a layer label from a number and that name. colourName visits every entry
 * once, and its strict comparison keeps the earlier entry on a tie, so the table's order decides
 * between equally near names.
 */
#include "draw/plot/PlotColours.h"

#include <array>
#include <limits>

namespace {

struct NamedColour
{
    int red, green, blue;
    const char16_t* name;
};

// The plotters' colours come first: a colour matching two entries takes the first.
constexpr std::array namedColours{
    NamedColour{250, 250, 0, u"黄色"},
    NamedColour{0, 250, 0, u"绿色"},
    NamedColour{0, 0, 250, u"蓝色"},
    NamedColour{250, 30, 130, u"粉色"},
    NamedColour{0, 0, 0, u"黑色"},
    NamedColour{128, 0, 0, u"栗色"},
    NamedColour{0, 128, 0, u"深绿色"},
    NamedColour{128, 128, 0, u"橄榄色"},
    NamedColour{0, 0, 128, u"藏青色"},
    NamedColour{128, 0, 128, u"紫色"},
    NamedColour{0, 128, 128, u"蓝绿色"},
    NamedColour{192, 192, 192, u"银色"},
    NamedColour{128, 128, 128, u"灰色"},
    NamedColour{255, 0, 0, u"红色"},
    NamedColour{0, 255, 0, u"亮绿色"},
    NamedColour{255, 255, 0, u"黄色"},
    NamedColour{0, 0, 255, u"蓝色"},
    NamedColour{255, 0, 255, u"品红色"},
    NamedColour{0, 255, 255, u"青色"},
    NamedColour{255, 255, 255, u"白色"},
    NamedColour{255, 165, 0, u"橙色"},
    NamedColour{139, 69, 19, u"棕色"},
};

// Squared distance weighted by the mean red, closer to how far apart colours look than plain RGB.
long long colourDistance(const NamedColour& named, QRgb colour)
{
    const long long meanRed = (named.red + qRed(colour)) / 2;
    const long long dr = named.red - qRed(colour);
    const long long dg = named.green - qGreen(colour);
    const long long db = named.blue - qBlue(colour);
    // The shifts divide by 256 and drop the remainder; for black against (255,0,0): meanRed is
    // 127, dr is 255, and 639 * 65025 >> 8 gives 162308.
    return ((512 + meanRed) * dr * dr >> 8) + 4 * dg * dg + ((767 - meanRed) * db * db >> 8);
}

} // namespace

QString colourName(QRgb colour)
{
    const NamedColour* nearest = &namedColours.front();
    // Distances stay far below this start, so the first entry always replaces it; an exact match
    // such as (250,250,0) reaches 0 and no later entry can displace it.
    long long best = std::numeric_limits<long long>::max();
    for (const NamedColour& named : namedColours) {
        const long long distance = colourDistance(named, colour);
        if (distance < best) {
            best = distance;
            nearest = &named;
        }
    }
    return QString::fromUtf16(nearest->name);
}

QString plotLayerName(int number, QRgb colour) { return QString::number(number) + u' ' + colourName(colour); }
