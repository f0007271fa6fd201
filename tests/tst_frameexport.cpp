// Patterns at a chosen size and medium: the frame drawn strip by strip gives the pixels of the
// picture drawn whole, the PNG writer's rows, palette and chunks (pHYs, texts), PDF pages and SVG
// sizes, a picture wider than a painter can draw, and exports that stop (cancel, full disk)
// leaving nothing behind.
#include "FileSizeLimit.h"

#include "draw/output/ExportFrame.h"
#include "draw/output/ExportNames.h"
#include "draw/pattern/PatternFileReader.h"
#include "draw/output/PngRowWriter.h"
#include "draw/output/OutputJob.h"
#include "draw/output/FrameRenderer.h"
#include "draw/pattern/PatternCode.h"
#include "draw/pattern/SlideReplay.h"
#include "draw/surface/RasterPainter.h"
#include "draw/surface/Surface.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "SlideFixtures.h"

#include <cmath>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts from the shared curve slide and sets or clears its gradient, so the default argument
// gives the curve slide with no gradient even if the fixture had one.
SlideRecipe curveRecipe(std::optional<GradientRecipe> gradient = std::nullopt)
{
    SlideRecipe recipe = curveSlideRecipe();
    recipe.gradient = gradient;
    return recipe;
}

// The gradient used across these tests: two fixed colours, an angle in degrees and an 800 by 800
// size; exactRamp and jobOf build their expectations from this same recipe.
GradientRecipe canvasGradient(float angle = 30)
{
    return GradientRecipe{RGB(0x14, 0x18, 0x24), RGB(0xEC, 0xD0, 0x48), angle, QSize(800, 800)};
}

// A canvas whose background picture has no recipe (a picture of pixels): the frame keeps it as
// the canvas shows it.
std::shared_ptr<const PictureSource> pictureOnPixels()
{
    // Built once, on the first call, and shared afterwards, so every test that asks for "pixels"
    // draws the same snapshot. The canvas is 800 square with a 300 by 200 single-colour picture
    // and a 7-wide blue line across it.
    static const std::shared_ptr<const PictureSource> picture = [] {
        Surface canvas(QSize(800, 800));
        canvas.setBackColor(RGB(30, 60, 90));
        QImage pixels(300, 200, QImage::Format_RGB32);
        pixels.fill(QColor(250, 200, 10));
        canvas.setPicture(pixels);
        canvas.setDrawWidth(7);
        canvas.Line(10, 10, 700, 650, RGB(0, 0, 255));
        return canvas.snapshot();
    }();
    return picture;
}

// Unknown names, such as "plain" or "curves", fall through to the curve slide without a gradient;
// only "pixels", "gradient" and "geometric" choose other pictures.
std::shared_ptr<const PictureSource> pictureOf(const QString& which)
{
    if (which == QLatin1String("pixels"))
        return pictureOnPixels();
    if (which == QLatin1String("gradient"))
        return slidePicture(curveRecipe(canvasGradient()));
    if (which == QLatin1String("geometric"))
        return slidePicture(geometricSlideRecipe());
    return slidePicture(curveRecipe());
}

// The frame assembled from strips of an awkward height, as the writer asks for them.
QImage inStrips(const FrameRenderer& renderer, int rows)
{
    // Each pass points a view at row top of the same image and shortens only the last strip. For
    // example, 800 rows in strips of 37 give 21 full strips (777 rows) and a last strip of 23. The
    // view keeps the image's full width and row stride, so the renderer writes straight into the
    // whole picture.
    QImage image(renderer.frameSize(), QImage::Format_RGB32);
    for (int top = 0; top < image.height(); top += rows) {
        PixelBuffer view = PixelBuffer::of(image);
        view.bits = view.row(top);
        view.height = std::min(rows, image.height() - top);
        renderer.renderRows(view, top);
    }
    return image;
}

// A frame given directly in pixels; the dpi only matters for resolution fields and page sizes, and
// it defaults to the screen's.
ExportFrame pixelFrame(QSize size, double dpi = screenDpi)
{
    ExportFrame frame;
    frame.pixels = size;
    frame.dpi = dpi;
    return frame;
}

QImage rgb32(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

// The largest channel difference between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    // Compares red, green and blue but not alpha. Reads b at a's coordinates, so b must be at
    // least as large as a.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The mean channel difference.
double meanDifference(const QImage& a, const QImage& b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Sums the absolute differences of three channels per pixel, so the mean is taken over 3 ×
    // width × height values. For example, one channel off by 48 in a 64 by 64 block adds 48 /
    // 12288 ≈ 0.004.
    return total / (3.0 * a.width() * a.height());
}

// Rows [top, top + rows) of the frame as the renderer draws them.
QImage renderedRows(const FrameRenderer& renderer, int top, int rows)
{
    // Renders only rows top to top + rows - 1 of the frame, at full frame width, into a strip of
    // its own; callers crop columns afterwards.
    QImage strip(renderer.frameSize().width(), rows, QImage::Format_RGB32);
    renderer.renderRows(PixelBuffer::of(strip), top);
    return strip;
}

// A block of a 24-bit bottom-up BMP read by seeking to its rows, as a reader of the format does.
QImage bmpBlock(const QString& path, QRect block)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The 54-byte file and info header: bytes 10–13 give the pixel data offset, 18–21 the width,
    // 22–25 the height and 28–29 the bits per pixel. Anything other than a 24-bit "BM" file
    // returns a null image.
    const QByteArray header = file.read(54);
    if (header.size() != 54 || !header.startsWith("BM") || qFromLittleEndian<quint16>(header.constData() + 28) != 24)
        return {};
    const qint64 offset = qFromLittleEndian<quint32>(header.constData() + 10);
    const qint64 width = qFromLittleEndian<qint32>(header.constData() + 18);
    const qint64 height = qFromLittleEndian<qint32>(header.constData() + 22);
    // Each row is padded to a multiple of four bytes: a width of 301 gives 903 bytes, padded to
    // 904.
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;
    QImage image(block.size(), QImage::Format_RGB32);
    for (int y = 0; y < block.height(); ++y) {
        // Rows are stored bottom-up, so frame row r is at stored index height - 1 - r. Each pixel
        // is three bytes, so the block's left edge adds left × 3.
        if (!file.seek(offset + (height - 1 - (block.top() + y)) * rowBytes + block.left() * 3))
            return {};
        const QByteArray row = file.read(block.width() * 3);
        if (row.size() != block.width() * 3)
            return {};
        for (int x = 0; x < block.width(); ++x)
            image.setPixel(x, y, qRgb(quint8(row[3 * x + 2]), quint8(row[3 * x + 1]), quint8(row[3 * x])));
    }
    return image;
}

// The process's address space now, in bytes.
qint64 addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // The first field of statm is the total program size in pages; multiplied by the page size it
    // gives bytes. The function returns -1 when the file cannot be opened.
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The first chunk of a type in PNG bytes.
QByteArray pngChunk(const QByteArray& png, const char* type)
{
    // Skips the 8-byte PNG signature. Each chunk is a 4-byte big-endian length, a 4-byte type, the
    // data and a 4-byte CRC, so the next chunk starts 12 + length bytes later. CRCs are not
    // checked. The result is empty when no chunk of that type is found.
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (png.mid(at + 4, 4) == type)
            return png.mid(at + 8, length);
        at += 12 + qsizetype(length);
    }
    return {};
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file gives an empty array, which tests then compare against the
    // content they expect.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pattern's codes are fixed whatever picture is passed. The full code always encodes the curve
// slide with the canvas gradient, so tests check that the code travels into the file intact, not
// that it matches the picture drawn.
OutputJob jobOf(std::shared_ptr<const PictureSource> picture, ExportFrame frame, ExportFormat format, const QString& path)
{
    OutputJob job;
    job.pattern.picture = std::move(picture);
    job.pattern.code = QStringLiteral("QRV0.101");
    job.pattern.fullCode = PatternCode::encode(curveRecipe(canvasGradient()));
    job.frame = frame;
    job.format = format;
    job.path = path;
    return job;
}

// Stops the export at its first report.
class CancelAtFirstReport final : public OutputProgress
{
public:
    // Records the percentage and asks to stop in the same call, so the writer's next check of
    // cancelled() already sees true.
    void advanced(int percent) override
    {
        reports.append(percent);
        stop = true;
    }
    bool cancelled() const override { return stop; }
    QList<int> reports;
    bool stop = false;
};

// The exact colour of the frame's ramp at a pixel's centre, as the frame's sweep defines it.
QColor exactRamp(const GradientRecipe& gradient, QSize frame, double x, double y)
{
    // The angle converted to radians. uy is the negated sine because image y grows downward, so a
    // positive angle points up the picture.
    const double radians = double(gradient.angle) * 0.017453292519943278;
    const double ux = std::cos(radians), uy = -std::sin(radians);
    // Projects the frame's four corners onto the sweep direction; the smallest and largest
    // projections become the ramp's ends 0 and 1. For example, at angle 0 the projections are 0,
    // w, 0 and w, so a pixel's share is (x + 0.5) / w.
    const double corners[] = {0, frame.width() * ux, frame.height() * uy, frame.width() * ux + frame.height() * uy};
    const double low = *std::min_element(std::begin(corners), std::end(corners));
    const double high = *std::max_element(std::begin(corners), std::end(corners));
    // Projects the pixel's centre, not its corner, and clamps the result to [0, 1] in case
    // rounding puts a corner pixel just outside the range.
    const double share = std::clamp(((x + 0.5) * ux + (y + 0.5) * uy - low) / (high - low), 0.0, 1.0);
    const QColor from = QColor::fromRgb(gradient.colour1.toQRgb());
    const QColor to = QColor::fromRgb(gradient.colour2.toQRgb());
    // Interpolates each channel linearly in floating point between the two recipe colours.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

bool withinOneStep(QRgb pixel, const QColor& exact)
{
    // Compares each 8-bit channel with the exact value scaled to 0–255 and allows a difference of
    // at most 1.0 per channel.
    return std::fabs(qRed(pixel) - exact.redF() * 255) <= 1.0 && std::fabs(qGreen(pixel) - exact.greenF() * 255) <= 1.0
           && std::fabs(qBlue(pixel) - exact.blueF() * 255) <= 1.0;
}

} // namespace

// Groups the export tests; each slot with a _data partner runs once per row that the partner adds.
class FrameExportTest : public QObject
{
    Q_OBJECT

private slots:
    void sizesOfPaperAndUnits_data();
    void sizesOfPaperAndUnits();
    void placementFitsAndCentres();

    void stripsGiveThePictureDrawnWhole_data();
    void stripsGiveThePictureDrawnWhole();
    void wideFrameCentresThePatternOnItsBackground();
    void rowsStayInsideTheirView_data();
    void rowsStayInsideTheirView();
    void gradientCoversTheFrameWithinOneStep();
    void windowsWiderThanAPainterJoinSeamlessly();

    void pngRowsPaletteAndChunks_data();
    void pngRowsPaletteAndChunks();
    void colourMissingFromThePaletteRestartsInFullColour();
    void rendersAreByteIdentical();
    void fortyThousandPixelsWideIsWholeAndRightAtItsEdges();

    void pdfPageIsTheSheet_data();
    void pdfPageIsTheSheet();
    void svgSizeInMillimetresForPaper();
    void namesOfOtherFormatsAreWrittenInThem();
    void bigJpegAndBmpTakeLittleMemory_data();
    void bigJpegAndBmpTakeLittleMemory();
    void jpegAndBmpAreWhatQtsWriterMakes_data();
    void jpegAndBmpAreWhatQtsWriterMakes();
    void webpRefusesWhatItCannotHoldWhole_data();
    void webpRefusesWhatItCannotHoldWhole();

    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void fullDiskLeavesNothingAndKeepsTheOldFile();
    void refusedTargetsAndInvalidFrames();
};

void FrameExportTest::sizesOfPaperAndUnits_data()
{
    QTest::addColumn<ExportFrame>("frame");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("A4 portrait 300") << paperFrame(PaperSize::A4, false) << QSize(2480, 3508);
    QTest::newRow("A4 landscape 300") << paperFrame(PaperSize::A4, true) << QSize(3508, 2480);
    QTest::newRow("A3 portrait 300") << paperFrame(PaperSize::A3, false) << QSize(3508, 4961);
    QTest::newRow("A2 landscape 300") << paperFrame(PaperSize::A2, true) << QSize(7016, 4961);
    QTest::newRow("A4 at 72") << paperFrame(PaperSize::A4, false, 72) << QSize(595, 842);
    QTest::newRow("A2 at 3000: beyond the limit") << paperFrame(PaperSize::A2, false, 3000) << QSize(49606, 70157);
}

void FrameExportTest::sizesOfPaperAndUnits()
{
    QFETCH(ExportFrame, frame);
    QFETCH(QSize, pixels);
    // Rows above the largest side only check that the frame reports itself invalid; the unit
    // checks below run once for each remaining row.
    if (pixels.height() > maxExportSide) {
        QVERIFY(!frame.valid());
        return;
    }
    // A4 at 300 dpi: 210 mm / 25.4 × 300 ≈ 2480.3 rounds to 2480, and 297 mm gives ≈ 3507.9, which
    // rounds to 3508.
    QCOMPARE(frame.pixels, pixels);
    QVERIFY(frame.valid());

    QCOMPARE(lengthInPixels(10, LengthUnit::Inches, 300), 3000);
    QCOMPARE(lengthInPixels(2.54, LengthUnit::Centimetres, 96), 96);
    QCOMPARE(lengthInPixels(25.4, LengthUnit::Millimetres, 600), 600);
    // Pixel lengths are accepted up to 65535 and refused from 65536. A length that rounds to zero
    // (0.4), a NaN, and a zero dpi give no value.
    QCOMPARE(lengthInPixels(65535, LengthUnit::Pixels, 96), 65535);
    QCOMPARE(lengthInPixels(65536, LengthUnit::Pixels, 96), std::nullopt);
    QCOMPARE(lengthInPixels(0.4, LengthUnit::Pixels, 96), std::nullopt);
    QCOMPARE(lengthInPixels(std::nan(""), LengthUnit::Millimetres, 96), std::nullopt);
    QCOMPARE(lengthInPixels(10, LengthUnit::Millimetres, 0), std::nullopt);
    // The metre conversion rounds to the nearest integer: 300 / 0.0254 ≈ 11811.02 gives 11811, 96
    // gives 3779.5 → 3780, and 72 gives 2834.6 → 2835.
    QCOMPARE(pixelsPerMetre(300), 11811u);
    QCOMPARE(pixelsPerMetre(96), 3780u);
    QCOMPARE(pixelsPerMetre(72), 2835u);
}

void FrameExportTest::placementFitsAndCentres()
{
    // The scale is the smaller ratio of the two sides: min(1920/800, 1080/800) = 1.35. That gives
    // a 1080 square, centred with (1920 - 1080) / 2 = 420 columns on each side.
    const PatternPlacement wide = placePattern(QSize(800, 800), QSize(1920, 1080));
    QCOMPARE(wide.scale, 1.35);
    QCOMPARE(wide.patternPixels, QSize(1080, 1080));
    QCOMPARE(wide.offset, QPoint(420, 0));
    // A tall sheet fits by width: 2480 wide, with (3508 - 2480) / 2 = 514 rows above and below.
    const PatternPlacement tall = placePattern(QSize(609, 609), QSize(2480, 3508));
    QCOMPARE(tall.patternPixels, QSize(2480, 2480));
    QCOMPARE(tall.offset, QPoint(0, 514));
    const PatternPlacement own = placePattern(QSize(800, 800), QSize(800, 800));
    QCOMPARE(own.scale, 1.0);
    QCOMPARE(own.offset, QPoint(0, 0));
}

void FrameExportTest::stripsGiveThePictureDrawnWhole_data()
{
    QTest::addColumn<QString>("slide");
    QTest::addColumn<double>("scale");
    // Nine rows: each of three slides at whole and fractional scales. The 2.5 scale checks that a
    // non-integer scale still gives identical pixels.
    for (const char* slide : {"plain", "gradient", "geometric"}) {
        for (double scale : {1.0, 2.0, 2.5}) {
            QTest::addRow("%s at %g", slide, scale) << QString::fromLatin1(slide) << scale;
        }
    }
}

// A square frame scale times the pattern's size is the picture rendered at that scale, whatever
// the strips: the region drawing clips and shifts exactly.
void FrameExportTest::stripsGiveThePictureDrawnWhole()
{
    QFETCH(QString, slide);
    QFETCH(double, scale);
    const auto picture = pictureOf(slide);
    // A frame exactly the picture's scaled size, so the pattern fills it and nothing is centred.
    const QSize frame = deviceSizeOf(picture->size(), scale);
    const FrameRenderer renderer(picture, frame);
    QCOMPARE(renderer.placement().offset, QPoint(0, 0));
    const QImage whole = rgb32(picture->render(scale));
    // A strip height of 37 leaves a short last strip, and a height of 1 draws every row
    // separately. Both must match the whole render exactly, not just closely.
    QCOMPARE(inStrips(renderer, 37), whole);
    QCOMPARE(inStrips(renderer, 1), whole);
}

void FrameExportTest::wideFrameCentresThePatternOnItsBackground()
{
    const auto picture = pictureOf(QStringLiteral("plain"));
    // An 800-square pattern in a 2000 by 800 frame sits at scale 1 with 600 background columns on
    // each side, from column 600 to column 1399.
    const FrameRenderer renderer(picture, QSize(2000, 800));
    const QImage frame = inStrips(renderer, 64);
    QCOMPARE(frame.copy(600, 0, 800, 800), rgb32(picture->render(1.0)));
    // RGB32 pixels read back with full alpha, so the recipe colour gets the alpha byte set before
    // it is compared.
    const QRgb background = curveRecipe().backColour.toQRgb() | 0xFF000000u;
    for (int y = 0; y < 800; y += 7) {
        // Columns 0 and 599 are the first and last columns left of the pattern; 1400 and 1999 are
        // the first and last on its right. Every seventh row is sampled.
        QCOMPARE(frame.pixel(0, y), background);
        QCOMPARE(frame.pixel(599, y), background);
        QCOMPARE(frame.pixel(1400, y), background);
        QCOMPARE(frame.pixel(1999, y), background);
    }
}

void FrameExportTest::rowsStayInsideTheirView_data()
{
    QTest::addColumn<QString>("slide");
    for (const char* slide : {"plain", "gradient", "geometric", "pixels"})
        QTest::newRow(slide) << QString::fromLatin1(slide);
}

// A strip is a window of a larger image: drawing it never touches a pixel beside or below it.
void FrameExportTest::rowsStayInsideTheirView()
{
    QFETCH(QString, slide);
    const auto picture = pictureOf(slide);
    const QSize frame(1500, 1000);
    const FrameRenderer renderer(picture, frame);
    const QRgb guard = qRgb(1, 2, 3);
    // Three frame widths and 50 rows, all filled with the guard colour. The 30-row view sits at
    // row 10 and column frame.width(), so there is untouched image on every side of it.
    QImage around(frame.width() * 3, 50, QImage::Format_RGB32);
    // Tops at the first rows, the middle, and 950, where the 30 rows end at 979, just inside the
    // 1000-row frame.
    for (int top : {0, 480, 950}) {
        around.fill(guard);
        PixelBuffer view = PixelBuffer::of(around);
        // The view's bits start inside the larger image, but the row stride stays that of the
        // whole image. Writing past the view's width or height would land on guard pixels.
        view.bits = view.row(10) + frame.width();
        view.width = frame.width();
        view.height = 30;
        renderer.renderRows(view, top);
        QImage expected(frame.width(), 30, QImage::Format_RGB32);
        // The same rows drawn into their own buffer are the reference, so the check concerns
        // position, not the pattern's content.
        renderer.renderRows(PixelBuffer::of(expected), top);
        QCOMPARE(around.copy(frame.width(), 10, frame.width(), 30), expected);
        for (int y = 0; y < around.height(); ++y) {
            for (int x = 0; x < around.width(); ++x) {
                const bool inside = y >= 10 && y < 40 && x >= frame.width() && x < 2 * frame.width();
                if (!inside && around.pixel(x, y) != (guard | 0xFF000000u))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 outside the strip changed").arg(x).arg(y)));
            }
        }
    }
}

// The gradient is swept over the whole frame, not only under the pattern: far from the pattern
// every pixel is within one step of the exact ramp.
void FrameExportTest::gradientCoversTheFrameWithinOneStep()
{
    const auto picture = pictureOf(QStringLiteral("gradient"));
    // A 900-square pattern in a 3000-wide frame starts at column 1050. Columns 0, 1, 500 and 1049
    // lie left of it, and 1951, 2500 and 2999 lie right of it.
    const QSize size(3000, 900);
    const FrameRenderer renderer(picture, size);
    QVERIFY(renderer.hasGradient());
    const QImage frame = inStrips(renderer, 50);
    int checked = 0;
    for (int y = 0; y < size.height(); y += 13) {
        for (int x : {0, 1, 500, 1049, 1951, 2500, 2999}) {
            QVERIFY2(withinOneStep(frame.pixel(x, y), exactRamp(canvasGradient(), size, x, y)),
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            ++checked;
        }
    }
    // Rows 0, 13, …, 897 are 70 rows at 7 columns each, which is 490 checks.
    QVERIFY(checked > 400);
}

// A pattern wider than a painter's window is drawn in several windows side by side; each window's
// pixels are those of one window as wide as the pattern.
void FrameExportTest::windowsWiderThanAPainterJoinSeamlessly()
{
    const auto picture = pictureOf(QStringLiteral("geometric"));
    // Both sides are halved to fit: the scale is the same for width and height, so the pattern is
    // 20000 square with an x offset of 10000.
    const QSize size(40000, 20000); // the pattern is 20000 wide: two windows
    const FrameRenderer renderer(picture, size);
    const PatternPlacement placement = renderer.placement();
    QCOMPARE(placement.patternPixels.width(), 20000);
    // Top 19990 takes the last ten rows of the 20000-row frame.
    for (int top : {0, 9000, 19990}) {
        QImage strip(size.width(), 10, QImage::Format_RGB32);
        renderer.renderRows(PixelBuffer::of(strip), top);
        QImage expected(placement.patternPixels.width(), 10, QImage::Format_RGB32);
        // The reference renders the pattern's rows in one region as wide as the pattern, starting
        // at the frame row converted into pattern coordinates.
        picture->renderRegion(PixelBuffer::of(expected), placement.scale, QPoint(0, top - placement.offset.y()),
                              PictureLayers::Whole);
        QCOMPARE(strip.copy(placement.offset.x(), 0, expected.width(), 10), expected);
    }
}

void FrameExportTest::pngRowsPaletteAndChunks_data()
{
    QTest::addColumn<QString>("slide");
    QTest::addColumn<int>("colourType");
    // Colour type 3 is an indexed palette and 2 is truecolour RGB, as PNG defines them. The
    // gradient slide has too many colours for a palette.
    QTest::newRow("plain: a palette") << "plain" << 3;
    QTest::newRow("geometric: a palette") << "geometric" << 3;
    QTest::newRow("gradient: full colour") << "gradient" << 2;
}

void FrameExportTest::pngRowsPaletteAndChunks()
{
    QFETCH(QString, slide);
    QFETCH(int, colourType);
    const auto picture = pictureOf(slide);
    ExportFrame frame = paperFrame(PaperSize::A4, true, 100);
    OutputJob job = jobOf(picture, frame, ExportFormat::Png, QString());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const OutputResult result = writeOutput(job, buffer);
    QVERIFY(result.ok());
    const QByteArray png = buffer.data();

    const QByteArray header = pngChunk(png, "IHDR");
    QCOMPARE(qFromBigEndian<quint32>(header.constData()), quint32(frame.pixels.width()));
    QCOMPARE(qFromBigEndian<quint32>(header.constData() + 4), quint32(frame.pixels.height()));
    // In IHDR, width and height take bytes 0–7, bit depth is byte 8 and colour type is byte 9.
    QCOMPARE(int(header.at(9)), colourType);
    const QByteArray phys = pngChunk(png, "pHYs");
    QCOMPARE(phys.size(), 9);
    // 100 dpi / 0.0254 ≈ 3937.008, which rounds to 3937 pixels per metre. pHYs holds x, y and a
    // unit byte.
    QCOMPARE(qFromBigEndian<quint32>(phys.constData()), 3937u); // 100 dpi
    QCOMPARE(qFromBigEndian<quint32>(phys.constData() + 4), 3937u);
    QCOMPARE(int(phys.at(8)), 1); // per metre
    // The file must end with these exact trailing bytes, so nothing follows the last chunk.
    QVERIFY(png.endsWith(QByteArray::fromHex("0000000049454e44ae426082")));

    // The full pattern code must be readable straight from the PNG bytes, while the short code
    // appears as the Title text.
    const PatternFileCode code = readPatternCodeFromBytes(png);
    QCOMPARE(code.problem, PatternFileProblem::None);
    QCOMPARE(code.code, job.pattern.fullCode);
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "png"));
    QCOMPARE(decoded.text(QStringLiteral("Title")), job.pattern.code);
    QCOMPARE(decoded.text(QStringLiteral("Software")), QStringLiteral("澄岚数学图案自动设计器"));
    // The decoded PNG, palette or not, must equal the frame drawn whole at the same size, pixel
    // for pixel.
    QCOMPARE(rgb32(decoded), FrameRenderer(picture, frame.pixels).render());
}

namespace {

// Few colours at its own size, a new one when drawn larger: the writer's palette must give way.
class SurprisingPicture final : public PictureSource
{
public:
    // A 100 by 100 picture: at scale 1 it is a single colour; at any other scale it gains one red
    // pixel in the middle of the bottom row.
    QSize size() const override { return QSize(100, 100); }
    QImage render(qreal scale) const override
    {
        QImage image(deviceSizeOf(size(), scale), QImage::Format_RGB32);
        image.fill(QColor(10, 20, 30));
        if (scale != 1.0)
            image.setPixel(image.width() / 2, image.height() - 1, qRgb(250, 0, 0));
        return image;
    }
    void paintVector(QPainter&) const override {}
    // The background matches the fill colour, so the canvas colours give one expected colour.
    SurfaceBackground canvasBackground() const override { return SurfaceBackground{qRgb(10, 20, 30), {}, {}}; }
};

} // namespace

void FrameExportTest::colourMissingFromThePaletteRestartsInFullColour()
{
    const auto picture = std::make_shared<SurprisingPicture>();
    // A 300 square frame draws the picture at scale 3, but the expected colours still number one,
    // which lets the writer start with a palette.
    QCOMPARE(FrameRenderer(picture, QSize(300, 300)).expectedColours().size(), std::size_t(1));
    OutputJob job = jobOf(picture, pixelFrame(QSize(300, 300)), ExportFormat::Png, QString());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeOutput(job, buffer).ok());
    // The red pixel is not in the palette, so the finished file is truecolour.
    QCOMPARE(int(pngChunk(buffer.data(), "IHDR").at(9)), 2);
    QImage decoded;
    QVERIFY(decoded.loadFromData(buffer.data(), "png"));
    // 300 / 2 = 150 and 300 - 1 = 299 locate the red pixel that render() puts at the bottom
    // centre.
    QCOMPARE(decoded.pixel(150, 299), qRgb(250, 0, 0));
    QCOMPARE(decoded.pixel(0, 0), qRgb(10, 20, 30));
    // Only one picture in the bytes: the first try left nothing after the second's end.
    QCOMPARE(buffer.data().count("IEND"), 1);
}

void FrameExportTest::rendersAreByteIdentical()
{
    const auto picture = pictureOf(QStringLiteral("gradient"));
    QByteArray first, second;
    // Two separate buffers from two separate writes of the same job; they must be equal in size
    // and in every byte.
    for (QByteArray* bytes : {&first, &second}) {
        QBuffer buffer(bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(writeOutput(jobOf(picture, pixelFrame(QSize(1920, 1080)), ExportFormat::Png, QString()), buffer).ok());
    }
    QCOMPARE(first.size(), second.size());
    QVERIFY(first == second);
}

void FrameExportTest::fortyThousandPixelsWideIsWholeAndRightAtItsEdges()
{
#if defined(__SANITIZE_ADDRESS__)
    // Skipped under AddressSanitizer.
    QSKIP("a 40,000-pixel export runs in the normal build only");
#endif
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.png"));
    const auto picture = pictureOf(QStringLiteral("gradient"));
    const QSize size(40000, 1200);
    const OutputResult result = runOutputJob(jobOf(picture, pixelFrame(size, 300), ExportFormat::Png, path));
    QVERIFY(result.ok());

    QImageReader reader(path);
    // The limit is static, so it applies to this reader even though it is set after construction.
    // It must be set before read(). A value of 0 lifts Qt's allocation cap, which a 40000 by 1200
    // image would exceed.
    QImageReader::setAllocationLimit(0);
    QCOMPARE(reader.size(), size);
    const QImage decoded = rgb32(reader.read());
    QVERIFY2(!decoded.isNull(), qPrintable(reader.errorString()));
    // Every pixel of the four edges within one step of the exact ramp: nothing cut off at 32767.
    for (int x = 0; x < size.width(); ++x) {
        for (int y : {0, size.height() - 1}) {
            if (!withinOneStep(decoded.pixel(x, y), exactRamp(canvasGradient(), size, x, y)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    for (int y = 0; y < size.height(); ++y) {
        // Columns 32767 and 32768 sit on either side of the largest value a signed 16-bit
        // coordinate holds.
        for (int x : {0, 32767, 32768, size.width() - 1}) {
            if (!withinOneStep(decoded.pixel(x, y), exactRamp(canvasGradient(), size, x, y)))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    // The pattern in the middle, drawn as the frame draws it.
    const FrameRenderer renderer(picture, size);
    const QRect pattern(renderer.placement().offset, renderer.placement().patternPixels);
    // A 1200-row frame gives a 1200 square pattern, centred at (40000 - 1200) / 2 = 19400.
    QCOMPARE(pattern, QRect(19400, 0, 1200, 1200));
    QCOMPARE(decoded.copy(pattern), renderer.render().copy(pattern));
}

void FrameExportTest::pdfPageIsTheSheet_data()
{
    QTest::addColumn<ExportFrame>("frame");
    QTest::addColumn<QSizeF>("points");
    // Page sizes in points are inches × 72: A4's 210 mm becomes 595.28. A pixel frame converts
    // through its dpi: 1920 px at 96 dpi is 20 inches, or 1440 points, and 3000 px at 300 dpi is
    // 720 points.
    QTest::newRow("A4 portrait") << paperFrame(PaperSize::A4, false) << QSizeF(595.28, 841.89);
    QTest::newRow("A3 landscape") << paperFrame(PaperSize::A3, true) << QSizeF(1190.55, 841.89);
    QTest::newRow("A2 at 150 dpi") << paperFrame(PaperSize::A2, false, 150) << QSizeF(1190.55, 1683.78);
    QTest::newRow("1920 x 1080 at 96 dpi") << pixelFrame(QSize(1920, 1080), 96) << QSizeF(1440, 810);
    QTest::newRow("3000 x 1000 at 300 dpi") << pixelFrame(QSize(3000, 1000), 300) << QSizeF(720, 240);
}

void FrameExportTest::pdfPageIsTheSheet()
{
    QFETCH(ExportFrame, frame);
    QFETCH(QSizeF, points);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pattern.pdf"));
    const OutputJob job = jobOf(pictureOf(QStringLiteral("gradient")), frame, ExportFormat::Pdf, path);
    const OutputResult result = runOutputJob(job);
    QVERIFY(result.ok());
    const QByteArray pdf = readAll(path);
    QVERIFY(pdf.startsWith("%PDF-"));
    static const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])"));
    // Latin-1 maps every byte to one character, so binary streams in the PDF do not stop the
    // search. The pattern expects the box to start at 0 0 and reads only the first MediaBox.
    const QRegularExpressionMatch match = mediaBox.match(QString::fromLatin1(pdf));
    QVERIFY2(match.hasMatch(), "no page size");
    // The tolerance of 0.02 points allows for the two decimals the expected sizes are written
    // with.
    QVERIFY2(std::fabs(match.captured(1).toDouble() - points.width()) < 0.02, qPrintable(match.captured(0)));
    QVERIFY2(std::fabs(match.captured(2).toDouble() - points.height()) < 0.02, qPrintable(match.captured(0)));
    // The code in the metadata, and the pattern as vectors (no picture of pixels).
    QVERIFY(pdf.contains(job.pattern.fullCode.toLatin1()));
    // An image object in the PDF would mean the pattern was written as pixels rather than vectors.
    QVERIFY(!pdf.contains("/Subtype /Image"));
}

void FrameExportTest::svgSizeInMillimetresForPaper()
{
    QTemporaryDir folder;
    const auto picture = pictureOf(QStringLiteral("plain"));
    const QString paperPath = folder.filePath(QStringLiteral("paper.svg"));
    const OutputJob paper = jobOf(picture, paperFrame(PaperSize::A4, false), ExportFormat::Svg, paperPath);
    QVERIFY(runOutputJob(paper).ok());
    const QByteArray sheet = readAll(paperPath);
    // Paper frames give the SVG's width and height in millimetres with two decimals, while the
    // viewBox stays in the frame's pixels at 300 dpi.
    QVERIFY2(sheet.contains(R"(<svg width="210.00mm" height="297.00mm")"), sheet.left(300).constData());
    QVERIFY(sheet.contains(R"(viewBox="0 0 2480 3508")"));
    QCOMPARE(readPatternCodeFromBytes(sheet).code, paper.pattern.fullCode);

    const QString screenPath = folder.filePath(QStringLiteral("screen.svg"));
    QVERIFY(runOutputJob(jobOf(picture, pixelFrame(QSize(1920, 1080)), ExportFormat::Svg, screenPath)).ok());
    const QByteArray screen = readAll(screenPath);
    // Pixel frames give a width and height without units.
    QVERIFY2(screen.contains(R"(<svg width="1920" height="1080")"), screen.left(300).constData());
    // An ordinary renderer sees the whole frame: background at the corners, pattern centred.
    QImage drawn = QImage(readAll(screenPath).isEmpty() ? QSize() : QSize(192, 108), QImage::Format_RGB32);
    QImageReader reader(screenPath);
    // The reader renders the SVG at a tenth of its size, which is enough to sample the corners.
    reader.setScaledSize(QSize(192, 108));
    drawn = rgb32(reader.read());
    QCOMPARE(drawn.size(), QSize(192, 108));
    QCOMPARE(drawn.pixel(0, 0), curveRecipe().backColour.toQRgb() | 0xFF000000u);
    QCOMPARE(drawn.pixel(191, 107), curveRecipe().backColour.toQRgb() | 0xFF000000u);
}

void FrameExportTest::bigJpegAndBmpTakeLittleMemory_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tolerance"); // largest channel difference at the sampled spots
    // JPEG is lossy, so a largest difference of 48 is allowed at each sampled spot. BMP must match
    // exactly.
    QTest::newRow("jpeg") << ExportFormat::Jpeg << "big.jpg" << 48;
    QTest::newRow("bmp") << ExportFormat::Bmp << "big.bmp" << 0;
}

// A picture whose whole image would take 1.5 GB is written by a process allowed 600 MB more
// address space than it started with: the writer holds strips, never the picture.
void FrameExportTest::bigJpegAndBmpTakeLittleMemory()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address-space limit is for the normal build: the sanitizer reserves terabytes");
#endif
    QFETCH(ExportFormat, format);
    QFETCH(QString, name);
    QFETCH(int, tolerance);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    const QSize size(24000, 16000);
    const auto picture = pictureOf(QStringLiteral("gradient"));
    const OutputJob job = jobOf(picture, pixelFrame(size, 300), format, path);
    // 600 MiB is 629,145,600 bytes. The whole 24000 by 16000 image at four bytes per pixel is
    // 1,536,000,000 bytes, more than twice the headroom, which the next line checks.
    const qint64 headroom = qint64(600) << 20;
    QVERIFY(qint64(size.width()) * size.height() * 4 > 2 * headroom);
    const qint64 start = addressSpace();
    QVERIFY(start > 0);

    // The limit is set in a forked child so the test process keeps its own address space.
    const pid_t child = fork();
    if (child == 0) {
        // The child's limit is the address space measured before the fork plus the headroom.
        const rlimit limit{rlim_t(start + headroom), rlim_t(start + headroom)};
        setrlimit(RLIMIT_AS, &limit);
        // The error code becomes the exit status, of which only the low eight bits reach the
        // parent. _exit skips the atexit handlers and stdio flushing inherited from the parent.
        _exit(int(runOutputJob(job).error));
    }
    QVERIFY(child > 0);
    int status = 0;
    bool ended = false; // the macro asks more than once; a child is reaped only once
    const auto childEnded = [&] { return ended = ended || waitpid(child, &status, WNOHANG) == child; };
    // Waits up to 240,000 ms, four minutes, for the child.
    QTRY_VERIFY2_WITH_TIMEOUT(childEnded(), "the export in the limited process to end", 240000);
    // A child killed by a signal, for example after failing to allocate, fails here rather than at
    // the error check.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(OutputError(WEXITSTATUS(status)), OutputError::None);

    if (format == ExportFormat::Bmp) {
        // Qt's reader refuses a BMP this large: its header read as the format lays it out.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray header = file.read(54);
        QCOMPARE(header.size(), 54);
        QCOMPARE(QSize(qFromLittleEndian<qint32>(header.constData() + 18), qFromLittleEndian<qint32>(header.constData() + 22)),
                 size);
        // 24000 × 3 = 72000 bytes per row is already a multiple of four, so the file has no
        // padding: 54 header bytes plus 72000 × 16000. The header's own size field at bytes 2–5
        // must agree.
        QCOMPARE(QFileInfo(path).size(), 54 + qint64(size.width()) * 3 * size.height());
        QCOMPARE(qFromLittleEndian<quint32>(header.constData() + 2), quint32(QFileInfo(path).size()));
    } else {
        QCOMPARE(QImageReader(path).size(), size);
    }
    // Spots across the frame: corners, the pattern's middle, the last rows.
    const FrameRenderer renderer(picture, size);
    const QPoint middle = renderer.placement().offset + QPoint(renderer.placement().patternPixels.width() / 2,
                                                               renderer.placement().patternPixels.height() / 2);
    // The sampled 64-pixel blocks are the four corners, the pattern's centre and one spot in
    // between. The last blocks end exactly at the frame's right and bottom edges.
    for (const QPoint spot : {QPoint(0, 0), QPoint(size.width() - 64, 0), middle, QPoint(9000, 11000),
                              QPoint(0, size.height() - 64), QPoint(size.width() - 64, size.height() - 64)}) {
        const QRect block(spot, QSize(64, 64));
        QImage written;
        if (format == ExportFormat::Bmp) {
            written = bmpBlock(path, block);
        } else {
            QImageReader clipped(path);
            QImageReader::setAllocationLimit(0);
            clipped.setClipRect(block);
            written = rgb32(clipped.read());
        }
        QVERIFY2(written.size() == block.size(), qPrintable(QStringLiteral("block at %1,%2").arg(spot.x()).arg(spot.y())));
        // Only the 64 rows of the block are rendered, then cropped to its columns, so the check
        // never builds the whole frame.
        const QImage expected = renderedRows(renderer, block.top(), block.height()).copy(QRect(block.left(), 0, 64, 64));
        QVERIFY2(largestDifference(written, expected) <= tolerance,
                 qPrintable(QStringLiteral("block at %1,%2: %3").arg(spot.x()).arg(spot.y()).arg(largestDifference(written, expected))));
        // The mean must be at most an eighth of the largest allowed difference: 6 for JPEG, 0 for
        // BMP.
        QVERIFY2(meanDifference(written, expected) <= tolerance / 8.0,
                 qPrintable(QStringLiteral("block at %1,%2: mean %3").arg(spot.x()).arg(spot.y()).arg(meanDifference(written, expected))));
    }
}

void FrameExportTest::jpegAndBmpAreWhatQtsWriterMakes_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("dpi");
    // Odd widths: BMP rows padded to four bytes; JPEG blocks cut at the edge.
    QTest::newRow("bmp, gradient, odd width") << ExportFormat::Bmp << "gradient" << QSize(301, 203) << 300.0;
    // A 1 by 1 frame checks the smallest possible picture for each format.
    QTest::newRow("bmp, curves, one pixel") << ExportFormat::Bmp << "curves" << QSize(1, 1) << 96.0;
    QTest::newRow("bmp, geometric, tall") << ExportFormat::Bmp << "geometric" << QSize(82, 1500) << 72.0;
    QTest::newRow("jpeg, gradient, odd width") << ExportFormat::Jpeg << "gradient" << QSize(301, 203) << 300.0;
    QTest::newRow("jpeg, pixels, wide") << ExportFormat::Jpeg << "pixels" << QSize(1500, 77) << 96.0;
    QTest::newRow("jpeg, curves, one pixel") << ExportFormat::Jpeg << "curves" << QSize(1, 1) << 150.0;
}

// Written a strip at a time, the files are those Qt's image writer made of the whole picture with
// the same texts and resolution: BMP byte for byte, JPEG within a step or two of its pixels.
void FrameExportTest::jpegAndBmpAreWhatQtsWriterMakes()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, picture);
    QFETCH(QSize, size);
    QFETCH(double, dpi);
    const OutputJob job = jobOf(pictureOf(picture), pixelFrame(size, dpi), format, QString());
    QByteArray streamed;
    QBuffer device(&streamed);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(writeOutput(job, device).ok());

    // The reference image gets the same resolution and the same four texts the writer adds, so
    // Qt's writer has the same input.
    QImage whole = FrameRenderer(job.pattern.picture, size).render();
    whole.setDotsPerMeterX(int(pixelsPerMetre(dpi)));
    whole.setDotsPerMeterY(int(pixelsPerMetre(dpi)));
    whole.setText(QStringLiteral("Title"), job.pattern.code);
    whole.setText(QStringLiteral("Description"), QStringLiteral("图案代码 %1，澄岚数学图案自动设计器 作品").arg(job.pattern.code));
    whole.setText(QStringLiteral("Software"), QStringLiteral("澄岚数学图案自动设计器"));
    whole.setText(QStringLiteral("PatternCode"), job.pattern.fullCode);
    QByteArray byQt;
    QBuffer qtDevice(&byQt);
    QVERIFY(qtDevice.open(QIODevice::WriteOnly));
    QVERIFY(QImageWriter(&qtDevice, format == ExportFormat::Bmp ? "bmp" : "jpeg").write(whole));

    if (format == ExportFormat::Bmp) {
        QCOMPARE(streamed.size(), byQt.size());
        // BMP must match Qt's file byte for byte, header included.
        QVERIFY(streamed == byQt);
        return;
    }
    const QImage ours = rgb32(QImage::fromData(streamed, "JPEG"));
    const QImage theirs = rgb32(QImage::fromData(byQt, "JPEG"));
    QCOMPARE(ours.size(), size);
    // JPEG encoders may round differently strip by strip, so the decoded pixels may differ by at
    // most 2 per channel.
    QVERIFY2(largestDifference(ours, theirs) <= 2, qPrintable(QString::number(largestDifference(ours, theirs))));
    // The same texts as comments and the same resolution.
    for (const char* text : {"PatternCode: ", "Title: QRV0.101", "Software: "})
        QVERIFY2(streamed.contains(text), text);
    QVERIFY(streamed.contains(job.pattern.fullCode.toLatin1()));
    QCOMPARE(QImage::fromData(streamed, "JPEG").dotsPerMeterX(), theirs.dotsPerMeterX());
}

void FrameExportTest::webpRefusesWhatItCannotHoldWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<OutputError>("error");
    // 16384 and 20000 exceed WebP's largest side. 16000 square fits the sides but is refused for
    // its pixel count, and 30000 square fails on both counts.
    QTest::newRow("past the format's side") << QSize(16384, 16) << OutputError::TooLargeForFormat;
    QTest::newRow("tall past the format's side") << QSize(16, 20000) << OutputError::TooLargeForFormat;
    QTest::newRow("within its sides but past 8K's pixels") << QSize(16000, 16000) << OutputError::TooLargeForFormat;
    QTest::newRow("30000 square") << QSize(30000, 30000) << OutputError::TooLargeForFormat;
}

// libwebp takes a picture whole: a size it cannot hold in modest memory, or its format cannot
// hold at all, is refused before anything is drawn.
void FrameExportTest::webpRefusesWhatItCannotHoldWhole()
{
    QFETCH(QSize, size);
    QFETCH(OutputError, error);
    QByteArray bytes;
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::WriteOnly));
    const OutputJob job = jobOf(pictureOf(QStringLiteral("gradient")), pixelFrame(size), ExportFormat::Webp, QString());
    QCOMPARE(writeOutput(job, device).error, error);
    // The refusal comes before anything is written, so the device stays empty.
    QCOMPARE(bytes.size(), 0);
}

void FrameExportTest::namesOfOtherFormatsAreWrittenInThem()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pattern.jpg"));
    OutputJob job = jobOf(pictureOf(QStringLiteral("gradient")), pixelFrame(QSize(640, 360)), ExportFormat::Png, path);
    // The format is taken from the file's suffix and replaces the PNG first set on the job.
    job.format = pictureTargetFor(path).format;
    QCOMPARE(job.format, ExportFormat::Jpeg);
    QVERIFY(runOutputJob(job).ok());
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(640, 360));
}

void FrameExportTest::cancelLeavesNothing_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("png") << ExportFormat::Png;
    QTest::newRow("jpeg") << ExportFormat::Jpeg;
    QTest::newRow("bmp") << ExportFormat::Bmp;
}

void FrameExportTest::cancelLeavesNothing()
{
    QFETCH(ExportFormat, format);
    QTemporaryDir folder;
    // The old file has the name the export would replace, so the test can see whether cancelling
    // touched it.
    const QString name = QStringLiteral("pattern.") + suffixOf(format);
    const QString path = folder.filePath(name);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("older file");
    old.close();
    CancelAtFirstReport progress;
    const OutputResult result =
        runOutputJob(jobOf(pictureOf(QStringLiteral("gradient")), pixelFrame(QSize(4000, 4000)), format, path), &progress);
    QCOMPARE(result.error, OutputError::Cancelled);
    QCOMPARE(progress.reports.size(), 1);
    // Stopping at the first report means the export ended before it finished, so that report is
    // below 100.
    QVERIFY(progress.reports.front() < 100);
    // Hidden files are listed too, so a leftover dot-file from the export would also fail the
    // check. Only the old file may remain.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    QCOMPARE(readAll(path), QByteArray("older file"));
}

void FrameExportTest::fullDiskLeavesNothingAndKeepsTheOldFile()
{
    QTemporaryDir folder;
    for (const ExportFormat format : {ExportFormat::Png, ExportFormat::Pdf, ExportFormat::Svg, ExportFormat::Jpeg, ExportFormat::Bmp}) {
        const QString path = folder.filePath(QStringLiteral("pattern.") + suffixOf(format));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older file");
        old.close();
        OutputResult result;
        {
            // The limit lasts only for this block and is lifted before the old file is read back
            // and before the next format starts.
            const FileSizeLimit limit(16 * 1024);
            result = runOutputJob(
                jobOf(pictureOf(QStringLiteral("gradient")), pixelFrame(QSize(3000, 3000)), format, path));
        }
        // Each format's output for a 3000 square gradient is expected to exceed 16 KiB, so every
        // export must report a failed write.
        QVERIFY2(result.error == OutputError::WriteFailed, qPrintable(suffixOf(format)));
        QCOMPARE(readAll(path), QByteArray("older file"));
    }
    // Five formats leave five files, each its old file, with no partial output beside them.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

void FrameExportTest::refusedTargetsAndInvalidFrames()
{
    QTemporaryDir folder;
    const auto picture = pictureOf(QStringLiteral("plain"));
    // A folder's own path as the target is refused as a folder, before any size check.
    const OutputResult intoFolder = runOutputJob(jobOf(picture, pixelFrame(QSize(100, 100)), ExportFormat::Png, folder.path()));
    QCOMPARE(intoFolder.error, OutputError::TargetIsFolder);
    // A zero width, a width of 65536 (one past the largest accepted length) and a negative height
    // are each refused as invalid sizes.
    for (const QSize size : {QSize(0, 10), QSize(65536, 10), QSize(10, -1)}) {
        const QString path = folder.filePath(QStringLiteral("bad.png"));
        const OutputResult result = runOutputJob(jobOf(picture, pixelFrame(size), ExportFormat::Png, path));
        QCOMPARE(result.error, OutputError::InvalidSize);
        QVERIFY(!QFile::exists(path));
    }
    // No output and no leftovers from any of the refused jobs.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_MAIN(FrameExportTest)
#include "tst_frameexport.moc"
