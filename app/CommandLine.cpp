/*
 * Turns the program's arguments into one of three requests: a windowed start showing a code or a
 * file, an export that opens no window, or a screensaver show inside another X window. Each path
 * builds its own QCommandLineParser through parseOrExit. That registers every option, so help and
 * version behave the same everywhere, and each path then rejects the options that belong to the
 * others. A mistake never comes back to the caller: usageError prints one line on standard error
 * and exits with status 2. runsWithoutDisplay decides the path from the raw argv bytes without a
 * parser, and showStartRequest acts on a parsed start request once the main window is registered.
 */
#include "app/CommandLine.h"

#include "app/PatternService.h"
#include "app/canvas/PatternCodeDialog.h"
#include "app/messages/PatternMessages.h"
#include "app/registry/WindowRegistry.h"
#include "app/screensaver/XWindowShow.h"
#include "draw/base/ProgramTitle.h"
#include "draw/output/ExportNames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Accepted by both the windowed start and an export; the screensaver path refuses it.
const QCommandLineOption codeOption(QStringLiteral("code"),
                                    QStringLiteral("启动时显示这个图案代码的图案，放映暂停；与 --export 一起：导出这个图案。"),
                                    QStringLiteral("CODE"));
// Either form, "--export OUT" or "--export=OUT", also makes runsWithoutDisplay pick the windowless
// path.
const QCommandLineOption exportOption(QStringLiteral("export"),
                                      QStringLiteral("不打开窗口，把图案导出到文件 OUT（PNG、SVG、PDF，或绘图仪的 HPGL、G-code、DXF），然后退出。"),
                                      QStringLiteral("OUT"));
const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("导出的宽和高，单位像素，例如 3840x2160（默认：图案本身的大小）。"),
                                    QStringLiteral("WxH"));
const QCommandLineOption paperOption(QStringLiteral("paper"), QStringLiteral("按纸张导出：A4、A3 或 A2（默认 300 dpi，纵向）。"),
                                     QStringLiteral("A4|A3|A2"));
const QCommandLineOption landscapeOption(QStringLiteral("landscape"), QStringLiteral("纸张横向。"));
const QCommandLineOption dpiOption(QStringLiteral("dpi"), QStringLiteral("写入文件的分辨率（纸张默认 300，其他默认 96）。"),
                                   QStringLiteral("N"));
// The value is trimmed before parseWindowId checks it, so " 0x1a " is accepted.
const QCommandLineOption windowIdOption(QStringLiteral("window-id"),
                                        QStringLiteral("作为屏幕保护程序：在这个 X 窗口（十六进制 0x… 或十进制）里放映，不打开自己的窗口。"),
                                        QStringLiteral("ID"));
const QCommandLineOption rootOption(QStringLiteral("root"),
                                    QStringLiteral("作为屏幕保护程序：在 XSCREENSAVER_WINDOW 指定的窗口（没有时在根窗口）里放映。"));
const QCommandLineOption geometricOption(QStringLiteral("geometric"),
                                         QStringLiteral("与 --window-id 或 --root 一起：放映几何图案，而不是曲线图案。"));
const QCommandLineOption formatOption(QStringLiteral("format"),
                                      QStringLiteral("文件格式：png、svg、pdf、hpgl、gcode 或 dxf（默认按 OUT 的扩展名）。"),
                                      QStringLiteral("png|svg|pdf|hpgl|gcode|dxf"));
// The pen-path options: a plotter format always plots, an SVG only with --plot.
const QCommandLineOption plotOption(QStringLiteral("plot"),
                                    QStringLiteral("导出绘图仪的笔路径：traced 沿每条曲线描出连续的线，dots 每个点落一次笔。"
                                                   "HPGL、G-code 和 DXF 总是笔路径（默认 traced），SVG 只在给出这个选项时。"),
                                    QStringLiteral("traced|dots"));
// Parsed by millimetresFrom; 0 is allowed, a negative number is refused.
const QCommandLineOption marginOption(QStringLiteral("margin"),
                                      QStringLiteral("绘图时纸张四边留出的空白，单位毫米（默认 0：与同样大小的图片导出位置相同）。"),
                                      QStringLiteral("MM"));
const QCommandLineOption penWidthOption(QStringLiteral("pen-width"), QStringLiteral("笔的粗细，单位毫米（默认 0.3）。"),
                                        QStringLiteral("MM"));
// Parsed by layerNumbersFrom into distinct numbers starting at 1.
const QCommandLineOption layersOption(QStringLiteral("layers"),
                                      QStringLiteral("只绘这些颜色图层，按编号用逗号分开，例如 1,2（默认全部）。"),
                                      QStringLiteral("1,2"));
// Must be greater than zero; without it, PlotSettings keeps its own tolerance.
const QCommandLineOption toleranceOption(QStringLiteral("tolerance"),
                                         QStringLiteral("描出的线离真实曲线最多多远，单位毫米（默认：纸张 0.02，按像素导出时四分之一像素）。"),
                                         QStringLiteral("MM"));
const QCommandLineOption backgroundOption(QStringLiteral("background"),
                                          QStringLiteral("绘图仪 SVG 里也画出背景（默认不画）。"));
const QCommandLineOption penUpOption(QStringLiteral("pen-up"),
                                     QStringLiteral("G-code：抬笔的代码（默认“G0 Z5”）；\\n 另起一行。"), QStringLiteral("TEXT"));
const QCommandLineOption penDownOption(QStringLiteral("pen-down"),
                                       QStringLiteral("G-code：落笔的代码（默认“G1 Z0 F1000”）；\\n 另起一行。"),
                                       QStringLiteral("TEXT"));
const QCommandLineOption filePerColourOption(QStringLiteral("file-per-colour"),
                                             QStringLiteral("G-code：每种颜色写一个文件，而不是在一个文件里停下来换笔。"));

// Our own help and version options, so that the whole help is in the program's language.
const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("显示这份帮助，然后退出。"));
const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                       QStringLiteral("显示程序的版本，然后退出。"));

// Every option is registered on every parse. A windowed start given --size therefore parses, and
// parseCommandLine then refuses it with a specific message instead of Qt's generic unknown-option
// error.
void setUpParser(QCommandLineParser& parser)
{
    parser.setApplicationDescription(applicationTitle());
    parser.addOptions({helpOption, versionOption, codeOption, exportOption, sizeOption, paperOption, landscapeOption,
                       dpiOption, formatOption, plotOption, marginOption, penWidthOption, layersOption, toleranceOption,
                       backgroundOption, penUpOption, penDownOption, filePerColourOption, windowIdOption, rootOption,
                       geometricOption});
    // The parser accepts any number of positionals; the callers refuse more than one.
    parser.addPositionalArgument(QStringLiteral("文件"), QStringLiteral("启动时显示这个图案文件（本程序保存的 PNG 或 SVG）的图案，放映暂停。"),
                                 QStringLiteral("[文件]"));
}

// Qt's help with its few English headings put into the program's language.
QString helpText(const QCommandLineParser& parser)
{
    // Each replace leaves the text unchanged when its English heading is not found, so the help
    // still prints, only partly untranslated.
    QString text = parser.helpText();
    text.replace(QStringLiteral("Usage: "), QStringLiteral("用法："));
    text.replace(QStringLiteral("[options]"), QStringLiteral("[选项]"));
    // The surrounding newlines match only the heading line, not an option description that happens
    // to contain the word.
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\n选项：\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\n参数：\n"));
    return text;
}

// One line on standard error, and status 2: a mistake in what was given.
[[noreturn]] void usageError(const QCommandLineParser&, const QString& reason)
{
    // The reason is copied before the newlines are replaced, and the replacement keeps the report
    // on one line.
    std::fprintf(stderr, "pattern-designer: %s（用 --help 查看用法）\n", qPrintable(QString(reason).replace(u'\n', u' ')));
    // Never returning lets callers dereference an optional straight after the check that rejects
    // it being empty.
    std::exit(2);
}

void parseOrExit(QCommandLineParser& parser, const QStringList& arguments)
{
    setUpParser(parser);
    // parse is used rather than process so that Qt prints no English help of its own; an unknown
    // option or a missing value lands here.
    if (!parser.parse(arguments))
        usageError(parser, parser.errorText());
    // Help is checked before version, so when both are given, only the help is printed.
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(helpText(parser)), stdout);
        std::exit(0);
    }
    if (parser.isSet(versionOption)) {
        std::printf("pattern-designer %s\n", qPrintable(QCoreApplication::applicationVersion()));
        std::exit(0);
    }
}

// "3840x2160", also with "X", "*" or "×" and blanks around the numbers.
std::optional<QSize> sizeFrom(const QString& text)
{
    // Nine digits at most cannot overflow int (999999999 < 2147483647), so toInt always succeeds
    // on a match. For example, " 3840 × 2160 " matches with captures 3840 and 2160.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,9})\s*[xX*×]\s*(\d{1,9})\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    // "0x100" matches the pattern but is refused here, as is any side larger than maxExportSide.
    if (width < 1 || height < 1 || width > maxExportSide || height > maxExportSide)
        return std::nullopt;
    return QSize(width, height);
}

// The options that shape pen paths; they mean nothing without a plot.
const QList<QCommandLineOption>& plotOptions()
{
    // Built once and shared by three checks: the screensaver path, exports that do not plot, and
    // the windowed start.
    static const QList<QCommandLineOption> options{plotOption,      marginOption,     penWidthOption,
                                                   layersOption,    toleranceOption,  backgroundOption,
                                                   penUpOption,     penDownOption,    filePerColourOption};
    return options;
}

} // namespace

bool runsWithoutDisplay(int argc, char* argv[])
{
    // argv[0] is the program name. After "--" every argument is positional, so a file named
    // "--export" does not switch the mode.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--")
            break;
        // Only the long forms are recognised. --code alone is not in this list, so a start with
        // just a code opens windows.
        for (const char* option : {"--export", "--window-id"}) {
            if (argument == option || argument.startsWith(QByteArray(option) + '='))
                return true;
        }
        // These options take no value, so only an exact match counts.
        for (const char* option : {"--root", "--help", "-h", "--version", "-v"}) {
            if (argument == option)
                return true;
        }
    }
    return false;
}

namespace {

// The bytes the system gave for an argument. A file name that is not UTF-8 reaches Qt's arguments
// with replacement characters, and that name opens no file: the original is found among the
// process's own arguments.
QByteArray localArgument(const QString& argument)
{
    // Without a replacement character, Qt decoded the name intact and encodeName gives back the
    // same bytes; an empty name gives empty bytes.
    if (argument.isEmpty() || !argument.contains(QChar::ReplacementCharacter))
        return QFile::encodeName(argument);
    // The process's arguments are read from this NUL-separated file. If it cannot be opened, the
    // fallback returns the name with its replacement characters.
    QFile arguments(QStringLiteral("/proc/self/cmdline"));
    if (arguments.open(QIODevice::ReadOnly)) {
        // The first raw argument whose decoding equals the damaged name is returned.
        for (const QByteArray& raw : arguments.readAll().split('\0')) {
            if (QFile::decodeName(raw) == argument)
                return raw;
        }
    }
    return QFile::encodeName(argument);
}

ScreensaverCommand screensaverCommand(const QCommandLineParser& parser)
{
    // The two ways of naming the target window exclude each other.
    if (parser.isSet(windowIdOption) && parser.isSet(rootOption))
        usageError(parser, QStringLiteral("--window-id 和 --root 只能选一个"));
    // The message names each refused option by its first name, for example "--size".
    for (const QCommandLineOption& option :
         QList<QCommandLineOption>{codeOption, sizeOption, paperOption, landscapeOption, dpiOption, formatOption} + plotOptions()) {
        if (parser.isSet(option))
            usageError(parser, QStringLiteral("--%1 不能与 --window-id 或 --root 一起用").arg(option.names().constFirst()));
    }
    if (!parser.positionalArguments().isEmpty())
        usageError(parser, QStringLiteral("屏幕保护程序不打开文件"));
    ScreensaverCommand command;
    // --geometric changes nothing except on this path; the other two paths refuse it.
    command.window = parser.isSet(geometricOption) ? PatternWindow::Geometric : PatternWindow::Curves;
    if (parser.isSet(windowIdOption)) {
        // The trimmed value is stored; the error message repeats the value exactly as typed. With
        // --root, windowId stays empty.
        command.windowId = parser.value(windowIdOption).trimmed();
        if (!parseWindowId(command.windowId))
            usageError(parser, QStringLiteral("窗口号“%1”无效").arg(parser.value(windowIdOption)));
    }
    return command;
}

// A length in millimetres as typed: a finite number, none otherwise.
std::optional<double> millimetresFrom(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "1,2" or "3, 1": layer numbers from 1, each once, in the order given; none when any part is no
// such number.
std::optional<std::vector<int>> layerNumbersFrom(const QString& text)
{
    // For example, "3, 1,3" gives {3, 1}. "1,,2" fails because the empty part is not a number, and
    // "0" fails the lower bound.
    std::vector<int> numbers;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok || number < 1)
            return std::nullopt;
        if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
            numbers.push_back(number);
    }
    return numbers;
}

// A G-code snippet as typed on one line: "\n" starts another.
QString snippetFrom(const QString& text) { return QString(text).replace(QStringLiteral("\\n"), QStringLiteral("\n")); }

// The pen-path settings the options ask for; none for a picture.
std::optional<PlotSettings> plotSettingsFrom(const QCommandLineParser& parser, ExportFormat format)
{
    // out.gcode always plots, using defaults for anything not given; out.svg plots only with
    // --plot, and otherwise --margin is an error.
    const bool plots = isPlotterFormat(format) || parser.isSet(plotOption);
    if (!plots) {
        for (const QCommandLineOption& option : plotOptions()) {
            if (parser.isSet(option))
                usageError(parser, QStringLiteral("--%1 只用于绘图仪导出（.hpgl、.plt、.gcode、.nc、.dxf，或 SVG 加 --plot）")
                                       .arg(option.names().constFirst()));
        }
        return std::nullopt;
    }
    // Reached only when --plot is given with PNG or PDF.
    if (format != ExportFormat::Svg && !isPlotterFormat(format))
        usageError(parser, QStringLiteral("--plot 只用于 SVG、HPGL、G-code 和 DXF，不能用于 %1").arg(suffixOf(format).toUpper()));

    PlotSettings settings;
    // Without --plot, the mode keeps the PlotSettings default.
    if (parser.isSet(plotOption)) {
        const QString mode = parser.value(plotOption).trimmed().toLower();
        if (mode == QLatin1String("traced"))
            settings.mode = PlotMode::Traced;
        else if (mode == QLatin1String("dots"))
            settings.mode = PlotMode::Dots;
        else
            usageError(parser, QStringLiteral("绘图方式“%1”无效：请用 traced 或 dots").arg(parser.value(plotOption)));
    }
    if (parser.isSet(marginOption)) {
        const std::optional<double> margin = millimetresFrom(parser.value(marginOption));
        // Each value is dereferenced right after its check, which is valid because usageError does
        // not return.
        if (!margin || *margin < 0)
            usageError(parser, QStringLiteral("页边距“%1”无效：须是 0 或更大的毫米数").arg(parser.value(marginOption)));
        settings.marginMm = *margin;
    }
    if (parser.isSet(penWidthOption)) {
        const std::optional<double> width = millimetresFrom(parser.value(penWidthOption));
        if (!width || *width <= 0)
            usageError(parser, QStringLiteral("笔宽“%1”无效：须大于 0 毫米").arg(parser.value(penWidthOption)));
        settings.penWidthMm = *width;
    }
    if (parser.isSet(toleranceOption)) {
        const std::optional<double> tolerance = millimetresFrom(parser.value(toleranceOption));
        if (!tolerance || *tolerance <= 0)
            usageError(parser, QStringLiteral("误差“%1”无效：须大于 0 毫米").arg(parser.value(toleranceOption)));
        settings.toleranceMm = *tolerance;
    }
    if (parser.isSet(layersOption)) {
        const std::optional<std::vector<int>> layers = layerNumbersFrom(parser.value(layersOption));
        if (!layers)
            usageError(parser, QStringLiteral("图层“%1”无效：请写从 1 起的编号，用逗号分开，例如 1,2").arg(parser.value(layersOption)));
        settings.layers = *layers;
    }
    // In this branch an SVG is always an SVG given --plot.
    if (parser.isSet(backgroundOption) && format != ExportFormat::Svg)
        usageError(parser, QStringLiteral("--background 只用于绘图仪 SVG"));
    settings.background = parser.isSet(backgroundOption);
    // The G-code snippets and the file-per-colour switch are refused for the other plotter
    // formats.
    for (const QCommandLineOption& option : {penUpOption, penDownOption, filePerColourOption}) {
        if (parser.isSet(option) && format != ExportFormat::Gcode)
            usageError(parser, QStringLiteral("--%1 只用于 G-code").arg(option.names().constFirst()));
    }
    if (parser.isSet(penUpOption))
        settings.gcode.penUp = snippetFrom(parser.value(penUpOption));
    if (parser.isSet(penDownOption))
        settings.gcode.penDown = snippetFrom(parser.value(penDownOption));
    settings.gcode.filePerColour = parser.isSet(filePerColourOption);
    return settings;
}

ExportCommand exportCommand(const QCommandLineParser& parser)
{
    // --geometric is checked first because it means nothing for an export.
    if (parser.isSet(geometricOption))
        usageError(parser, QStringLiteral("--geometric 只用于 --window-id 或 --root"));
    ExportCommand command;
    command.output = parser.value(exportOption);
    command.code = parser.value(codeOption);
    const QStringList files = parser.positionalArguments();
    // "--export=" gives an empty value and stops here.
    if (command.output.isEmpty())
        usageError(parser, QStringLiteral("--export 需要一个输出文件名"));
    // Exactly one source is allowed: a code or a single file.
    if (files.size() > 1 || (!command.code.isEmpty() && !files.isEmpty()))
        usageError(parser, QStringLiteral("只能给一个图案代码或一个文件"));
    if (!files.isEmpty())
        command.file = files.constFirst();
    // An empty file name gives empty bytes.
    command.localFile = localArgument(command.file);
    if (command.code.isEmpty() && command.file.isEmpty())
        usageError(parser, QStringLiteral("--export 需要 --code CODE 或一个图案文件"));

    // --format wins over the name's suffix.
    if (parser.isSet(formatOption)) {
        const std::optional<ExportFormat> format = formatFromName(parser.value(formatOption));
        if (!format)
            usageError(parser, QStringLiteral("未知的格式“%1”：请用 png、svg、pdf、hpgl、gcode 或 dxf").arg(parser.value(formatOption)));
        command.format = *format;
    } else {
        // An unknown or missing suffix gives PNG for now; the block below then decides whether
        // that PNG may be written under this name.
        command.format = formatFromSuffix(command.output).value_or(ExportFormat::Png);
    }
    if (command.format == ExportFormat::Png) {
        // A name ending in .jpg and the like is written in that format where Qt can; a name whose
        // ending names a format there is no writer for (.gif, .tiff, ...) would get PNG bytes
        // under a name that promises something else.
        const PictureTarget target = pictureTargetFor(command.output);
        const QString suffix = QFileInfo(command.output).suffix();
        // When pictureTargetFor keeps the name as given, the format it chose (for example JPEG for
        // .jpg) is used. Otherwise a suffix is refused unless --format was given; a name without a
        // suffix stays PNG.
        if (target.path == command.output)
            command.format = target.format;
        else if (!parser.isSet(formatOption) && !suffix.isEmpty())
            usageError(parser, QStringLiteral("不能写成“.%1”格式：请用 .png、.svg、.pdf、.hpgl、.gcode 或 .dxf，或用 --format 指定")
                                   .arg(suffix));
    }
    // Called only after the format is final, because whether the output plots depends on the
    // format.
    command.plot = plotSettingsFrom(parser, command.format);

    if (parser.isSet(sizeOption) && parser.isSet(paperOption))
        usageError(parser, QStringLiteral("--size 和 --paper 只能选一个"));
    if (parser.isSet(landscapeOption) && !parser.isSet(paperOption))
        usageError(parser, QStringLiteral("--landscape 只用于 --paper"));
    // Example defaults: an A4 paper export uses paperDpi, any other export uses screenDpi.
    double dpi = parser.isSet(paperOption) ? paperDpi : screenDpi;
    if (parser.isSet(dpiOption)) {
        bool ok = false;
        dpi = parser.value(dpiOption).trimmed().toDouble(&ok);
        // The range test is negated so that a NaN, which fails every comparison, is refused too.
        if (!ok || !(dpi >= minExportDpi && dpi <= maxExportDpi))
            usageError(parser, QStringLiteral("分辨率“%1”无效：须在 %2 到 %3 dpi 之间")
                                   .arg(parser.value(dpiOption))
                                   .arg(minExportDpi)
                                   .arg(maxExportDpi));
    }
    if (parser.isSet(paperOption)) {
        const std::optional<PaperSize> paper = paperFromName(parser.value(paperOption));
        if (!paper)
            usageError(parser, QStringLiteral("未知的纸张“%1”：请用 A4、A3 或 A2").arg(parser.value(paperOption)));
        // valid() is false when the paper at this dpi exceeds maxExportSide pixels on a side.
        command.frame = paperFrame(*paper, parser.isSet(landscapeOption), dpi);
        if (!command.frame.valid())
            usageError(parser, QStringLiteral("这个分辨率下纸张超过 %1 像素").arg(maxExportSide));
    } else if (parser.isSet(sizeOption)) {
        const std::optional<QSize> size = sizeFrom(parser.value(sizeOption));
        if (!size)
            usageError(parser, QStringLiteral("大小“%1”无效：请写成 宽x高，每边 1 到 %2 像素")
                                   .arg(parser.value(sizeOption))
                                   .arg(maxExportSide));
        // Here dpi only labels the file; the pixel size comes from --size alone.
        command.frame.pixels = *size;
        command.frame.dpi = dpi;
    } else {
        // pixels stays empty, which asks for the pattern's own size.
        command.frame.dpi = dpi;
    }
    return command;
}

} // namespace

WindowlessCommand parseWindowlessCommand(const QStringList& arguments)
{
    QCommandLineParser parser;
    parseOrExit(parser, arguments);
    WindowlessCommand command;
    // Help and version never get this far, because parseOrExit exits first.
    const bool screensaver = parser.isSet(windowIdOption) || parser.isSet(rootOption);
    if (screensaver && parser.isSet(exportOption))
        usageError(parser, QStringLiteral("--export 不能与 --window-id 或 --root 一起用"));
    if (screensaver)
        command.screensaver = screensaverCommand(parser);
    else
        command.exportCommand = exportCommand(parser);
    return command;
}

StartRequest parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parseOrExit(parser, arguments);
    // Options that only shape an export are refused here; --code and a file are what a start
    // accepts.
    for (const QCommandLineOption& option :
         QList<QCommandLineOption>{sizeOption, paperOption, landscapeOption, dpiOption, formatOption} + plotOptions()) {
        if (parser.isSet(option))
            usageError(parser, QStringLiteral("--%1 只用于 --export").arg(option.names().constFirst()));
    }
    if (parser.isSet(geometricOption))
        usageError(parser, QStringLiteral("--geometric 只用于 --window-id 或 --root"));
    StartRequest request;
    request.code = parser.value(codeOption);
    // The first positional is taken now; a second one is refused just below.
    if (!parser.positionalArguments().isEmpty())
        request.file = parser.positionalArguments().constFirst();
    request.localFile = localArgument(request.file);
    // parseCommandLine refuses a code together with a file, so at most one of the branches below
    // has work.
    if (parser.positionalArguments().size() > 1 || (!request.code.isEmpty() && !request.file.isEmpty())) {
        usageError(parser, QStringLiteral("只能给一个图案代码或一个文件"));
    }
    return request;
}

void showStartRequest(const StartRequest& request)
{
    PatternService& service = PatternService::instance();
    QWidget* main = WindowRegistry::instance().window(WindowId::Main);
    if (!request.code.isEmpty()) {
        const PatternCode::Problem problem = service.showCode(request.code);
        if (problem != PatternCode::Problem::None) {
            // The problem goes to standard error as well as to the message box over the main
            // window.
            std::fprintf(stderr, "pattern-designer: %s\n", qPrintable(patternCodeProblemText(problem)));
            showPatternCodeProblem(main, problem);
        }
    } else if (!request.file.isEmpty()) {
        // Both the decoded name and the raw bytes are passed, so a name that is not UTF-8 can
        // still be opened.
        service.openStartFile(main, request.file, request.localFile);
    }
}
