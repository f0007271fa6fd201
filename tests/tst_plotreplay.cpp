/*
 * Checks that plotDrawingOf turns a surface's drawing record into pen layers, paths and points.
 * Each test draws onto a Surface or replays a seeded curve slide, takes its snapshot, and passes
 * the drawing record with a framing and plot settings. The helpers build that input and read it
 * back: a unit framing of one millimetre per logical unit and per device pixel on an 800 mm paper
 * sheet, settings for a mode and a list of kept layers, and counts of layer names and dot paths.
 * The last two tests also write the same picture as a PNG through writeOutput and compare each
 * plotted centre with the pixels under it.
 */
#include "draw/curves/SlideShow.h"
#include "draw/output/PlotJob.h"
#include "draw/pattern/SlideReplay.h"
#include "draw/plot/CurveTracer.h"
#include "draw/plot/PlotColours.h"
#include "draw/stars/StarGeometry.h"
#include "draw/surface/PictureSource.h"
#include "draw/surface/Surface.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <cmath>

// The replay of a drawing record into pen paths: layers by colour with their Chinese names, the
// layers kept, dots and traced curves, polygons as closed outlines, and paths that lie where the
// still export of the same frame draws the picture.

namespace {

// Draws one slide in the Curves pattern window with the given divisor and "4" as the second
// control, drawing from a RandomStream seeded with seed, and returns the canvas's snapshot, whose
// drawing record the tests replay.
std::shared_ptr<const PictureSource> curveSlide(const QString& divisor, std::uint32_t seed)
{
    Surface canvas;
    setUpPatternCanvas(PatternWindow::Curves, canvas);
    PlainCurveControls controls(canvas, divisor, QStringLiteral("4"));
    RandomStream random(seed);
    drawCurveSlide(controls, random);
    return canvas.snapshot();
}

// With one millimetre per logical unit and per device pixel, plotted coordinates are canvas
// coordinates; a pixel at (5, 5) plots at its centre, (5.5, 5.5).
PlotFraming unitFraming()
{
    PlotFraming framing;
    framing.sheetMm = QSizeF(800, 800);
    framing.mmPerLogical = 1;
    framing.mmPerDevicePixel = 1;
    framing.paper = true;
    return framing;
}

// An empty layer list keeps every colour, as the tests that pass none get all the layers back.
PlotSettings settingsFor(PlotMode mode, std::vector<int> layers = {})
{
    PlotSettings settings;
    settings.mode = mode;
    settings.layers = std::move(layers);
    return settings;
}

QStringList layerNames(const PlotDrawing& drawing)
{
    QStringList names;
    for (const PlotLayer& layer : drawing.layers)
        names.append(layer.name);
    return names;
}

// The comparison adds 1 for each path whose isDot equals dots and 0 otherwise, so true counts dot
// paths and false counts strokes.
qint64 pathCount(const PlotDrawing& drawing, bool dots)
{
    qint64 count = 0;
    for (const PlotLayer& layer : drawing.layers)
        for (const PlotPath& path : layer.paths)
            count += path.isDot() == dots;
    return count;
}

} // namespace

class TestPlotReplay : public QObject
{
    Q_OBJECT

private slots:
    void colourNames_data();
    void colourNames();
    void layersInTheOrderColoursAppear();
    void keptLayersKeepTheirNumbers();
    void dotsModeTouchesEveryDot();
    void tracedModeDrawsCurvesInsteadOfTheirDots();
    void polygonsAreClosedOutlines();
    void defaultTolerance_data();
    void defaultTolerance();
    void slideDotsLieOnTheirPixels();
    void pathsLieOnThePictureOfTheSameFrame_data();
    void pathsLieOnThePictureOfTheSameFrame();
};

// The exact plotter colours, plain named colours, near colours that must go to the closest name,
// and a fully transparent yellow that must still be named yellow because alpha plays no part.
void TestPlotReplay::colourNames_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("name");
    QTest::newRow("yellow plotter") << qRgb(250, 250, 0) << "黄色";
    QTest::newRow("green plotter") << qRgb(0, 250, 0) << "绿色";
    QTest::newRow("blue plotter") << qRgb(0, 0, 250) << "蓝色";
    QTest::newRow("pink plotter") << qRgb(250, 30, 130) << "粉色";
    QTest::newRow("black") << qRgb(0, 0, 0) << "黑色";
    QTest::newRow("white") << qRgb(255, 255, 255) << "白色";
    QTest::newRow("red") << qRgb(255, 0, 0) << "红色";
    QTest::newRow("grey") << qRgb(128, 128, 128) << "灰色";
    QTest::newRow("silver") << qRgb(192, 192, 192) << "银色";
    QTest::newRow("navy") << qRgb(0, 0, 128) << "藏青色";
    QTest::newRow("near black") << qRgb(20, 12, 25) << "黑色";
    QTest::newRow("near red") << qRgb(210, 20, 10) << "红色";
    QTest::newRow("near pink") << qRgb(240, 40, 140) << "粉色";
    QTest::newRow("near white") << qRgb(240, 246, 250) << "白色";
    QTest::newRow("alpha ignored") << qRgba(250, 250, 0, 0) << "黄色";
}

void TestPlotReplay::colourNames()
{
    QFETCH(QRgb, colour);
    QFETCH(QString, name);
    QCOMPARE(colourName(colour), name);
    // A layer's name is its number, a space and the colour's name, so layer 7 of a colour gets "7
    // " in front of that colour's name.
    QCOMPARE(plotLayerName(7, colour), QStringLiteral("7 ") + name);
}

void TestPlotReplay::layersInTheOrderColoursAppear()
{
    // Pink, yellow, black, then pink again: pink keeps layer 1 and gains a second path even though
    // its second dot comes after the black line.
    Surface canvas(QSize(100, 100));
    canvas.PSet(10, 10, RGB(250, 30, 130));
    canvas.PSet(20, 20, RGB(250, 250, 0));
    canvas.Line(5, 5, 50, 60, RGB(0, 0, 0));
    canvas.PSet(30, 30, RGB(250, 30, 130));
    const PlotDrawing drawing = plotDrawingOf(*canvas.snapshot()->drawingRecord(), unitFraming(), settingsFor(PlotMode::Traced));
    QCOMPARE(layerNames(drawing), QStringList({"1 粉色", "2 黄色", "3 黑色"}));
    QCOMPARE(drawing.layers[0].paths.size(), std::size_t(2));
    QCOMPARE(drawing.layers[0].colour, qRgb(250, 30, 130));
    QCOMPARE(drawing.layers[1].paths.size(), std::size_t(1));
    // The line through the centres of its end pixels.
    QCOMPARE(drawing.layers[2].paths.size(), std::size_t(1));
    // Under unit framing the line from (5, 5) to (50, 60) becomes one two-point stroke between
    // pixel centres, 0.5 further along each axis.
    QCOMPARE(drawing.layers[2].paths[0].points, (std::vector<PlotPoint>{{5.5, 5.5}, {50.5, 60.5}}));

    // A curve slide: the four plotters in the order they ran.
    const PlotDrawing slide = plotDrawingOf(*curveSlide("90", 99)->drawingRecord(), unitFraming(), settingsFor(PlotMode::Traced));
    QCOMPARE(layerNames(slide), QStringList({"1 黄色", "2 绿色", "3 蓝色", "4 粉色"}));
}

void TestPlotReplay::keptLayersKeepTheirNumbers()
{
    // The layers are asked for as {4, 2}, out of order; they come back in number order and keep
    // their first numbers and names.
    const auto picture = curveSlide("90", 99);
    for (PlotMode mode : {PlotMode::Traced, PlotMode::Dots}) {
        const PlotDrawing all = plotDrawingOf(*picture->drawingRecord(), unitFraming(), settingsFor(mode));
        const PlotDrawing kept = plotDrawingOf(*picture->drawingRecord(), unitFraming(), settingsFor(mode, {4, 2}));
        QCOMPARE(layerNames(kept), QStringList({"2 绿色", "4 粉色"}));
        QCOMPARE(kept.layers[0].number, 2);
        // A kept layer has as many paths as the layer of the same number in the full drawing, at
        // index 1 and 3 there, in both modes.
        QCOMPARE(kept.layers[0].paths.size(), all.layers[1].paths.size());
        QCOMPARE(kept.layers[1].paths.size(), all.layers[3].paths.size());
        // A number that no colour has leaves nothing to plot rather than falling back to every
        // layer.
        QVERIFY(plotDrawingOf(*picture->drawingRecord(), unitFraming(), settingsFor(mode, {9})).layers.empty());
    }
}

void TestPlotReplay::dotsModeTouchesEveryDot()
{
    const auto picture = curveSlide("90", 1234);
    const DrawingRecord& record = *picture->drawingRecord();
    PlotFraming framing = unitFraming();
    // A quarter millimetre per unit and an offset of (3, 40) mm, so a wrong scale or a missing
    // offset moves every point.
    framing.mmPerLogical = 0.25;
    framing.mmPerDevicePixel = 0.25;
    framing.offsetMm = QPointF(3, 40);
    const PlotDrawing drawing = plotDrawingOf(record, framing, settingsFor(PlotMode::Dots));
    // Dots mode turns each recorded dot into exactly one dot path and draws no strokes at all.
    QCOMPARE(pathCount(drawing, true), qint64(record.dots.size()));
    QCOMPARE(pathCount(drawing, false), qint64(0));
    // The slide's dots are 4 units wide, so at 0.25 mm per unit the plotted dot is 1 mm across.
    QCOMPARE(drawing.dotDiameterMm, 4 * 0.25);
    // The first dot: an even dot's centre is its pixel's corner.
    const RecordedDot& dot = record.dots.front();
    const PlotPoint first = drawing.layers.front().paths.front().points.front();
    // The centre is the offset plus the rounded position times the scale; a dot at x 10.4 rounds
    // to 10 and plots at 3 + 10 × 0.25 = 5.5 mm.
    QCOMPARE(first.x, 3 + std::nearbyint(dot.x) * 0.25);
    QCOMPARE(first.y, 40 + std::nearbyint(dot.y) * 0.25);
}

void TestPlotReplay::tracedModeDrawsCurvesInsteadOfTheirDots()
{
    // Divisor 90: every run follows its curve. Divisor 1: dots half a turn apart stay dots.
    for (const QString divisor : {"90", "1"}) {
        const auto picture = curveSlide(divisor, 4321);
        const DrawingRecord& record = *picture->drawingRecord();
        const PlotDrawing drawing = plotDrawingOf(record, unitFraming(), settingsFor(PlotMode::Traced));
        // Each curve of the record has its own layer at the same index, so layer c is checked
        // against curve c.
        QCOMPARE(drawing.layers.size(), std::size_t(4));
        for (std::size_t c = 0; c < record.curves.size(); ++c) {
            const RecordedCurve& curve = record.curves[c];
            const PlotLayer& layer = drawing.layers[c];
            QCOMPARE(layer.colour, curve.colour);
            // A traceable curve becomes one stroke of more than two points; any other keeps one
            // dot path for each of its dots from dotsBegin up to dotsEnd.
            if (curveIsTraceable(curve)) {
                QCOMPARE(layer.paths.size(), std::size_t(1));
                QVERIFY(layer.paths[0].points.size() > 2);
            } else {
                QCOMPARE(layer.paths.size(), std::size_t(curve.dotsEnd - curve.dotsBegin));
                QVERIFY(std::all_of(layer.paths.begin(), layer.paths.end(), [](const PlotPath& p) { return p.isDot(); }));
            }
        }
        // Totals over all curves: every dot of an untraceable curve is a dot path, and every
        // traceable curve is exactly one stroke.
        qint64 left = 0;
        int traced = 0;
        for (const RecordedCurve& curve : record.curves) {
            traced += curveIsTraceable(curve);
            left += curveIsTraceable(curve) ? 0 : curve.dotsEnd - curve.dotsBegin;
        }
        QCOMPARE(pathCount(drawing, true), left);
        QCOMPARE(pathCount(drawing, false), qint64(traced));
        // Divisor 90 must trace at least one curve and divisor 1 must trace none, so both branches
        // above run.
        QVERIFY(divisor == "90" ? traced > 0 : traced == 0);
    }
}

void TestPlotReplay::polygonsAreClosedOutlines()
{
    // In twips the canvas has 15 per pixel, which is why the expected centres and radii below are
    // divided by 15.
    Surface canvas(QSize(609, 609));
    canvas.setScaleMode(ScaleMode::Twips);
    canvas.setDrawWidth(3);
    // A five-pointed star outlined, then a seven-pointed one filled as well.
    QCOMPARE(DrawStarPolygon(canvas, 600, 600, 6000, 6000, 5, 0, RGB(200, 0, 0)), ErrorCode::None);
    QCOMPARE(DrawStarPolygon(canvas, 1500, 1500, 4500, 4500, 7, 1, RGB(0, 0, 200)), ErrorCode::None);
    const PlotDrawing drawing = plotDrawingOf(*canvas.snapshot()->drawingRecord(), unitFraming(), settingsFor(PlotMode::Traced));
    QCOMPARE(layerNames(drawing), QStringList({"1 红色", "2 蓝色"}));
    // The first star is centred at (600 + 3000) / 15 = 240 px with radius 200 px; the second at
    // 250 px with radius 150 px.
    const int corners[] = {5, 7};
    const double centres[] = {(600 + 3000) / 15.0, (1500 + 2250) / 15.0};
    const double radii[] = {3000 / 15.0, 2250 / 15.0};
    for (int k = 0; k < 2; ++k) {
        // The filled star's fill and its outline are one and the same path for a pen.
        QCOMPARE(drawing.layers[k].paths.size(), std::size_t(1));
        const PlotPath& path = drawing.layers[k].paths[0];
        QVERIFY(path.closed);
        // The outline is marked closed and holds one point per corner, so the first point is not
        // repeated at the end.
        QCOMPARE(int(path.points.size()), corners[k]);
        for (const PlotPoint& p : path.points) {
            // Corners on the star's circle (the pixel's centre), each a whole pixel plus a half.
            QVERIFY(std::fabs(std::hypot(p.x - 0.5 - centres[k], p.y - 0.5 - centres[k]) - radii[k]) < 1);
            // The fractional part of x is exactly 0.5, so each corner sits on a pixel centre.
            QCOMPARE(p.x - std::floor(p.x), 0.5);
        }
    }
}

void TestPlotReplay::defaultTolerance_data()
{
    QTest::addColumn<bool>("paper");
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("expected");
    // With nothing asked, paper gets 0.02 mm; pixels get a quarter of the device pixel, 0.3 / 4 =
    // 0.075 mm; a tolerance asked for is used as given.
    QTest::newRow("paper") << true << 0.0 << 0.02;
    QTest::newRow("pixels: a quarter pixel") << false << 0.0 << 0.3 / 4;
    QTest::newRow("asked for") << true << 0.05 << 0.05;
}

void TestPlotReplay::defaultTolerance()
{
    QFETCH(bool, paper);
    QFETCH(double, asked);
    QFETCH(double, expected);
    PlotFraming framing = unitFraming();
    framing.paper = paper;
    framing.mmPerDevicePixel = 0.3;
    PlotSettings settings;
    // Zero stands for not asked, so the settings keep their default tolerance.
    if (asked > 0)
        settings.toleranceMm = asked;
    QCOMPARE(plotToleranceMm(framing, settings), expected);

    // A job's framing knows whether its frame is paper.
    OutputJob job;
    job.pattern.picture = curveSlide("90", 5);
    // An A4 paper frame or an 800 × 600 screen frame with no paper size; plotFramingFor must set
    // paper from whether the frame has one.
    job.frame = paper ? paperFrame(PaperSize::A4, true) : ExportFrame{QSize(800, 600), screenDpi, std::nullopt, false};
    const PlotFraming jobFraming = plotFramingFor(job);
    QCOMPARE(jobFraming.paper, job.frame.paper.has_value());
    QCOMPARE(jobFraming.paper, paper);
}

void TestPlotReplay::pathsLieOnThePictureOfTheSameFrame_data()
{
    QTest::addColumn<QSize>("frame");
    // One frame wider and one taller in shape than the 200 × 150 canvas, so the picture is scaled
    // and placed differently in each.
    QTest::newRow("wide") << QSize(1000, 700);
    QTest::newRow("tall") << QSize(523, 900);
}

void TestPlotReplay::pathsLieOnThePictureOfTheSameFrame()
{
    QFETCH(QSize, frame);
    // Dots of every size far apart, each its own colour, on a canvas that is not square.
    Surface canvas(QSize(200, 150));
    canvas.setBackColor(RGB(255, 255, 255));
    struct Placed
    {
        float x, y;
        int diameter;
        Colour colour;
    };
    // Six dots of diameters 1 to 6 at fractional positions, each its own colour so that each
    // becomes a layer of one dot.
    const Placed placed[] = {{20.3f, 30.7f, 1, RGB(200, 0, 0)},  {60.6f, 30.2f, 2, RGB(0, 160, 0)},
                             {100.5f, 31.4f, 3, RGB(0, 0, 200)}, {140.2f, 32.9f, 4, RGB(180, 0, 180)},
                             {30.9f, 100.1f, 5, RGB(0, 150, 150)}, {120.4f, 110.6f, 6, RGB(120, 90, 0)}};
    for (const Placed& dot : placed) {
        canvas.setDrawWidth(dot.diameter);
        canvas.PSet(dot.x, dot.y, dot.colour);
    }
    OutputJob job;
    job.pattern = PatternPicture{canvas.snapshot(), QStringLiteral("QRV"), QStringLiteral("QRV")};
    job.frame = ExportFrame{frame, screenDpi, std::nullopt, false};
    job.format = ExportFormat::Png;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The still export of the same job, at the frame's size in pixels, is the picture the plotted
    // points are checked against.
    QVERIFY(writeOutput(job, buffer).ok());
    QImage png;
    QVERIFY(png.loadFromData(bytes, "PNG"));
    QCOMPARE(png.size(), frame);

    job.format = ExportFormat::Svg;
    job.plot = settingsFor(PlotMode::Dots);
    // The framing comes from the same job, so points in millimetres divide back into pixels of
    // that PNG.
    const PlotFraming framing = plotFramingFor(job);
    const PlotDrawing drawing = plotDrawingOf(*job.pattern.picture->drawingRecord(), framing, *job.plot);
    QCOMPARE(pathCount(drawing, true), qint64(std::size(placed)));
    for (const PlotLayer& layer : drawing.layers) {
        QCOMPARE(layer.paths.size(), std::size_t(1));
        const PlotPoint p = layer.paths[0].points[0];
        const QPointF pixel(p.x / framing.mmPerDevicePixel, p.y / framing.mmPerDevicePixel);
        // The pixel under the plotted centre has the dot's colour...
        QCOMPARE(QColor(png.pixel(int(pixel.x()), int(pixel.y()))).rgb(), layer.colour);
        // ... and so does the picture around it, evenly: the centre of the dot's pixels.
        double sumX = 0, sumY = 0;
        int count = 0;
        // An 81 × 81 pixel window around the plotted point; png.valid skips positions outside the
        // image near its edges.
        for (int y = int(pixel.y()) - 40; y <= int(pixel.y()) + 40; ++y)
            for (int x = int(pixel.x()) - 40; x <= int(pixel.x()) + 40; ++x)
                if (png.valid(x, y) && QColor(png.pixel(x, y)).rgb() == layer.colour) {
                    // Each matching pixel counts by its centre, hence the half added to x and y.
                    sumX += x + 0.5;
                    sumY += y + 0.5;
                    ++count;
                }
        QVERIFY(count > 0);
        // The mean of the dot's pixel centres must be within 0.75 px of the plotted point, so an
        // offset of half a pixel or more in one axis is caught.
        QVERIFY2(std::hypot(sumX / count - pixel.x(), sumY / count - pixel.y()) <= 0.75,
                 qPrintable(QStringLiteral("%1: centre (%2, %3), plotted (%4, %5)").arg(layer.name)
                                .arg(sumX / count).arg(sumY / count).arg(pixel.x()).arg(pixel.y())));
    }
}

void TestPlotReplay::slideDotsLieOnTheirPixels()
{
    // A slide at 1.25 times its size: its dots of 4 pixels are 5 wide in the picture, centred in a
    // pixel. Nothing is drawn over the last run, so each of its plotted dots lies on its colour,
    // and so does the picture to either side up to the dot's edge (2.4 pixels, when the centre is
    // right to within a tenth of a pixel).
    OutputJob job;
    job.pattern = PatternPicture{curveSlide("90", 777), QStringLiteral("QRV"), QStringLiteral("QRV")};
    // A 1000 × 1000 px frame, the slide drawn at 1.25 times its size as the comment above says.
    job.frame = ExportFrame{QSize(1000, 1000), screenDpi, std::nullopt, false};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeOutput(job, buffer).ok());
    QImage png;
    QVERIFY(png.loadFromData(bytes, "PNG"));

    job.plot = settingsFor(PlotMode::Dots);
    const PlotFraming framing = plotFramingFor(job);
    const PlotDrawing drawing = plotDrawingOf(*job.pattern.picture->drawingRecord(), framing, *job.plot);
    const PlotLayer& last = drawing.layers.back();
    // The last layer must be the pink plotter, the last run, which nothing is drawn over.
    QCOMPARE(last.name, QStringLiteral("4 粉色"));
    // Over a thousand dots, so the check below covers many positions and roundings.
    QVERIFY(last.paths.size() > 1000);
    for (const PlotPath& path : last.paths) {
        const double x = path.points[0].x / framing.mmPerDevicePixel, y = path.points[0].y / framing.mmPerDevicePixel;
        // The plotted centre and the points 2.4 px to either side on each axis must all show the
        // layer's colour in the PNG.
        for (const QPointF side : {QPointF(0, 0), QPointF(-2.4, 0), QPointF(2.4, 0), QPointF(0, -2.4), QPointF(0, 2.4)})
            QCOMPARE(QColor(png.pixel(int(x + side.x()), int(y + side.y()))).rgb(), last.colour);
    }
}

QTEST_MAIN(TestPlotReplay)
#include "tst_plotreplay.moc"
