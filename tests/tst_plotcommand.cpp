// The command line's plotter export, as a script runs it: each pen-path format written without a
// display, the options that shape the paths, and the mistakes in them refused with one line and
// status 2 before any file is made.

#include "draw/pattern/PatternCode.h"
#include "draw/pattern/SlideReplay.h"
#include "draw/surface/DrawingRecord.h"
#include "draw/surface/PictureSource.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "SlideFixtures.h"
#include "WindowlessRun.h"

#include <set>

namespace {

// Encodes the recipe into the pattern text that the tests pass after --code, so each run rebuilds
// the same slide from its code.
QString codeOf(const SlideRecipe& recipe) { return PatternCode::encode(recipe); }

// The distinct colours of the slide's dots, counted from its drawing record alone: the layers a
// plot of it has.
int dotColoursOf(const SlideRecipe& recipe)
{
    // Reads the dots from the slide's drawing record in this process, so the expected layer count
    // does not depend on the program under test.
    const std::shared_ptr<const DrawingRecord> record = slidePicture(recipe)->drawingRecord();
    // Each colour's top byte is masked off before it goes into the set, so two dots that differ
    // only there count once, e.g. 0x80FF0000 and 0xFFFF0000 both become 0xFF0000.
    std::set<QRgb> colours;
    for (const RecordedDot& dot : record->dots)
        colours.insert(dot.colour & 0xFFFFFFu);
    // The count of distinct colours is the number of pen layers that the plotter formats are
    // expected to write.
    return int(colours.size());
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // An unopenable or missing file gives empty text, so the pattern checks that follow fail on it
    // instead of the helper stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool matches(const QByteArray& text, const char* pattern)
{
    // The pattern matches anywhere in the text; without the multiline option ^ and $ mean the
    // start and end of the whole file, which is why the line patterns use (^|\n).
    return QRegularExpression(QString::fromLatin1(pattern)).match(QString::fromUtf8(text)).hasMatch();
}

// One mistake: its status, the words its one line holds, and no file made.
void checkRefused(const QStringList& arguments, int status, const QString& reason)
{
    // The run gives its exit kind, its status code and the text it wrote to the error stream.
    const Run run = runProgram(arguments);
    // A normal exit rules out a crash, so the status compared next is one the program chose.
    QCOMPARE(run.exit, QProcess::NormalExit);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.errors)));
    // The message must start with the program's prefix and hold the row's reason text.
    QVERIFY2(run.errors.startsWith(QStringLiteral("pattern-designer: ")) && run.errors.contains(reason),
             qPrintable(run.errors));
    // Exactly one newline, and that one at the end, means the refusal is a single whole line with
    // nothing printed after it.
    QVERIFY2(run.errors.count(QLatin1Char('\n')) == 1 && run.errors.endsWith(QLatin1Char('\n')), qPrintable(run.errors));
}

} // namespace

// Each test starts the built program named by DESIGNER_BINARY through runProgram and checks only
// its files, status and messages.
class PlotCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesEachPlotterFormat_data();
    void writesEachPlotterFormat();
    void svgIsAPictureWithoutPlot();
    void gcodeFilePerColour();
    void layersKeepOnlyThoseColours();
    void mistakesGetOneLineAndStatusTwo_data();
    void mistakesGetOneLineAndStatusTwo();
    void plotOptionsNeedAnExport();
    void helpListsThePlotOptions();

private:
    // Pattern code of the fixture slide, set in initTestCase.
    QString m_code;
    // Distinct dot colours of that slide, which is the layer count each plotter output should
    // show.
    int m_colours = 0;
};

void PlotCommandTest::initTestCase()
{
    // Every test needs the program's path, so a missing variable fails the whole run here instead
    // of failing each test separately.
    QVERIFY2(!qEnvironmentVariable("DESIGNER_BINARY").isEmpty(), "DESIGNER_BINARY is not set");
    // Encoded once and reused by the tests, so all of them plot the same slide.
    m_code = codeOf(curveSlideRecipe());
    m_colours = dotColoursOf(curveSlideRecipe());
    // The layer tests need a slide of several pens.
    QVERIFY2(m_colours >= 2, qPrintable(QStringLiteral("the fixture slide has %1 dot colours").arg(m_colours)));
}

// Each row names the output file, whose extension picks the format, and adds the options that come
// after --export and --code.
void PlotCommandTest::writesEachPlotterFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("patterns"); // each must match somewhere in the file
    QTest::addColumn<QStringList>("absent");   // none may
    QTest::addColumn<QString>("perLayer");     // found once for each colour of the slide
    // Pens 1 and 2 must both be selected; the per-layer pattern excludes SP0 through [1-9], so
    // only the selections of real pens are counted against the colours.
    QTest::newRow("HPGL") << "a.hpgl" << QStringList{"--paper", "A4"}
                          << QStringList{R"(^IN;)", R"(SP1;)", R"(SP2;)", R"(PU)", R"(PD)"}
                          << QStringList{} << R"(SP[1-9]\d*;)";
    QTest::newRow("HPGL named .plt, dots") << "b.plt" << QStringList{"--size", "1000x1000", "--plot", "dots"}
                                           << QStringList{R"(^IN;)", R"(SP1;)"} << QStringList{} << R"(SP[1-9]\d*;)";
    // In the source "M5\\nG4 P0.2" passes a literal backslash and n, and the file must hold a real
    // line break in its place with no literal backslash-n left, so the program has to turn the
    // escape into a newline.
    QTest::newRow("G-code with snippets")
        << "c.gcode" << QStringList{"--paper", "A3", "--pen-up", "M5\\nG4 P0.2", "--pen-down", "M3 S90"}
        << QStringList{R"((^|\n)G21\b)", R"((^|\n)G90\b)", R"((^|\n)M5\r?\nG4 P0\.2\r?\n)", R"((^|\n)M3 S90\r?\n)"}
        << QStringList{R"(G4 P0\.2\\n)", R"(M5\\n)"} << QString();
    // The .nc extension must also give G-code, and without --pen-up the file must still contain a
    // G0 Z5 line.
    QTest::newRow("G-code named .nc") << "d.nc" << QStringList{"--paper", "A4", "--landscape", "--pen-width", "0.5"}
                                      << QStringList{R"((^|\n)G21\b)", R"((^|\n)G0 Z5\b)"} << QStringList{} << QString();
    // The patterns follow DXF group codes: 0 before SECTION and EOF, 2 before the section name,
    // and 8 before a layer name, with any spacing or CR allowed.
    QTest::newRow("DXF") << "e.dxf" << QStringList{"--paper", "A4", "--margin", "10"}
                         << QStringList{R"(0\s*\n\s*SECTION\s*\n\s*2\s*\n\s*TABLES)", R"(0\s*\n\s*SECTION\s*\n\s*2\s*\n\s*ENTITIES)",
                                        R"(0\s*\n\s*EOF\s*$)", R"(\n\s*8\s*\r?\n)"}
                         << QStringList{} << QString();
    // A4 in portrait must give 210 by 297 mm; the stroke-width pattern accepts an attribute or a
    // style entry, and the non-digit that must follow means 0.4 passes while 0.45 fails.
    QTest::newRow("plotter SVG") << "f.svg" << QStringList{"--paper", "A4", "--plot", "traced", "--pen-width", "0.4"}
                                 << QStringList{R"(width="210(\.0+)?mm")", R"(height="297(\.0+)?mm")",
                                                R"(inkscape:groupmode="layer")", R"(inkscape:label="1 )",
                                                R"(inkscape:label="2 )", R"(stroke-width(="|:\s*)0?\.40*[^0-9])"}
                                 << QStringList{R"(<image)", R"(<circle)", R"(fill="#)"}
                                 << R"(inkscape:groupmode="layer")";
    // The colour is checked without regard to case, so upper- or lower-case hex digits both pass.
    QTest::newRow("plotter SVG, dots and background")
        << "g.svg" << QStringList{"--size", "800x800", "--plot", "dots", "--background", "--tolerance", "0.05"}
        << QStringList{R"(inkscape:groupmode="layer")", R"((?i)#1e3c5a)"} << QStringList{R"(<image)"} << QString();
}

void PlotCommandTest::writesEachPlotterFormat()
{
    QFETCH(QString, name);
    QFETCH(QStringList, options);
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, absent);
    QFETCH(QString, perLayer);
    // Each row writes into a fresh temporary folder, so the file check below sees only this run's
    // output.
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    const Run run = runProgram(QStringList{"--export", path, "--code", m_code} + options);
    QCOMPARE(run.exit, QProcess::NormalExit);
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    // The named file must be the only one made, so no side files or per-pen files appear without
    // --file-per-colour.
    QCOMPARE(filesIn(folder), QStringList{name});
    const QByteArray text = contentsOf(path);
    for (const QString& pattern : patterns)
        QVERIFY2(matches(text, qPrintable(pattern)), qPrintable(pattern));
    for (const QString& pattern : absent)
        QVERIFY2(!matches(text, qPrintable(pattern)), qPrintable(pattern));
    // Rows with an empty per-layer pattern skip the count, as the G-code and DXF rows do.
    if (!perLayer.isEmpty())
        QCOMPARE(QString::fromUtf8(text).count(QRegularExpression(perLayer)), m_colours);
}

// Without --plot an SVG is the picture, as before: no pen layers.
void PlotCommandTest::svgIsAPictureWithoutPlot()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.svg"));
    const Run run = runProgram({"--export", path, "--code", m_code, "--paper", "A4"});
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    const QByteArray text = contentsOf(path);
    QVERIFY(text.contains("<svg"));
    // Without --plot the SVG path must give the ordinary picture, so no layer grouping may appear.
    QVERIFY(!text.contains("inkscape:groupmode"));
}

// One file per pen, each a whole program of its own, instead of one file with pauses.
void PlotCommandTest::gcodeFilePerColour()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pens.gcode"));
    // With --file-per-colour the given path is no longer the only file, so the test lists the
    // folder instead of reading that path.
    const Run run = runProgram({"--export", path, "--code", m_code, "--paper", "A4", "--file-per-colour"});
    QCOMPARE(run.exit, QProcess::NormalExit);
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    const QStringList files = filesIn(folder);
    // One file per dot colour, e.g. three files for a three-colour slide.
    QCOMPARE(files.size(), m_colours);
    for (const QString& file : files) {
        QVERIFY2(file.endsWith(QLatin1String(".gcode")), qPrintable(file));
        const QByteArray text = contentsOf(folder.filePath(file));
        // Each file must begin its own program with the unit setting, not continue one shared
        // header.
        QVERIFY2(matches(text, R"((^|\n)G21\b)"), qPrintable(file));
        // No pause to change pens inside a file that holds one pen.
        QVERIFY2(!matches(text, R"((^|\n)M0\b)"), qPrintable(file));
    }
}

// --layers keeps the pens asked for, by number, and writes no other.
void PlotCommandTest::layersKeepOnlyThoseColours()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("second.hpgl"));
    // A number beyond the pattern's layers is passed over when another names a colour.
    const Run run = runProgram({"--export", path, "--code", m_code, "--layers", "2, 99"});
    QCOMPARE(run.exit, QProcess::NormalExit);
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    const QByteArray text = contentsOf(path);
    QVERIFY(matches(text, R"(SP\d+;)"));
    const QRegularExpression pens(QStringLiteral(R"(SP(\d+);)"));
    std::set<int> used;
    // The HPGL is read as Latin-1 text, and every pen selection in it is collected.
    for (const QRegularExpressionMatch& pen : pens.globalMatch(QString::fromLatin1(text)))
        used.insert(pen.captured(1).toInt());
    // SP0 is not a colour layer, so it is dropped before counting.
    used.erase(0); // putting the pen away
    // Only one pen remains, so layer 99 added no pen and layer 2 was the only one drawn.
    QCOMPARE(used.size(), std::size_t(1));
}

void PlotCommandTest::mistakesGetOneLineAndStatusTwo_data()
{
    // The rows need the code while the data function runs, so it is encoded here again.
    const QString code = codeOf(curveSlideRecipe());
    // The relative x.hpgl is replaced by a path in the test's own folder before the run.
    const QStringList hpgl{"--export", "x.hpgl", "--code", code};
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");
    QTest::newRow("plot with PNG") << QStringList{"--export", "x.png", "--code", code, "--plot", "traced"}
                                   << QStringLiteral("--plot 只用于");
    QTest::newRow("plot with PDF") << QStringList{"--export", "x.pdf", "--code", code, "--plot", "dots"}
                                   << QStringLiteral("--plot 只用于");
    QTest::newRow("plot with PNG by --format")
        << QStringList{"--export", "x.hpgl", "--code", code, "--format", "png", "--plot", "traced"}
        << QStringLiteral("--plot 只用于");
    QTest::newRow("plot mode unknown") << hpgl + QStringList{"--plot", "lines"} << QStringLiteral("绘图方式“lines”无效");
    QTest::newRow("margin negative") << hpgl + QStringList{"--margin", "-1"} << QStringLiteral("页边距“-1”无效");
    QTest::newRow("margin words") << hpgl + QStringList{"--margin", "wide"} << QStringLiteral("页边距“wide”无效");
    QTest::newRow("margin not finite") << hpgl + QStringList{"--margin", "inf"} << QStringLiteral("页边距“inf”无效");
    QTest::newRow("margin wider than the paper") << hpgl + QStringList{"--paper", "A4", "--margin", "105"}
                                                 << QStringLiteral("页边距 105 毫米太大");
    QTest::newRow("pen width zero") << hpgl + QStringList{"--pen-width", "0"} << QStringLiteral("笔宽“0”无效");
    QTest::newRow("pen width negative") << hpgl + QStringList{"--pen-width", "-0.3"} << QStringLiteral("笔宽“-0.3”无效");
    QTest::newRow("pen width not a number") << hpgl + QStringList{"--pen-width", "nan"} << QStringLiteral("笔宽“nan”无效");
    QTest::newRow("tolerance zero") << hpgl + QStringList{"--tolerance", "0"} << QStringLiteral("误差“0”无效");
    QTest::newRow("layers not numbers") << hpgl + QStringList{"--layers", "red,blue"} << QStringLiteral("图层“red,blue”无效");
    QTest::newRow("layers with a gap") << hpgl + QStringList{"--layers", "1,,2"} << QStringLiteral("图层“1,,2”无效");
    QTest::newRow("layer zero") << hpgl + QStringList{"--layers", "0"} << QStringLiteral("图层“0”无效");
    QTest::newRow("layers naming no colour") << hpgl + QStringList{"--layers", "40,41"} << QStringLiteral("没有图层 40,41");
    QTest::newRow("margin on a picture") << QStringList{"--export", "x.png", "--code", code, "--margin", "5"}
                                         << QStringLiteral("--margin 只用于绘图仪导出");
    QTest::newRow("layers on a picture SVG") << QStringList{"--export", "x.svg", "--code", code, "--layers", "1"}
                                             << QStringLiteral("--layers 只用于绘图仪导出");
    QTest::newRow("background on HPGL") << hpgl + QStringList{"--background"} << QStringLiteral("--background 只用于绘图仪 SVG");
    QTest::newRow("pen-up on HPGL") << hpgl + QStringList{"--pen-up", "G0 Z5"} << QStringLiteral("--pen-up 只用于 G-code");
    QTest::newRow("pen-down on SVG") << QStringList{"--export", "x.svg", "--code", code, "--plot", "dots", "--pen-down", "M3"}
                                     << QStringLiteral("--pen-down 只用于 G-code");
    QTest::newRow("file per colour on DXF") << QStringList{"--export", "x.dxf", "--code", code, "--file-per-colour"}
                                            << QStringLiteral("--file-per-colour 只用于 G-code");
    // This row does not start with --export, so its arguments go to the program unchanged.
    QTest::newRow("plot with the screensaver") << QStringList{"--root", "--plot", "dots"}
                                               << QStringLiteral("--plot 不能与 --window-id 或 --root 一起用");
    QTest::newRow("format unknown names the plotter formats")
        << QStringList{"--export", "x.out", "--code", code, "--format", "eps"} << QStringLiteral("hpgl、gcode 或 dxf");
}

void PlotCommandTest::mistakesGetOneLineAndStatusTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    // Only rows that start with --export get their path moved into the temporary folder, so a file
    // written by mistake lands there and is caught below.
    if (arguments.constFirst() == QLatin1String("--export"))
        arguments[1] = folder.filePath(arguments[1]);
    checkRefused(arguments, 2, reason);
    // A refused run must leave the folder empty, which shows the checks run before any output is
    // opened.
    QVERIFY(filesIn(folder).isEmpty());
}

// In the windows' mode the plot options are mistakes too, told before any window opens.
void PlotCommandTest::plotOptionsNeedAnExport()
{
    // A throwaway home and config and data folders keep the run away from the user's own settings
    // and files.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window mode start without a display, so the refusal is
    // tested and not a display failure.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // The callback sets the environment on the process before runProgram starts it.
    const Run run = runProgram({"--code", m_code, "--plot", "traced"}, [&](QProcess& process) { process.setProcessEnvironment(environment); });
    QCOMPARE(run.exit, QProcess::NormalExit);
    // Status 2 is the same code the export-mode refusals give.
    QCOMPARE(run.status, 2);
    // The toolkit may have remarks of its own about the environment; ours is one line among them.
    QVERIFY2(run.errors.contains(QStringLiteral("pattern-designer: --plot 只用于 --export")), qPrintable(run.errors));
}

void PlotCommandTest::helpListsThePlotOptions()
{
    QProcess process;
    // Help is asked for with no display, so printing it must not need one.
    process.setProcessEnvironment(withoutDisplay());
    process.start(qEnvironmentVariable("DESIGNER_BINARY"), {"--help"});
    // Sixty seconds allows for a slow machine; a run that has not finished by then fails the test.
    QVERIFY2(process.waitForFinished(60000), "--help to end");
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    // Each option is looked for together with its placeholder, so a missing or changed argument
    // name also fails.
    for (const char* option : {"--plot <traced|dots>", "--margin <MM>", "--pen-width <MM>", "--layers <1,2>",
                               "--tolerance <MM>", "--background", "--pen-up <TEXT>", "--pen-down <TEXT>",
                               "--file-per-colour", "--format <png|svg|pdf|hpgl|gcode|dxf>"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // Described in the program's language, as the other options are.
    const QString plotLine = help.section(QStringLiteral("--plot <traced|dots>"), 1).section(u'\n', 0, 0);
    // The rest of the --plot line, up to its newline, must contain this word, so the description
    // is given in the program's language.
    QVERIFY2(plotLine.contains(QStringLiteral("绘图仪")), qPrintable(plotLine));
}

// The macro supplies main, which runs each private slot in the order declared and feeds each _data
// function's rows to its test.
QTEST_MAIN(PlotCommandTest)
#include "tst_plotcommand.moc"
