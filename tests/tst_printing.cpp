// Printing a pattern: one page from Qt's PDF printer, read back through poppler's pdftoppm. The
// pattern lies fitted to the printable area's shorter side and centred, as the export frames it,
// its background over that area and the paper's margins left white; a gradient background is
// printed as its dithered pixels, a plain one as vectors alone.

#include "ModalDialog.h"
#include "SlideFixtures.h"

#include "app/output/PatternPrinter.h"
#include "draw/pattern/PatternCode.h"
#include "draw/pattern/SlideReplay.h"
#include "draw/surface/DrawingRecord.h"
#include "draw/surface/PictureSource.h"

#include <QDir>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr QRgb background = 0xFF1E3C5Au; // RGB(30, 60, 90)
constexpr QRgb white = 0xFFFFFFFFu;
constexpr QRgb gradientLow = 0xFF0A3C46u;
constexpr QRgb gradientHigh = 0xFF125060u;

SlideRecipe gradientSlide()
{
    SlideRecipe recipe = curveSlideRecipe();
    recipe.gradient = GradientRecipe{RGB(0x0A, 0x3C, 0x46), RGB(0x12, 0x50, 0x60), 45, QSize(800, 800)};
    return recipe;
}

PatternPicture patternOf(const SlideRecipe& recipe)
{
    PatternPicture pattern;
    pattern.picture = slidePicture(recipe, &pattern.code);
    pattern.fullCode = PatternCode::encode(recipe);
    return pattern;
}

// Where the picture's drawing lies in its own pixels, and the colours it is drawn in: read from
// its render at its own size, nothing printed.
struct OwnDrawing
{
    QRectF box; // in the picture's logical pixels
    std::set<QRgb> colours;
};

OwnDrawing ownDrawingOf(const PictureSource& picture, QRgb backgroundColour)
{
    const QImage image = picture.render(1.0).convertToFormat(QImage::Format_RGB32);
    OwnDrawing drawing;
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] | 0xFF000000u) == backgroundColour)
                continue;
            drawing.colours.insert(row[x] | 0xFF000000u);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    drawing.box = QRectF(left, top, right + 1 - left, bottom + 1 - top);
    return drawing;
}

// The page as poppler draws it, without smoothing, at a resolution.
QImage renderedPage(const QString& pdf, int dpi)
{
    const QString out = pdf + QStringLiteral("-page");
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-aa", "no", "-aaVector", "no", "-singlefile",
                                                "-png", pdf, out});
    if (!pdftoppm.waitForFinished(120000) || pdftoppm.exitCode() != 0)
        return {};
    return QImage(out + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect pixelsOf(const QRectF& millimetres, double dpi)
{
    const double perMm = dpi / 25.4;
    return QRect(QPoint(int(std::lround(millimetres.left() * perMm)), int(std::lround(millimetres.top() * perMm))),
                 QPoint(int(std::lround(millimetres.right() * perMm)) - 1, int(std::lround(millimetres.bottom() * perMm)) - 1));
}

// The first pixel of the image inside the area (and outside the hole) that fails the test, told as
// its place and colour; empty when they all pass.
template<typename Test>
QString firstFailing(const QImage& image, const QRect& area, const QRect& hole, Test test)
{
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!hole.contains(x, y) && !test(image.pixel(x, y)))
                return QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(image.pixel(x, y) & 0xFFFFFF, 6, 16, QChar(u'0'));
        }
    }
    return {};
}

#define VERIFY_ALL_PIXELS(image, area, hole, test, what)                                                             \
    do {                                                                                                             \
        const QString failing = firstFailing(image, area, hole, test);                                             \
        QVERIFY2(failing.isEmpty(), qPrintable(QStringLiteral(what ": ") + failing));                               \
    } while (false)

bool within(QRgb colour, QRgb low, QRgb high, int slack)
{
    const auto between = [&](int value, int a, int b) {
        return value >= std::min(a, b) - slack && value <= std::max(a, b) + slack;
    };
    return between(qRed(colour), qRed(low), qRed(high)) && between(qGreen(colour), qGreen(low), qGreen(high))
           && between(qBlue(colour), qBlue(low), qBlue(high));
}

struct PrintedPage
{
    QString pdf;
    QByteArray bytes;
    QSizeF paperMm;
    QRectF printableMm; // on the paper
    QRectF patternMm;   // the fitted square
};

// The pattern printed on A4 with the margins given, and where the page's areas lie.
PrintedPage printTo(const QTemporaryDir& folder, const PatternPicture& pattern, QPageLayout::Orientation orientation,
                    const QMarginsF& margins, bool* printed)
{
    PrintedPage page;
    page.pdf = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(page.pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(orientation);
        printer.setPageMargins(margins, QPageLayout::Millimeter);
        // The printable area as the printer lays it out: Qt's PDF page is in whole points.
        const double mmPerPixel = 25.4 / printer.resolution();
        const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
        page.printableMm = QRectF(QPointF(area.topLeft()) * mmPerPixel, QSizeF(area.size()) * mmPerPixel);
        page.paperMm = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
        *printed = printPatternTo(printer, pattern);
    }
    QFile file(page.pdf);
    if (file.open(QIODevice::ReadOnly))
        page.bytes = file.readAll();
    const double side = std::min(page.printableMm.width(), page.printableMm.height());
    page.patternMm = QRectF(page.printableMm.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    return page;
}

} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pageHoldsThePatternFitted_data();
    void pageHoldsThePatternFitted();
    void gradientPrintsDithered();
    void previewShowsOnePage();
};

void PrintingTest::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
}

void PrintingTest::pageHoldsThePatternFitted_data()
{
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::addColumn<QMarginsF>("margins");
    QTest::newRow("portrait") << QPageLayout::Portrait << QMarginsF(15, 15, 15, 15);
    QTest::newRow("landscape, uneven margins") << QPageLayout::Landscape << QMarginsF(10, 25, 30, 12);
}

void PrintingTest::pageHoldsThePatternFitted()
{
    QFETCH(QPageLayout::Orientation, orientation);
    QFETCH(QMarginsF, margins);
    const PatternPicture pattern = patternOf(curveSlideRecipe());
    const OwnDrawing own = ownDrawingOf(*pattern.picture, background);
    QVERIFY2(own.colours.size() >= 2, "the fixture slide draws in several colours");

    QTemporaryDir folder;
    bool printed = false;
    const PrintedPage page = printTo(folder, pattern, orientation, margins, &printed);
    QVERIFY(printed);
    QVERIFY(page.bytes.startsWith("%PDF-"));
    // Vectors only: a plain background needs no picture.
    QVERIFY(!page.bytes.contains("/Subtype /Image"));

    constexpr int dpi = 150;
    const QImage image = renderedPage(page.pdf, dpi);
    QVERIFY2(!image.isNull(), "pdftoppm to render the page");
    const QSize paper = pixelsOf(QRectF(QPointF(0, 0), page.paperMm), dpi).size();
    QVERIFY(std::abs(image.width() - paper.width()) <= 1 && std::abs(image.height() - paper.height()) <= 1);

    // Two pixels' guard (a third of a millimetre) on each side of every boundary, for rounding.
    const int guard = 2;
    const QRect printable = pixelsOf(page.printableMm, dpi);
    VERIFY_ALL_PIXELS(image, image.rect(), printable.adjusted(-guard, -guard, guard, guard),
                      [](QRgb c) { return c == white; }, "the paper's margins white");
    // Outside the fitted square the printable area is the pattern's background.
    const QRect square = pixelsOf(page.patternMm, dpi);
    VERIFY_ALL_PIXELS(image, printable.adjusted(guard, guard, -guard, -guard),
                      square.adjusted(-guard, -guard, guard, guard), [](QRgb c) { return c == background; },
                      "the background alone around the fitted square");

    // The drawing where the picture has it, scaled into the square, and in its colours.
    const double mmPerLogical = page.patternMm.width() / pattern.picture->size().width();
    const QRectF expectedMm(page.patternMm.topLeft() + own.box.topLeft() * mmPerLogical, own.box.size() * mmPerLogical);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    std::set<QRgb> found;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const QRgb colour = image.pixel(x, y);
            if (colour == background)
                continue;
            found.insert(colour);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const QRect expected = pixelsOf(expectedMm, dpi);
    const QRect drawn(QPoint(left, top), QPoint(right, bottom));
    const int slack = 3; // pixels: a dot's edge drawn as a vector circle, not as its pixels
    QVERIFY2(std::abs(drawn.left() - expected.left()) <= slack && std::abs(drawn.right() - expected.right()) <= slack
                 && std::abs(drawn.top() - expected.top()) <= slack && std::abs(drawn.bottom() - expected.bottom()) <= slack,
             qPrintable(QStringLiteral("drawn over (%1,%2)-(%3,%4), expected (%5,%6)-(%7,%8)")
                            .arg(drawn.left()).arg(drawn.top()).arg(drawn.right()).arg(drawn.bottom())
                            .arg(expected.left()).arg(expected.top()).arg(expected.right()).arg(expected.bottom())));
    for (QRgb colour : own.colours)
        QVERIFY2(found.count(colour), qPrintable(QStringLiteral("colour #%1 on the page").arg(colour & 0xFFFFFF, 6, 16, QChar(u'0'))));
}

// The gradient as a picture of its own, dithered: neighbouring pixels differ where a vector ramp
// would give wide bands of one colour, and none lost to lossy compression; the drawing still on
// it as vectors.
void PrintingTest::gradientPrintsDithered()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty())
        QSKIP("pdfimages (poppler-utils) is not installed");
    const PatternPicture pattern = patternOf(gradientSlide());
    QTemporaryDir folder;
    bool printed = false;
    const PrintedPage page = printTo(folder, pattern, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), &printed);
    QVERIFY(printed);
    QVERIFY(!page.bytes.contains("/ShadingType"));

    // The picture as the PDF holds it, read out without any scaling (as PPM: poppler's PNG
    // compression of a dithered page takes long).
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {page.pdf, folder.filePath(QStringLiteral("picture"))});
    QVERIFY2(pdfimages.waitForFinished(120000) && pdfimages.exitCode() == 0, "pdfimages to read the page's pictures");
    const QStringList pictures = QDir(folder.path()).entryList({QStringLiteral("picture-*")});
    QCOMPARE(pictures.size(), 1);
    const QImage picture = QImage(folder.filePath(pictures.constFirst())).convertToFormat(QImage::Format_RGB32);
    // The printable area at 300 dpi.
    const QSize expected = pixelsOf(page.printableMm, 300).size();
    QVERIFY2(std::abs(picture.width() - expected.width()) <= 1 && std::abs(picture.height() - expected.height()) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
    // Only the gradient in it, each pixel within a step of its colours: the drawing is no pixels.
    VERIFY_ALL_PIXELS(picture, picture.rect(), QRect(), [](QRgb c) { return within(c, gradientLow, gradientHigh, 1); },
                      "the picture within the gradient's colours");
    // Small windows down the diagonal: the dither mixes neighbouring steps within each.
    int mixed = 0;
    const int windows = 16;
    for (int i = 0; i < windows; ++i) {
        const QPoint corner((picture.width() - 16) * i / (windows - 1), (picture.height() - 16) * i / (windows - 1));
        std::set<QRgb> colours;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                colours.insert(picture.pixel(corner + QPoint(x, y)));
        }
        mixed += colours.size() >= 2;
    }
    QVERIFY2(mixed == windows, qPrintable(QStringLiteral("%1 of %2 windows dithered").arg(mixed).arg(windows)));
    // At 45 degrees the ramp runs from the bottom-left corner (the first colour) to the top-right.
    QVERIFY(qBlue(picture.pixel(picture.width() - 1, 0)) - qBlue(picture.pixel(0, picture.height() - 1)) >= 20);

    // On the page: the margins white, the printable area the gradient or the drawing, and the
    // drawing's own colours, as its record holds them, on it.
    constexpr int dpi = 100;
    const QImage image = renderedPage(page.pdf, dpi);
    QVERIFY2(!image.isNull(), "pdftoppm to render the page");
    const QRect printable = pixelsOf(page.printableMm, dpi);
    const int guard = 2;
    VERIFY_ALL_PIXELS(image, image.rect(), printable.adjusted(-guard, -guard, guard, guard),
                      [](QRgb c) { return c == white; }, "the paper's margins white");
    std::set<QRgb> dotColours;
    for (const RecordedDot& dot : pattern.picture->drawingRecord()->dots)
        dotColours.insert(dot.colour | 0xFF000000u);
    QVERIFY(dotColours.size() >= 2);
    VERIFY_ALL_PIXELS(image, printable.adjusted(guard, guard, -guard, -guard), QRect(),
                      [&](QRgb c) { return within(c, gradientLow, gradientHigh, 1) || dotColours.count(c | 0xFF000000u); },
                      "the printable area the gradient or the drawing");
    const QRect square = pixelsOf(page.patternMm, dpi);
    std::set<QRgb> found;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x)
            found.insert(image.pixel(x, y));
    }
    for (QRgb colour : dotColours)
        QVERIFY2(found.count(colour), qPrintable(QStringLiteral("colour #%1 on the page").arg(colour & 0xFFFFFF, 6, 16, QChar(u'0'))));
}

// "打印图案…" previews the pattern first: one page, and closing the preview prints nothing and
// says nothing.
void PrintingTest::previewShowsOnePage()
{
    const PatternPicture pattern = patternOf(curveSlideRecipe());
    int pages = -1;
    ModalDialog<QPrintPreviewDialog> answer([&](QPrintPreviewDialog* dialog) {
        auto* preview = dialog->findChild<QPrintPreviewWidget*>();
        if (preview && waitFor([&] { return preview->pageCount() > 0; }, "the preview's page", 30000))
            pages = preview->pageCount();
        dialog->reject();
    }, Answer::Once, 60000);
    printPattern(nullptr, pattern);
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(pages, 1);
}

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
