// The plotter writers: HPGL, G-code, DXF and plotter SVG read back from a small hand-made drawing
// whose every number is known, and a real slide handed to the tools that read these files
// (hp2xx, ezdxf, Inkscape); G-code's file per colour all or none; cancelled and failed writes.
#include "FileSizeLimit.h"

#include "draw/output/OutputJob.h"
#include "draw/output/PlotColourFiles.h"
#include "draw/output/PlotColourIndex.h"
#include "draw/output/PlotJob.h"
#include "draw/output/PlotWriter.h"
#include "draw/pattern/PatternCode.h"
#include "draw/pattern/PatternFileReader.h"
#include "draw/pattern/SlideReplay.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include "SlideFixtures.h"

#include <cmath>

// Registers these types with the meta-type system so they can be QTest data columns and be read
// with QFETCH.
Q_DECLARE_METATYPE(SlideRecipe)
Q_DECLARE_METATYPE(PlotMode)
Q_DECLARE_METATYPE(ExportFormat)

namespace {

// Sheet 100 x 50 mm. Layer 1: an open corner, a closed triangle and a lone dot; layer 2: one
// stroke; layer 9: one stroke, drawn with pen 1 again on an eight-pen plotter.
PlotDrawing handMade()
{
    PlotDrawing drawing;
    drawing.sheetMm = QSizeF(100, 50);
    // A dot of 0.5 mm, which DXF and plotter SVG in dots mode write as a circle of radius 0.25.
    drawing.dotDiameterMm = 0.5;
    PlotLayer yellow{1, qRgb(0xFF, 0xCC, 0x00), QStringLiteral("1 黄色"), {}};
    yellow.paths.push_back({{{10, 10}, {20, 10}, {20, 20}}, false});
    yellow.paths.push_back({{{30, 10}, {40, 10}, {35, 20}}, true});
    yellow.paths.push_back({{{50, 25}}, false});
    PlotLayer blue{2, qRgb(0x00, 0x55, 0xFF), QStringLiteral("2 蓝色"), {}};
    blue.paths.push_back({{{60, 40}, {90, 5}}, false});
    PlotLayer red{9, qRgb(0xFF, 0x00, 0x00), QStringLiteral("9 红色"), {}};
    // Four decimals to test rounding: 1.2346 mm is 49.384 HPGL units, written as 49, and 1.235 in
    // G-code and SVG; 3.0004 becomes 120 units and 3.
    red.paths.push_back({{{1.2346, 2.5}, {3.0004, 2.5}}, false});
    drawing.layers = {yellow, blue, red};
    return drawing;
}

OutputJob jobOf(ExportFormat format, PlotMode mode = PlotMode::Traced)
{
    OutputJob job;
    job.format = format;
    // The short code holds <, & and >, so the SVG title must escape it and the G-code comment must
    // carry it as it is.
    job.pattern.code = QStringLiteral("CODE<&>");
    job.pattern.fullCode = QStringLiteral("FULLCODE123");
    PlotSettings settings;
    settings.mode = mode;
    // The pen width of 0.35 mm is what the plotter SVG layers show as stroke-width.
    settings.penWidthMm = 0.35;
    job.plot = settings;
    return job;
}

QByteArray written(const PlotDrawing& drawing, const OutputJob& job, OutputResult* result = nullptr)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Writes with the writer that plotWriterFor picks for the job's format into an in-memory
    // buffer, with no progress object, and hands back the result only when asked.
    const OutputResult got = plotWriterFor(job.format).write(drawing, job, buffer, nullptr);
    if (result)
        *result = got;
    return bytes;
}

// A real slide on A4 (portrait), plotted in a mode, to a file of the format.
OutputJob slideJob(const SlideRecipe& recipe, ExportFormat format, PlotMode mode, const QString& path)
{
    OutputJob job;
    job.pattern.picture = slidePicture(recipe, &job.pattern.code);
    job.pattern.fullCode = PatternCode::encode(recipe);
    // The frame is paperFrame(A4, false), which the hp2xx checks take as 210 × 297 mm and the
    // Inkscape check reads back as 595 × 842 pt.
    job.frame = paperFrame(PaperSize::A4, false);
    job.format = format;
    job.path = path;
    PlotSettings settings;
    settings.mode = mode;
    job.plot = settings;
    return job;
}

// Refuses every byte past a limit, as a full disk does.
class RefusingDevice final : public QIODevice
{
public:
    explicit RefusingDevice(qint64 limit)
        : m_limit(limit)
    {
        // Opens itself for writing at construction, so a writer can be handed the device straight
        // away.
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write that would pass the limit is refused whole with -1 and nothing of it is counted;
    // with limit 0 the first write that is not empty fails, and with the file's exact size every
    // write succeeds.
    qint64 writeData(const char*, qint64 length) override
    {
        if (m_taken + length > m_limit)
            return -1;
        m_taken += length;
        return length;
    }

private:
    qint64 m_limit;
    qint64 m_taken = 0;
};

// Asks to stop once the job has told some progress.
class CancelAfterReports final : public OutputProgress
{
public:
    // cancelled turns true once advanced has been called reports times; with 1 the job is asked to
    // stop straight after its first report.
    explicit CancelAfterReports(int reports)
        : m_reports(reports)
    {}
    void advanced(int) override { ++m_told; }
    bool cancelled() const override { return m_told >= m_reports; }

private:
    int m_reports;
    int m_told = 0;
};

// Every percentage told, to see that it climbs.
class ProgressLog final : public OutputProgress
{
public:
    void advanced(int percent) override { percents.append(percent); }
    QList<int> percents;
};

// started stays false when the program did not start within 30 s, and exitCode stays -1 when it
// did not start, timed out or did not exit normally.
struct ToolRun
{
    bool started = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A checking tool, with a bounded wait and a home of its own (Inkscape writes its settings there).
ToolRun runTool(const QString& program, const QStringList& arguments, const QString& home, int seconds = 120)
{
    ToolRun run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME, the XDG config, cache and data folders and the runtime folder all point into home, so
    // no tool reads or writes the user's own settings.
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A program that does not start within 30 s returns started false and exitCode -1, which fails
    // each caller's exitCode check.
    if (!process.waitForStarted(30'000))
        return run;
    run.started = true;
    // On timeout the process is killed and waited for, and err says how long it ran; exitCode is
    // left at -1.
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished(10'000);
        run.err = "timed out after " + QByteArray::number(seconds) + " s";
        return run;
    }
    // A crash counts as -1, not as whatever exit code Qt reports for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// A Python that has the ezdxf module: the system's own first, where the Debian package puts it.
QString pythonWithEzdxf(const QString& home)
{
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        // An absolute path must exist as a file; a bare name must be found on PATH.
        if (candidate.startsWith(u'/') ? !QFile::exists(candidate) : QStandardPaths::findExecutable(candidate).isEmpty())
            continue;
        // The candidate is kept only if "import ezdxf" exits 0 within 60 s; if none passes, an
        // empty string tells the callers to skip.
        if (runTool(candidate, {QStringLiteral("-c"), QStringLiteral("import ezdxf")}, home, 60).exitCode == 0)
            return candidate;
    }
    return {};
}

// HPGL instructions without their terminators and line breaks.
QStringList hpglInstructions(const QByteArray& hpgl)
{
    QStringList instructions;
    // Splitting on semicolons and trimming each piece drops the line breaks, and the empty piece
    // after the last terminator is left out.
    for (const QString& part : QString::fromLatin1(hpgl).split(u';')) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            instructions.append(trimmed);
    }
    return instructions;
}

// The G-code lines without comments, and the comments alone.
struct GcodeText
{
    QStringList commands;
    QStringList comments;
};
GcodeText gcodeText(const QByteArray& gcode)
{
    GcodeText text;
    // Each line splits at its first semicolon: the trimmed text before it is a command, the
    // trimmed text after it a comment; a comment-only line adds no command, and an empty comment
    // is still added.
    for (const QString& line : QString::fromUtf8(gcode).split(u'\n')) {
        const qsizetype semicolon = line.indexOf(u';');
        const QString command = (semicolon < 0 ? line : line.left(semicolon)).trimmed();
        if (semicolon >= 0)
            text.comments.append(line.mid(semicolon + 1).trimmed());
        if (!command.isEmpty())
            text.commands.append(command);
    }
    return text;
}

double wordValue(const QString& command, QChar letter)
{
    // Returns the value of the first space-separated word that starts with letter; for "G1 X10 Y40
    // F1200" and 'Y' that is 40. SkipEmptyParts keeps word.front() off an empty word.
    for (const QString& word : command.split(u' ', Qt::SkipEmptyParts))
        if (word.front() == letter)
            return word.mid(1).toDouble();
    // NaN equals nothing, so a missing word fails any QCOMPARE against a number.
    return qQNaN();
}

} // namespace

class PlotWritersTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // HPGL
    void hpglHoldsTheHandMadeDrawingInPlotterUnits();
    void hpglSplitsLongStrokesAndDropsRepeatedUnits();
    void hpglOfARealSlideRendersWithHp2xx_data();
    void hpglOfARealSlideRendersWithHp2xx();

    // G-code
    void gcodeMovesThePenWithTheSnippets();
    void gcodeWritesAFilePerColour();
    void gcodeFilesPerColourAreAllOrNone();
    void colourFileNames_data();
    void colourFileNames();

    // DXF
    void dxfPassesEzdxfAudit_data();
    void dxfPassesEzdxfAudit();
    void indexedColoursMatchEzdxf();

    // Plotter SVG
    void svgHoldsStrokesInLayers_data();
    void svgHoldsStrokesInLayers();
    void svgBackgroundOnlyWhenAsked();
    void svgOfARealSlideOpensInInkscape();

    // Every writer
    void refusedBytesAreAWriteError_data();
    void refusedBytesAreAWriteError();
    void cancelledJobsLeaveNoFile_data();
    void cancelledJobsLeaveNoFile();
    void progressClimbs_data();
    void progressClimbs();

private:
    // One temporary folder, checked in initTestCase, is the home of every external tool run in
    // this test.
    QTemporaryDir m_home;
};

void PlotWritersTest::initTestCase() { QVERIFY(m_home.isValid()); }

// Every instruction of the hand-made drawing, worked out by hand: 40 units per millimetre, y
// from the bottom of the 50 mm sheet (2000 units).
void PlotWritersTest::hpglHoldsTheHandMadeDrawingInPlotterUnits()
{
    OutputResult result;
    // Expected pairs: x times 40 and (50 − y) times 40, so the corner's start (10, 10) is
    // 400,1600, the dot (50, 25) is 2000,1000, and the blue stroke's (60, 40) is 2400,400.
    const QByteArray hpgl = written(handMade(), jobOf(ExportFormat::Hpgl), &result);
    QVERIFY(result.ok());
    const QStringList expected = {
        "IN",
        "SP1",
        "PU400,1600", "PD800,1600,800,1200",                // the open corner
        "PU1200,1600", "PD1600,1600,1400,1200,1200,1600",   // the triangle, back to its start
        "PU2000,1000", "PD",                                // the dot: a pen touch
        "SP2",
        "PU2400,400", "PD3600,1800",
        "SP1",                                              // pen 9 of 8 is pen 1 again
        "PU49,1900", "PD120,1900",                          // 1.2346 mm is 49.38 units
        "PU", "SP0",
    };
    QCOMPARE(hpglInstructions(hpgl), expected);
}

// A stroke of 300 points, 0.1 mm (4 units) apart, goes out in instructions of at most 128 pairs;
// points closer than half a unit to the last one are left out, and a stroke that never leaves its
// first unit is a pen touch.
void PlotWritersTest::hpglSplitsLongStrokesAndDropsRepeatedUnits()
{
    // Each point is followed by one 0.005 mm off, 0.2 units, under half a unit, so every second
    // point must be dropped.
    PlotDrawing drawing;
    drawing.sheetMm = QSizeF(50, 50);
    PlotLayer layer{1, qRgb(0, 0, 0), QStringLiteral("1 黑色"), {}};
    PlotPath along;
    for (int i = 0; i < 300; ++i) {
        along.points.push_back({10 + i * 0.1, 25});
        along.points.push_back({10 + i * 0.1 + 0.005, 25.005}); // the same unit again
    }
    layer.paths.push_back(along);
    // Three points within 0.4 units of each other round to the single unit (200, 1800), so this
    // closed path must become a pen touch.
    layer.paths.push_back({{{5, 5}, {5.01, 5}, {5, 5.01}}, true});
    drawing.layers = {layer};
    const QStringList instructions = hpglInstructions(written(drawing, jobOf(ExportFormat::Hpgl)));
    // The stroke starts at (10, 25) mm, 400,1000 in units; point i lies 4i units to the right.
    QStringList expected = {"IN", "SP1", "PU400,1000"};
    QStringList pairs;
    for (int i = 1; i < 300; ++i) {
        pairs.append(QStringLiteral("%1,1000").arg(400 + 4 * i));
        // A PD is closed at 128 pairs or at the last point, so the 299 pairs after the start go
        // out as 128, 128 and 43.
        if (pairs.size() == 128 || i == 299) {
            expected.append(u"PD"_qs + pairs.join(u','));
            pairs.clear();
        }
    }
    expected += QStringList{"PU200,1800", "PD", "PU", "SP0"};
    QCOMPARE(instructions, expected);
}

void PlotWritersTest::hpglOfARealSlideRendersWithHp2xx_data()
{
    QTest::addColumn<SlideRecipe>("recipe");
    QTest::addColumn<PlotMode>("mode");
    QTest::newRow("curves, traced") << curveSlideRecipe() << PlotMode::Traced;
    QTest::newRow("curves, dots") << curveSlideRecipe() << PlotMode::Dots;
    QTest::newRow("stars, traced") << geometricSlideRecipe() << PlotMode::Traced;
}

void PlotWritersTest::hpglOfARealSlideRendersWithHp2xx()
{
    QFETCH(SlideRecipe, recipe);
    QFETCH(PlotMode, mode);
    // Skipped, not failed, when hp2xx is not on PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("hp2xx")).isEmpty())
        QSKIP("hp2xx is not installed");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("slide.hpgl"));
    const OutputJob job = slideJob(recipe, ExportFormat::Hpgl, mode, path);
    QVERIFY(runOutputJob(job).ok());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList instructions = hpglInstructions(file.readAll());
    QVERIFY(instructions.size() > 4);
    QCOMPARE(instructions.front(), QStringLiteral("IN"));
    QCOMPARE(instructions.mid(instructions.size() - 2), QStringList({"PU", "SP0"}));
    // Every coordinate a whole plotter unit on the A4 sheet (8400 x 11880 units).
    static const QRegularExpression pair(QStringLiteral(R"((-?\d+),(-?\d+))"));
    for (const QString& instruction : instructions) {
        // Only IN, PU, PD and SP with one digit are allowed, followed by nothing but digits,
        // commas and minus signs.
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^(IN|PU|PD|SP\d)([-\d,]*)$)")).match(instruction).hasMatch(),
                 qPrintable(instruction));
        for (auto match = pair.globalMatch(instruction); match.hasNext();) {
            const auto found = match.next();
            QVERIFY(found.captured(1).toInt() >= 0 && found.captured(1).toInt() <= 8400);
            QVERIFY(found.captured(2).toInt() >= 0 && found.captured(2).toInt() <= 11880);
        }
    }
    const QString png = folder.filePath(QStringLiteral("slide.png"));
    // Renders the file quietly to a PNG, with the shared temporary home.
    const ToolRun run = runTool(QStringLiteral("hp2xx"), {"-q", "-m", "png", "-f", png, path}, m_home.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QImage image(png);
    QVERIFY2(!image.isNull(), "hp2xx wrote no picture");
    // Something is drawn: not every pixel the colour of the first.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    qint64 inked = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            inked += pixels.pixel(x, y) != pixels.pixel(0, 0);
    QVERIFY2(inked > 100, qPrintable(QString::number(inked)));
}

void PlotWritersTest::gcodeMovesThePenWithTheSnippets()
{
    OutputJob job = jobOf(ExportFormat::Gcode);
    // Snippets of two lines each: pen-up has an indented second line and a trailing newline,
    // pen-down neither, and both are checked line by line below.
    job.plot->gcode.penUp = QStringLiteral("M5\n  G4 P0.2\n");
    job.plot->gcode.penDown = QStringLiteral("M3 S90\nG4 P0.3");
    job.plot->gcode.drawFeed = 1200;
    job.plot->gcode.travelFeed = 4000;
    OutputResult result;
    const QByteArray bytes = written(handMade(), job, &result);
    QVERIFY(result.ok());
    const GcodeText text = gcodeText(bytes);
    QVERIFY(text.comments.join(u'\n').contains(QStringLiteral("CODE<&>")));

    // Millimetres and absolute before the first move.
    qsizetype firstMove = 0;
    // Index of the first travel move; it must be neither the first command nor missing.
    while (firstMove < text.commands.size() && !text.commands[firstMove].startsWith(QLatin1String("G0 ")))
        ++firstMove;
    QVERIFY(firstMove > 0 && firstMove < text.commands.size());
    // Millimetres and absolute coordinates must both be set before any move.
    QVERIFY(text.commands.indexOf(QStringLiteral("G21")) >= 0 && text.commands.indexOf(QStringLiteral("G21")) < firstMove);
    QVERIFY(text.commands.indexOf(QStringLiteral("G90")) >= 0 && text.commands.indexOf(QStringLiteral("G90")) < firstMove);

    // Replays the pen: travel only lifted, drawing only lowered; the strokes drawn, y up.
    bool down = false;
    int lowered = 0;
    QList<QPointF> strokes;
    int pauses = 0;
    QList<int> pausesAfterPaths;
    for (qsizetype i = 0; i < text.commands.size(); ++i) {
        const QString& command = text.commands[i];
        // The pen-down snippet's first line must come with its pause right after it and only while
        // the pen is up.
        if (command == QLatin1String("M3 S90")) {
            QCOMPARE(text.commands.value(i + 1), QStringLiteral("G4 P0.3"));
            QVERIFY(!down);
            down = true;
            ++lowered;
        } else if (command == QLatin1String("M5")) {
            QCOMPARE(text.commands.value(i + 1), QStringLiteral("G4 P0.2"));
            down = false;
        } else if (command.startsWith(QLatin1String("G0 "))) {
            QVERIFY2(!down, qPrintable(command));
            // Every travel carries the travel feed of 4000.
            QCOMPARE(wordValue(command, u'F'), 4000.0);
            strokes.append(QPointF(wordValue(command, u'X'), wordValue(command, u'Y')));
        } else if (command.startsWith(QLatin1String("G1 "))) {
            // Drawing moves only happen with the pen down.
            QVERIFY2(down, qPrintable(command));
            // The feed is set on the first stroke after each lowering (the snippet may change it).
            if (text.commands[i - 1] == QLatin1String("G4 P0.3"))
                QCOMPARE(wordValue(command, u'F'), 1200.0);
            strokes.append(QPointF(wordValue(command, u'X'), wordValue(command, u'Y')));
        } else if (command == QLatin1String("M0")) {
            QVERIFY(!down);
            ++pauses;
            pausesAfterPaths.append(lowered);
        }
    }
    QVERIFY(!down);
    // Five lowerings, one per path: three in layer 1 and one each in layers 2 and 9; the pauses
    // fall after the third and fourth, between the layers.
    QCOMPARE(lowered, 5);
    QCOMPARE(pauses, 2);
    QCOMPARE(pausesAfterPaths, QList<int>({3, 4}));
    // Points with y flipped to 50 − y. The triangle ends back at (30, 40). The dot is one travel
    // to (50, 25) and no drawing move. 1.2346 becomes 1.235.
    const QList<QPointF> expected = {{10, 40}, {20, 40}, {20, 30}, {30, 40}, {40, 40}, {35, 30}, {30, 40},
                                     {50, 25}, {60, 10}, {90, 45}, {1.235, 47.5}, {3, 47.5}};
    QCOMPARE(strokes, expected);
    // Each pause names the pen to put in.
    QVERIFY(bytes.contains("M0 ; change the pen to 2 蓝色 #0055ff"));
    QVERIFY(bytes.contains("M0 ; change the pen to 9 红色 #ff0000"));
}

void PlotWritersTest::gcodeWritesAFilePerColour()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("slide.gcode"));
    OutputJob job = slideJob(curveSlideRecipe(), ExportFormat::Gcode, PlotMode::Traced, path);
    job.plot->gcode.filePerColour = true;
    // plannedPlotOf gives the drawing the job will write, so the expected file names can be built
    // from its layers.
    const std::optional<PlotDrawing> drawing = plannedPlotOf(job);
    QVERIFY(drawing && drawing->layers.size() >= 2);
    QVERIFY(runOutputJob(job).ok());
    QStringList expected;
    for (const PlotLayer& layer : drawing->layers)
        expected.append(QStringLiteral("slide-%1-%2.gcode").arg(layer.number).arg(QColor::fromRgb(layer.colour).name().mid(1)));
    expected.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expected);
    for (const QString& name : expected) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const GcodeText text = gcodeText(file.readAll());
        QVERIFY(text.commands.contains(QStringLiteral("G21")));
        // Each file holds one layer, so it has one "layer" comment and no pause, and it ends with
        // M2.
        QVERIFY2(!text.commands.contains(QStringLiteral("M0")), "one pen per file: no pause to change it");
        QCOMPARE(text.comments.filter(QRegularExpression(QStringLiteral("^layer "))).size(), 1);
        QCOMPARE(text.commands.back(), QStringLiteral("M2"));
    }
}

// A colour's name taken by a folder is refused before anything is written; a disk that fills
// on a later file takes back the files already written.
void PlotWritersTest::gcodeFilesPerColourAreAllOrNone()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("slide.nc"));
    OutputJob job = slideJob(curveSlideRecipe(), ExportFormat::Gcode, PlotMode::Dots, path);
    job.plot->gcode.filePerColour = true;
    const std::optional<PlotDrawing> drawing = plannedPlotOf(job);
    QVERIFY(drawing && drawing->layers.size() >= 2);
    // A folder is made where the last colour's file would go, so the job must fail before writing
    // any colour.
    const QString last = colourFilePath(path, drawing->layers.back());
    QVERIFY(QDir().mkdir(last));
    QCOMPARE(runOutputJob(job).error, OutputError::TargetIsFolder);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());
    // The folder is removed again so the later runs can write there.
    QVERIFY(QDir().rmdir(last));

    // Two colours whose files grow in the order they are written: a limit of the first's size lets
    // it be written whole and stops the second half-way.
    const auto fileSize = [&](const PlotLayer& layer) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PlotDrawing one = *drawing;
        one.layers = {layer};
        return gcodeWriter().write(one, job, buffer, nullptr).ok() ? bytes.size() : -1;
    };
    qsizetype limit = -1;
    // Looks for layers i before j whose j file is more than 100 bytes bigger than i's; only those
    // two are then kept, and i's size is the limit.
    for (std::size_t i = 0; i < drawing->layers.size() && limit < 0; ++i)
        for (std::size_t j = i + 1; j < drawing->layers.size() && limit < 0; ++j)
            if (fileSize(drawing->layers[i]) + 100 < fileSize(drawing->layers[j])) {
                job.plot->layers = {drawing->layers[i].number, drawing->layers[j].number};
                limit = fileSize(drawing->layers[i]);
            }
    QVERIFY2(limit > 0, "no colour's file is larger than an earlier one's");
    OutputResult result;
    {
        // With a file-size limit of the first file's size plus 10 bytes, the first file fits whole
        // and the second, over 100 bytes larger, cannot; the limit ends with this scope.
        const FileSizeLimit sizeLimit(rlim_t(limit + 10));
        result = runOutputJob(job);
    }
    QCOMPARE(result.error, OutputError::WriteFailed);
    // Hidden files are listed too, so the first file and any temporary file must both be gone
    // after the failure.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Without the limit the same job writes both files.
    QVERIFY(runOutputJob(job).ok());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

void PlotWritersTest::colourFileNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("number");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("expected");
    // The number and the colour as six hex digits go before the last suffix; a name without a
    // suffix gets .gcode, and only the last dot of a dotted name starts the suffix.
    QTest::newRow("gcode") << "/tmp/out/plot.gcode" << 2 << qRgb(0, 0x55, 0xFF) << "/tmp/out/plot-2-0055ff.gcode";
    QTest::newRow("nc, dotted name") << "/tmp/a.b.nc" << 11 << qRgb(0xFF, 0xCC, 0) << "/tmp/a.b-11-ffcc00.nc";
    QTest::newRow("no suffix") << "/tmp/plot" << 1 << qRgb(1, 2, 3) << "/tmp/plot-1-010203.gcode";
}

void PlotWritersTest::colourFileNames()
{
    QFETCH(QString, chosen);
    QFETCH(int, number);
    QFETCH(QRgb, colour);
    QFETCH(QString, expected);
    PlotLayer layer;
    layer.number = number;
    layer.colour = colour;
    QCOMPARE(colourFilePath(chosen, layer), expected);
}

void PlotWritersTest::dxfPassesEzdxfAudit_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("hand-made") << "hand-made";
    QTest::newRow("curves, traced") << "traced";
    QTest::newRow("curves, dots") << "dots";
    QTest::newRow("stars, traced") << "stars";
}

void PlotWritersTest::dxfPassesEzdxfAudit()
{
    QFETCH(QString, which);
    const QString python = pythonWithEzdxf(m_home.path());
    if (python.isEmpty())
        QSKIP("no Python with ezdxf");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plot.dxf"));
    PlotDrawing drawing;
    // The hand-made drawing is written straight through the writer; the slides go through
    // runOutputJob, and their planned drawing is kept to compare.
    if (which == QLatin1String("hand-made")) {
        drawing = handMade();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(plotWriterFor(ExportFormat::Dxf).write(drawing, jobOf(ExportFormat::Dxf), file, nullptr).ok());
    } else {
        const SlideRecipe recipe = which == QLatin1String("stars") ? geometricSlideRecipe() : curveSlideRecipe();
        const PlotMode mode = which == QLatin1String("dots") ? PlotMode::Dots : PlotMode::Traced;
        const OutputJob job = slideJob(recipe, ExportFormat::Dxf, mode, path);
        drawing = *plannedPlotOf(job);
        QVERIFY(runOutputJob(job).ok());
    }
    // Reads the file with ezdxf, audits it, collects each layer's colour, its polylines with their
    // closed flag and points, its circles as centre and radius and any other entity types, and
    // prints it all as JSON.
    const QString script = QStringLiteral(R"(
import ezdxf, json, sys
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
layers = {}
for layer in doc.layers:
    layers[layer.dxf.name] = {"color": layer.dxf.color, "polylines": [], "circles": []}
for e in doc.modelspace():
    entry = layers.setdefault(e.dxf.layer, {"color": None, "polylines": [], "circles": []})
    if e.dxftype() == "POLYLINE":
        entry["polylines"].append({"closed": e.is_closed, "points": [[v.dxf.location.x, v.dxf.location.y] for v in e.vertices]})
    elif e.dxftype() == "CIRCLE":
        entry["circles"].append([e.dxf.center.x, e.dxf.center.y, e.dxf.radius])
    else:
        entry.setdefault("other", []).append(e.dxftype())
print(json.dumps({"version": doc.dxfversion, "units": doc.header.get("$INSUNITS"),
                  "errors": [str(x.message) for x in auditor.errors], "fixes": [str(x.message) for x in auditor.fixes],
                  "layers": layers}))
)");
    const ToolRun run = runTool(python, {QStringLiteral("-c"), script, path}, m_home.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QJsonObject report = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(report.value("version").toString(), QStringLiteral("AC1009"));
    // $INSUNITS 4 is millimetres in the DXF header.
    QCOMPARE(report.value("units").toInt(), 4);
    QVERIFY2(report.value("errors").toArray().isEmpty(), QJsonDocument(report.value("errors").toArray()).toJson().constData());
    QVERIFY2(report.value("fixes").toArray().isEmpty(), QJsonDocument(report.value("fixes").toArray()).toJson().constData());

    // One layer per pen colour (and layer 0, which every drawing has), with its paths.
    const QJsonObject layers = report.value("layers").toObject();
    // Each layer is named PEN, its number, an underscore and its colour as upper-case hex, beside
    // layer 0.
    QStringList expectedNames = {QStringLiteral("0")};
    for (const PlotLayer& layer : drawing.layers)
        expectedNames.append(QStringLiteral("PEN%1_%2").arg(layer.number).arg(QColor::fromRgb(layer.colour).name().mid(1).toUpper()));
    QStringList names = layers.keys();
    // ezdxf adds this layer to every document it loads.
    names.removeOne(QStringLiteral("Defpoints"));
    names.sort();
    expectedNames.sort();
    QCOMPARE(names.join(u','), expectedNames.join(u','));
    for (const PlotLayer& layer : drawing.layers) {
        const QString name = QStringLiteral("PEN%1_%2").arg(layer.number).arg(QColor::fromRgb(layer.colour).name().mid(1).toUpper());
        const QJsonObject entry = layers.value(name).toObject();
        QVERIFY(!entry.contains("other"));
        int dots = 0, closed = 0;
        for (const PlotPath& path : layer.paths) {
            dots += path.isDot();
            // A closed path counts as a closed polyline only with more than two points.
            closed += path.closed && path.points.size() > 2;
        }
        // Dot paths must be circles and every other path a polyline, with nothing else on the
        // layer.
        QCOMPARE(entry.value("circles").toArray().size(), dots);
        QCOMPARE(entry.value("polylines").toArray().size(), qsizetype(layer.paths.size()) - dots);
        int closedRead = 0;
        for (const QJsonValue& polyline : entry.value("polylines").toArray())
            closedRead += polyline.toObject().value("closed").toBool();
        QCOMPARE(closedRead, closed);
    }
    if (which != QLatin1String("hand-made"))
        return;
    // The numbers of the hand-made drawing, y up from the 50 mm sheet's bottom.
    const QJsonObject yellow = layers.value("PEN1_FFCC00").toObject();
    QCOMPARE(yellow.value("color").toInt(), 40); // (255, 191, 0) is nearest to (255, 204, 0)
    const QJsonArray polylines = yellow.value("polylines").toArray();
    QCOMPARE(polylines[0].toObject().value("closed").toBool(), false);
    QCOMPARE(polylines[0].toObject().value("points").toArray(),
             QJsonArray({QJsonArray{10.0, 40.0}, QJsonArray{20.0, 40.0}, QJsonArray{20.0, 30.0}}));
    QCOMPARE(polylines[1].toObject().value("closed").toBool(), true);
    QCOMPARE(polylines[1].toObject().value("points").toArray().size(), 3);
    // The dot (50, 25) stays at y 50 − 25 = 25 and has radius 0.25, half its 0.5 mm diameter.
    QCOMPARE(yellow.value("circles").toArray(), QJsonArray({QJsonArray{50.0, 25.0, 0.25}}));
    // Pure red maps to colour index 1.
    QCOMPARE(layers.value("PEN9_FF0000").toObject().value("color").toInt(), 1);
}

// The indexed colours and the nearest choice against ezdxf's own table.
void PlotWritersTest::indexedColoursMatchEzdxf()
{
    const QString python = pythonWithEzdxf(m_home.path());
    if (python.isEmpty())
        QSKIP("no Python with ezdxf");
    const ToolRun run = runTool(python, {QStringLiteral("-c"),
                                         QStringLiteral("from ezdxf.colors import aci2rgb\n"
                                                        "print(' '.join('%d,%d,%d' % tuple(aci2rgb(i)) for i in range(1, 250)))")},
                                m_home.path());
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // ezdxf's RGB for indices 1 to 249, one "r,g,b" word each.
    const QStringList colours = QString::fromLatin1(run.out).split(u' ', Qt::SkipEmptyParts);
    QCOMPARE(colours.size(), 249);
    // The wheel's brighter half, a rounding step apart at most. Tables disagree on the greys (250
    // to 255) and on the darkest half-saturated colours (ezdxf has 88 where the wheel gives 38).
    for (int index = 1; index < 250; ++index) {
        // From index 10 on, skips those whose last digit is 4 to 9, the rows the comment above
        // leaves out.
        if (index >= 10 && index % 10 >= 4)
            continue;
        const QStringList rgb = colours[index - 1].split(u',');
        const QRgb theirs = qRgb(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        const QRgb ours = indexedColour(index);
        // The largest difference in any one channel, which must be at most 1.
        const int apart = std::max({std::abs(qRed(ours) - qRed(theirs)), std::abs(qGreen(ours) - qGreen(theirs)),
                                    std::abs(qBlue(ours) - qBlue(theirs))});
        QVERIFY2(apart <= 1,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(index).arg(QColor::fromRgb(indexedColour(index)).name(),
                                                                             QColor::fromRgb(theirs).name())));
    }
    QCOMPARE(nearestColourIndex(qRgb(255, 0, 0)), 1);
    QCOMPARE(nearestColourIndex(qRgb(0, 0, 250)), 5);
    QCOMPARE(nearestColourIndex(qRgb(160, 80, 80)), 13); // (165, 82, 82)
}

namespace {

struct SvgRead
{
    QString width, height, viewBox;
    QStringList labels;      // the layers' labels, in order
    QStringList strokes;     // their stroke colours
    QStringList strokeWidths;
    QStringList paths;       // every path's d
    QList<double> circleRadii;
    QStringList otherShapes; // elements that are neither paths, circles nor layers
    QStringList fills;       // every fill other than none
    // Layers that lack a round line cap or a round line join.
    int layersWithoutRoundEnds = 0;
};

SvgRead readSvg(const QByteArray& svg)
{
    SvgRead read;
    QXmlStreamReader xml(svg);
    static const QString inkscape = QStringLiteral("http://www.inkscape.org/namespaces/inkscape");
    while (!xml.atEnd()) {
        // Only start elements are looked at.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = xml.name().toString();
        const QString fill = attributes.value("fill").toString();
        // Every element's fill other than none is recorded as name=fill, whatever the element.
        if (!fill.isEmpty() && fill != QLatin1String("none"))
            read.fills.append(name + u'=' + fill);
        if (name == QLatin1String("svg")) {
            read.width = attributes.value("width").toString();
            read.height = attributes.value("height").toString();
            read.viewBox = attributes.value("viewBox").toString();
        } else if (name == QLatin1String("g")) {
            // Groups that are not Inkscape layers are skipped and counted as nothing.
            if (attributes.value(inkscape, "groupmode") != QLatin1String("layer"))
                continue;
            read.labels.append(attributes.value(inkscape, "label").toString());
            read.strokes.append(attributes.value("stroke").toString());
            read.strokeWidths.append(attributes.value("stroke-width").toString());
            read.layersWithoutRoundEnds += attributes.value("stroke-linecap") != QLatin1String("round")
                                           || attributes.value("stroke-linejoin") != QLatin1String("round");
        } else if (name == QLatin1String("path")) {
            read.paths.append(attributes.value("d").toString());
        } else if (name == QLatin1String("circle")) {
            read.circleRadii.append(attributes.value("r").toDouble());
        } else if (name != QLatin1String("title") && name != QLatin1String("desc") && name != QLatin1String("metadata")
                   && name != QLatin1String("patternCode")) {
            read.otherShapes.append(name);
        }
    }
    if (xml.hasError())
        read.otherShapes.append(QStringLiteral("error: ") + xml.errorString());
    return read;
}

} // namespace

void PlotWritersTest::svgHoldsStrokesInLayers_data()
{
    QTest::addColumn<PlotMode>("mode");
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<double>>("radii");
    // In traced mode the dot is a zero-length path "M50 25h0"; in dots mode it is left out of the
    // paths and becomes a circle of radius 0.25. SVG keeps y downwards, and numbers are trimmed:
    // 3.0004 is written 3.
    QTest::newRow("traced: the dot a pen touch")
        << PlotMode::Traced
        << QStringList{"M10 10L20 10 20 20", "M30 10L40 10 35 20Z", "M50 25h0", "M60 40L90 5", "M1.235 2.5L3 2.5"}
        << QList<double>{};
    QTest::newRow("dots: the dot a circle of its diameter")
        << PlotMode::Dots << QStringList{"M10 10L20 10 20 20", "M30 10L40 10 35 20Z", "M60 40L90 5", "M1.235 2.5L3 2.5"}
        << QList<double>{0.25};
}

void PlotWritersTest::svgHoldsStrokesInLayers()
{
    QFETCH(PlotMode, mode);
    QFETCH(QStringList, paths);
    QFETCH(QList<double>, radii);
    OutputResult result;
    const QByteArray svg = written(handMade(), jobOf(ExportFormat::Svg, mode), &result);
    QVERIFY(result.ok());
    const SvgRead read = readSvg(svg);
    // Width and height in millimetres, and a view box in the same units as the points.
    QCOMPARE(read.width, QStringLiteral("100mm"));
    QCOMPARE(read.height, QStringLiteral("50mm"));
    QCOMPARE(read.viewBox, QStringLiteral("0 0 100 50"));
    QCOMPARE(read.labels, QStringList({"1 黄色", "2 蓝色", "9 红色"}));
    QCOMPARE(read.strokes, QStringList({"#ffcc00", "#0055ff", "#ff0000"}));
    QCOMPARE(read.strokeWidths, QStringList({"0.35", "0.35", "0.35"}));
    // Every layer has round caps and joins.
    QCOMPARE(read.layersWithoutRoundEnds, 0);
    QCOMPARE(read.paths, paths);
    QCOMPARE(read.circleRadii, radii);
    QCOMPARE(read.fills, QStringList());
    QCOMPARE(read.otherShapes, QStringList());
    // The code where the still SVG keeps it, and escaped title text.
    QCOMPARE(readPatternCodeFromBytes(svg).code, QStringLiteral("FULLCODE123"));
    QVERIFY(svg.contains("<title>CODE&lt;&amp;&gt;</title>"));
}

// Left out by default; the canvas colour as one rectangle; a gradient as the still export's
// picture of the sheet.
void PlotWritersTest::svgBackgroundOnlyWhenAsked()
{
    OutputJob job = slideJob(curveSlideRecipe(), ExportFormat::Svg, PlotMode::Traced, QString());
    job.frame = ExportFrame{QSize(400, 300), screenDpi, std::nullopt, false};
    const std::optional<PlotDrawing> drawing = plannedPlotOf(job);
    QVERIFY(drawing);
    // No fill anywhere when background is not asked for.
    QVERIFY(readSvg(written(*drawing, job)).fills.isEmpty());

    job.plot->background = true;
    const SvgRead plain = readSvg(written(*drawing, job));
    QCOMPARE(plain.fills, QStringList({"rect=#1e3c5a"})); // RGB(30, 60, 90)

    SlideRecipe onGradient = curveSlideRecipe();
    // A gradient between two colours; the numbers 30 and QSize(800, 800) are passed on as they
    // stand.
    onGradient.gradient = GradientRecipe{RGB(0x14, 0x18, 0x24), RGB(0xEC, 0xD0, 0x48), 30, QSize(800, 800)};
    job.pattern.picture = slidePicture(onGradient);
    const QByteArray svg = written(*plannedPlotOf(job), job);
    const SvgRead read = readSvg(svg);
    // The sheet is then one image, with no filled rectangle.
    QCOMPARE(read.otherShapes, QStringList({"image"}));
    QCOMPARE(read.fills, QStringList());
    static const QRegularExpression data(QStringLiteral(R"re(href="data:image/png;base64,([A-Za-z0-9+/=]+)")re"));
    const QRegularExpressionMatch match = data.match(QString::fromLatin1(svg));
    QVERIFY(match.hasMatch());
    // The embedded PNG has the frame's 400 × 300 pixel size.
    const QImage picture = QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
    QCOMPARE(picture.size(), QSize(400, 300));
    // Dark at one end of the ramp, light at the other, and no pattern drawn into it.
    const auto lightness = [&](int x, int y) { return QColor(picture.pixel(x, y)).lightness(); };
    // The bottom-left and top-right corners differ in lightness by more than 100.
    QVERIFY(std::abs(lightness(0, 299) - lightness(399, 0)) > 100);
}

void PlotWritersTest::svgOfARealSlideOpensInInkscape()
{
    if (QStandardPaths::findExecutable(QStringLiteral("inkscape")).isEmpty())
        QSKIP("Inkscape is not installed");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("slide.svg"));
    const OutputJob job = slideJob(curveSlideRecipe(), ExportFormat::Svg, PlotMode::Traced, path);
    const std::optional<PlotDrawing> drawing = plannedPlotOf(job);
    QVERIFY(drawing && !drawing->layers.empty());
    QVERIFY(runOutputJob(job).ok());
    // Inkscape gets up to 300 s, as it can be slow to start.
    const ToolRun run = runTool(QStringLiteral("inkscape"), {QStringLiteral("--query-all"), path}, m_home.path(), 300);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    // One line per object: id,x,y,width,height in CSS pixels (96 to the inch).
    QHash<QString, QRectF> boxes;
    for (const QString& line : QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.trimmed().split(u',');
        // Only lines with exactly five fields count as object boxes.
        if (fields.size() == 5)
            boxes.insert(fields[0], QRectF(fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(), fields[4].toDouble()));
    }
    const double pxPerMm = 96 / 25.4;
    // The pen width this check uses for the slide job, which sets none itself.
    const double pen = 0.3;
    for (const PlotLayer& layer : drawing->layers) {
        // Each layer's group has the id "layer" and its number.
        const QString id = QStringLiteral("layer%1").arg(layer.number);
        QVERIFY2(boxes.contains(id), qPrintable(id));
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const PlotPath& path : layer.paths)
            for (const PlotPoint& p : path.points) {
                left = std::min(left, p.x), right = std::max(right, p.x);
                top = std::min(top, p.y), bottom = std::max(bottom, p.y);
            }
        // The layer's box is its points' box in millimetres, widened by half the pen's round ends.
        const QRectF box = boxes.value(id);
        const double reach = pen / 2;
        const double near = 0.25; // CSS pixels, about 0.07 mm
        // Each edge must be within a quarter CSS pixel of the points' box widened by half the pen.
        QVERIFY2(std::abs(box.left() - (left - reach) * pxPerMm) < near && std::abs(box.top() - (top - reach) * pxPerMm) < near
                     && std::abs(box.right() - (right + reach) * pxPerMm) < near
                     && std::abs(box.bottom() - (bottom + reach) * pxPerMm) < near,
                 qPrintable(QStringLiteral("%1: %2 %3 %4 %5").arg(id).arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height())));
    }
    QStringList layerIds = boxes.keys().filter(QRegularExpression(QStringLiteral("^layer\\d+$")));
    // As many layer groups as the planned drawing has layers.
    QCOMPARE(layerIds.size(), qsizetype(drawing->layers.size()));

    // The sheet is A4 in millimetres: Inkscape's page as a PDF is 595 x 842 points.
    const QString pdf = folder.filePath(QStringLiteral("slide.pdf"));
    const ToolRun exported = runTool(QStringLiteral("inkscape"), {path, QStringLiteral("--export-filename=") + pdf},
                                     m_home.path(), 300);
    QVERIFY2(exported.exitCode == 0, exported.err.constData());
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo is not installed");
    const ToolRun info = runTool(QStringLiteral("pdfinfo"), {pdf}, m_home.path());
    // 595.276 × 841.89 pt is 210 × 297 mm at 72 points to the inch.
    QVERIFY2(QString::fromLatin1(info.out).contains(QRegularExpression(QStringLiteral("Page size: +595.276 x 841.89 pts"))),
             info.out.constData());
}

namespace {

// The formats and modes; the G-code file per colour where the job is run whole.
void addFormatRows(bool perColourToo = true)
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<PlotMode>("mode");
    QTest::addColumn<bool>("perColour");
    QTest::newRow("plotter svg, traced") << ExportFormat::Svg << PlotMode::Traced << false;
    QTest::newRow("plotter svg, dots") << ExportFormat::Svg << PlotMode::Dots << false;
    QTest::newRow("hpgl") << ExportFormat::Hpgl << PlotMode::Traced << false;
    QTest::newRow("gcode") << ExportFormat::Gcode << PlotMode::Traced << false;
    // The per-colour row plots dots, so that mode also runs through G-code.
    if (perColourToo)
        QTest::newRow("gcode, file per colour") << ExportFormat::Gcode << PlotMode::Dots << true;
    QTest::newRow("dxf, traced") << ExportFormat::Dxf << PlotMode::Traced << false;
    QTest::newRow("dxf, dots") << ExportFormat::Dxf << PlotMode::Dots << false;
}

OutputJob realJob(ExportFormat format, PlotMode mode, bool perColour, const QString& folder)
{
    // The file is plot. with the format's suffix in the given folder.
    OutputJob job = slideJob(curveSlideRecipe(), format, mode, folder + QStringLiteral("/plot.") + suffixOf(format));
    job.plot->gcode.filePerColour = perColour;
    return job;
}

} // namespace

// No per-colour row, as the device takes a single stream.
void PlotWritersTest::refusedBytesAreAWriteError_data() { addFormatRows(false); }

// A device that takes the first bytes and then no more, at a few points of the file.
void PlotWritersTest::refusedBytesAreAWriteError()
{
    QFETCH(ExportFormat, format);
    QFETCH(PlotMode, mode);
    QFETCH(bool, perColour);
    QTemporaryDir folder;
    const OutputJob job = realJob(format, mode, perColour, folder.path());
    // The whole output in memory first, so the limits below can be taken from its size.
    QByteArray whole;
    {
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(writeOutput(job, buffer).ok());
    }
    // Refusing at the very first byte, at 100 bytes, half-way and at the last byte must each give
    // WriteFailed.
    for (const qint64 limit : {qint64(0), qint64(100), whole.size() / 2, whole.size() - 1}) {
        RefusingDevice device(limit);
        QCOMPARE(writeOutput(job, device).error, OutputError::WriteFailed);
    }
    // A device that takes exactly the whole size lets the same job succeed.
    RefusingDevice enough(whole.size());
    QVERIFY(writeOutput(job, enough).ok());
}

void PlotWritersTest::cancelledJobsLeaveNoFile_data() { addFormatRows(); }

void PlotWritersTest::cancelledJobsLeaveNoFile()
{
    QFETCH(ExportFormat, format);
    QFETCH(PlotMode, mode);
    QFETCH(bool, perColour);
    QTemporaryDir folder;
    const OutputJob job = realJob(format, mode, perColour, folder.path());
    // Cancels right after the first report and after the twentieth; neither may leave a file,
    // hidden or not, in the folder.
    for (const int reports : {1, 20}) {
        CancelAfterReports progress(reports);
        QCOMPARE(runOutputJob(job, &progress).error, OutputError::Cancelled);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

void PlotWritersTest::progressClimbs_data() { addFormatRows(); }

void PlotWritersTest::progressClimbs()
{
    QFETCH(ExportFormat, format);
    QFETCH(PlotMode, mode);
    QFETCH(bool, perColour);
    QTemporaryDir folder;
    const OutputJob job = realJob(format, mode, perColour, folder.path());
    ProgressLog progress;
    QVERIFY(runOutputJob(job, &progress).ok());
    // More than 20 reports, never falling, ending at 100, and the file written.
    QVERIFY(progress.percents.size() > 20);
    QVERIFY(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    QCOMPARE(progress.percents.back(), 100);
    QVERIFY(!QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(PlotWritersTest)
#include "tst_plotwriters.moc"
