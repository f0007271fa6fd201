// The command line's export, as a script runs it: no display, sizes and papers, formats, dpi in
// the file, one-line reasons and exit statuses, and no file left behind when the disk is full or
// the export is interrupted.

#include "app/messages/PatternMessages.h"
#include "draw/pattern/PatternFileReader.h"
#include "draw/pattern/PatternCode.h"
#include "draw/pattern/SlideReplay.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QRegularExpression>
#include <QtTest>

#include "WindowlessRun.h"

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Builds the one slide every test exports, so each run encodes the same recipe and yields the same
// code; the gradient's 800x800 size is the size the "own size" row expects when no size or paper
// is given.
SlideRecipe gradientSlide()
{
    SlideRecipe recipe;
    recipe.randomState = 0x2545F491u;
    recipe.width = 3;
    recipe.divisor = 90.0;
    recipe.backColour = RGB(30, 60, 90);
    recipe.gradient = GradientRecipe{RGB(0x0A, 0x3C, 0x46), RGB(0x12, 0x50, 0x60), 45, QSize(800, 800)};
    return recipe;
}

// Turns a recipe into the text passed after --code; tests compare this string with the code read
// back from written files.
QString codeOf(const SlideRecipe& recipe) { return PatternCode::encode(recipe); }

// Returns the X-axis pixels per unit from a PNG's pHYs chunk, or 0 when the file cannot be opened
// or no pHYs appears in its first 4096 bytes. The four bytes after the chunk type are read
// big-endian. For example, 300 dpi is stored as 300 / 0.0254 ≈ 11811.
quint32 pngPixelsPerMetre(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray png = file.read(4096);
    const qsizetype at = png.indexOf("pHYs");
    return at < 0 ? 0 : qFromBigEndian<quint32>(png.constData() + at + 4);
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without it.
class ExportCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheAskedSizeAndMedium_data();
    void writesTheAskedSizeAndMedium();
    void mistakesGetOneLineAndAStatus_data();
    void mistakesGetOneLineAndAStatus();
    void helpListsTheExportOptions();
    void versionIsOneLine_data();
    void versionIsOneLine();
    void fullDiskLeavesNoFileAndTheOldOneWhole();
    void interruptedExportLeavesNothing();
    void fileNamedInAnyEncodingIsExported();
    void windowModeReportsFileProblemsOnStandardError_data();
    void windowModeReportsFileProblemsOnStandardError();
    void stopAskedBeforeDrawingLeavesNothing_data();
    void stopAskedBeforeDrawingLeavesNothing();
};

// Every test starts the program named by DESIGNER_BINARY, so a missing variable stops the whole
// run here instead of failing each test in turn.
void ExportCommandTest::initTestCase()
{
    QVERIFY2(!qEnvironmentVariable("DESIGNER_BINARY").isEmpty(), "DESIGNER_BINARY is not set");
}

// Each row gives extra options, the output name, the format QImageReader should report, the image
// size, and the pixels per metre expected in pHYs. Rows with 0 pixels per metre are not checked
// for it. The expected values follow from dpi: 96 dpi gives 3780, 150 gives 5906, and 600 gives
// 23622. A4 is 210x297 mm, so at 300 dpi it is 2480x3508. A3 landscape at 150 dpi is 420x297 mm,
// which gives 2480x1754.
void ExportCommandTest::writesTheAskedSizeAndMedium_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<quint32>("perMetre");
    QTest::newRow("own size") << QStringList{} << "a.png" << QByteArray("png") << QSize(800, 800) << 3780u;
    QTest::newRow("4K") << QStringList{"--size", "3840x2160"} << "b.png" << QByteArray("png") << QSize(3840, 2160) << 3780u;
    QTest::newRow("A4 portrait") << QStringList{"--paper", "A4"} << "c.png" << QByteArray("png") << QSize(2480, 3508)
                                 << 11811u;
    QTest::newRow("A3 landscape at 150 dpi") << QStringList{"--paper", "a3", "--landscape", "--dpi", "150"} << "d.png"
                                             << QByteArray("png") << QSize(2480, 1754) << 5906u;
    QTest::newRow("size with dpi") << QStringList{"--size", "1000 x 500", "--dpi", "600"} << "e.png" << QByteArray("png")
                                   << QSize(1000, 500) << 23622u;
    QTest::newRow("svg by extension") << QStringList{"--size", "1920x1080"} << "f.svg" << QByteArray("svg")
                                      << QSize(1920, 1080) << 0u;
    // For PDF the size column is unused, because that branch checks the page box instead and
    // returns early.
    QTest::newRow("pdf by --format") << QStringList{"--paper", "A4", "--format", "pdf"} << "g.out" << QByteArray("pdf")
                                     << QSize() << 0u;
    QTest::newRow("jpeg by extension") << QStringList{"--size", "640x480"} << "h.jpg" << QByteArray("jpeg")
                                       << QSize(640, 480) << 0u;
}

// The output goes into a fresh temporary folder, so filesIn can prove that exactly one file, under
// the asked name, was left.
void ExportCommandTest::writesTheAskedSizeAndMedium()
{
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(quint32, perMetre);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    const QString code = codeOf(gradientSlide());
    // runProgram returns a Run whose fields are filled in the order status, exit, errors, as the
    // brace initialisation further down shows.
    const Run run = runProgram(QStringList{"--export", path, "--code", code} + options);
    QCOMPARE(run.exit, QProcess::NormalExit);
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    // Not a terminal: no progress lines.
    QVERIFY2(!run.errors.contains(QStringLiteral("正在导出")), qPrintable(run.errors));
    // A temporary or partial file left beside the output would make this list longer than the one
    // name.
    QCOMPARE(filesIn(folder), QStringList{name});
    if (format == "pdf") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        // 595.275591 x 841.889764 points is A4: 210 mm and 297 mm times 72 / 25.4. The default
        // orientation is therefore portrait.
        QVERIFY(pdf.contains("/MediaBox [0 0 595.275591 841.889764]"));
        // The pattern code must appear in the PDF as plain Latin-1 bytes.
        QVERIFY(pdf.contains(code.toLatin1()));
        return;
    }
    QImageReader reader(path);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    if (format == "png") {
        QCOMPARE(pngPixelsPerMetre(path), perMetre);
    }
    // Only PNG and SVG are read back for an embedded code; JPEG is checked just for format and
    // size.
    if (format == "png" || format == "svg") {
        const PatternFileCode found = readPatternFileCode(path);
        QCOMPARE(found.code, code);
    }
}

// Each row is the argument list, the exit status expected, and text that must appear in the single
// error line. Status 2 marks a mistake in what was given on the command line. Status 1 marks a
// file that could not be read or written.
void ExportCommandTest::mistakesGetOneLineAndAStatus_data()
{
    const QString code = codeOf(gradientSlide());
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no code") << QStringList{"--export", "x.png"} << 2 << QStringLiteral("需要 --code");
    QTest::newRow("size zero") << QStringList{"--export", "x.png", "--code", code, "--size", "0x5"} << 2
                               << QStringLiteral("大小“0x5”无效");
    // 70000 is beyond the 65535 limit on either side.
    QTest::newRow("size too large") << QStringList{"--export", "x.png", "--code", code, "--size", "70000x10"} << 2
                                    << QStringLiteral("无效");
    QTest::newRow("size words") << QStringList{"--export", "x.png", "--code", code, "--size", "big"} << 2
                                << QStringLiteral("无效");
    QTest::newRow("paper unknown") << QStringList{"--export", "x.png", "--code", code, "--paper", "B5"} << 2
                                   << QStringLiteral("未知的纸张");
    QTest::newRow("paper and size") << QStringList{"--export", "x.png", "--code", code, "--paper", "A4", "--size", "9x9"}
                                    << 2 << QStringLiteral("只能选一个");
    QTest::newRow("dpi zero") << QStringList{"--export", "x.png", "--code", code, "--dpi", "0"} << 2
                              << QStringLiteral("分辨率");
    // A2 is 420x594 mm, and at 3000 dpi the long side is 594 / 25.4 × 3000 ≈ 70157 pixels. That
    // passes 65535 even though the paper and the dpi are each accepted.
    QTest::newRow("paper beyond 65535") << QStringList{"--export", "x.png", "--code", code, "--paper", "A2", "--dpi", "3000"}
                                        << 2 << QStringLiteral("65535");
    QTest::newRow("format unknown") << QStringList{"--export", "x.png", "--code", code, "--format", "tiff"} << 2
                                    << QStringLiteral("未知的格式");
    // A code given on the command line is part of what was given: a mistake in it is status 2.
    QTest::newRow("damaged code") << QStringList{"--export", "x.png", "--code", code.left(code.size() - 1) + "Z"} << 2
                                  << QStringLiteral("代码");
    // The text mixes markup and quote characters and a newline, so the reason must still come out
    // as one line.
    QTest::newRow("not a code") << QStringList{"--export", "x.png", "--code", "<&>\n'\""} << 2 << QStringLiteral("代码");
    QTest::newRow("unknown option") << QStringList{"--export", "x.png", "--colour", "red"} << 2
                                    << QStringLiteral("colour");
    // A name whose ending promises a format there is no writer for gets no PNG bytes under it.
    for (const char* name : {"x.gif", "x.tiff", "x.xyz"})
        QTest::addRow("no writer for %s", name) << QStringList{"--export", name, "--code", code} << 2
                                                << QStringLiteral("格式");
    // Here the pattern comes from a file, not from --code, and a file that cannot be opened gives
    // status 1 rather than 2.
    QTest::newRow("missing file") << QStringList{"--export", "x.png", "/nonexistent/pattern.png"} << 1
                                  << QStringLiteral("pattern.png");
    // A control character in a path is shown escaped: the reason stays one line.
    QTest::newRow("newline in the output's folder") << QStringList{"--export", "no\nfolder/x.png", "--code", code} << 1
                                                    << QStringLiteral("no\\nfolder");
    QTest::newRow("newline in the pattern file's name")
        << QStringList{"--export", "x.png", "/nonexistent/bad\nname\r.png"} << 1 << QStringLiteral("bad\\nname\\r.png");
}

// Every row puts the output name at index 1, and it is rewritten into the temporary folder. This
// lets the last check prove that nothing was written, even for rows that failed after parsing.
void ExportCommandTest::mistakesGetOneLineAndAStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    // For the newline row this gives folder/no\nfolder/x.png. That subfolder does not exist, so
    // the write fails with status 1.
    arguments[1] = folder.filePath(arguments[1]);
    const Run run = runProgram(arguments);
    QCOMPARE(run.exit, QProcess::NormalExit);
    QCOMPARE(run.status, status);
    // Only the first line is matched against the prefix and reason; the next check makes sure
    // there is no other line.
    const QString first = run.errors.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.startsWith(QStringLiteral("pattern-designer: ")) && first.contains(reason), qPrintable(run.errors));
    // One line and nothing after it: no page of help under the reason.
    QVERIFY2(run.errors.count(QLatin1Char('\n')) == 1 && run.errors.endsWith(QLatin1Char('\n')), qPrintable(run.errors));
    QVERIFY(filesIn(folder).isEmpty());
}

void ExportCommandTest::helpListsTheExportOptions()
{
    // The help is read from standard output, with the same environment that has no display as the
    // export runs.
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(qEnvironmentVariable("DESIGNER_BINARY"), {"--help"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* option : {"--export <OUT>", "--code <CODE>", "--size <WxH>", "--paper <A4|A3|A2>", "--landscape",
                               "--dpi <N>", "--format <png|svg|pdf|hpgl|gcode|dxf>", "-v, --version", "-h, --help"})
        QVERIFY2(help.contains(QLatin1String(option)), option);
    // Wholly in the program's language: none of the toolkit's English headings or descriptions.
    for (const char* english : {"Usage", "Options", "Arguments", "Displays", "[options]"})
        QVERIFY2(!help.contains(QLatin1String(english)), english);
    // The check starts at the very first characters, so nothing, not even a blank line, may come
    // before the usage heading.
    QVERIFY(help.startsWith(QStringLiteral("用法：")));
}

// Both spellings must give the same one-line output.
void ExportCommandTest::versionIsOneLine_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << "--version";
    QTest::newRow("short") << "-v";
}

void ExportCommandTest::versionIsOneLine()
{
    QFETCH(QString, option);
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    process.start(qEnvironmentVariable("DESIGNER_BINARY"), {option});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // The whole output must be the name, a space, and a two- or three-part numeric version,
    // followed by exactly one newline.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(^pattern-designer \d+\.\d+(\.\d+)?\n$)")).match(out).hasMatch(),
             qPrintable(out));
    QVERIFY(process.readAllStandardError().isEmpty());
}

// A file size limit stops the writes half-way, as a full disk does.
void ExportCommandTest::fullDiskLeavesNoFileAndTheOldOneWhole()
{
    // An existing file with known bytes stands at the output path. The test then checks that a
    // failed export neither truncates nor replaces it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("poster.png"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the older poster");
    old.close();
    // A 4000x4000 export is requested so that the write runs into the limit before it ends.
    const Run run = runProgram({"--export", path, "--code", codeOf(gradientSlide()), "--size", "4000x4000"},
                               [](QProcess& process) {
                                   // The modifier runs in the child after fork and before exec.
                                   // The file size limit, 256 KiB soft and hard, therefore applies
                                   // only to the program and survives into it.
                                   process.setChildProcessModifier([] {
                                       rlimit limit{256 * 1024, 256 * 1024};
                                       setrlimit(RLIMIT_FSIZE, &limit);
                                   });
                               });
    QCOMPARE(run.exit, QProcess::NormalExit);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errors.contains(QStringLiteral("磁盘已满")), qPrintable(run.errors));
    QCOMPARE(run.errors.count(QLatin1Char('\n')), 1);
    // Only the old file may remain: no temporary file beside it and no partly written output.
    QCOMPARE(filesIn(folder), QStringList{QStringLiteral("poster.png")});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the older poster"));
}

void ExportCommandTest::interruptedExportLeavesNothing()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("huge.png"));
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    // 30000x30000 keeps the export busy long enough for the signal to arrive while it is still
    // writing.
    process.start(qEnvironmentVariable("DESIGNER_BINARY"),
                  {"--export", path, "--code", codeOf(gradientSlide()), "--size", "30000x30000"});
    QVERIFY(process.waitForStarted());
    // Once the program writes into the folder (a temporary file, perhaps without a name yet), ask
    // it to stop.
    const auto writingThere = [&] {
        // Each entry in /proc/<pid>/fd is a link to an open file. QDir::System is included so
        // these links are listed even when their targets are unusual or no longer exist.
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(process.processId()));
        for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::Files | QDir::System)) {
            // The link target begins with the folder's path whether or not the open file has a
            // name there yet.
            if (descriptor.symLinkTarget().startsWith(folder.path()))
                return true;
        }
        return false;
    };
    // The check is polled for up to 60 s; the signal is sent only once the program has a file open
    // in the folder.
    QTRY_VERIFY_WITH_TIMEOUT(writingThere(), 60000);
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 130 means the program handled SIGTERM itself rather than being
    // killed by it.
    QCOMPARE(process.exitCode(), 130);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("导出已取消")));
    // Both the temporary file and the asked output must be gone after the cancel.
    QVERIFY(filesIn(folder).isEmpty());
}

// A file whose name is Latin-1, not UTF-8, as an older system may have left it: the shell hands
// the program its bytes.
void ExportCommandTest::fileNamedInAnyEncodingIsExported()
{
    QTemporaryDir folder;
    const QString code = codeOf(gradientSlide());
    const QString png = folder.filePath(QStringLiteral("from-code.png"));
    // A 64x64 export gives a small PNG that carries the code. That PNG is then used as the input
    // pattern file.
    QCOMPARE(runProgram({"--export", png, "--code", code, "--size", "64x64"}).status, 0);
    // The name is built as raw bytes, with 0xE9 for each accented letter, because such a name is
    // not valid UTF-8 and a QString would not keep those bytes.
    const QByteArray latin1Name = QFile::encodeName(folder.path()) + "/motif-\xe9t\xe9.png";
    QVERIFY(::rename(QFile::encodeName(png).constData(), latin1Name.constData()) == 0);
    const QString out = folder.filePath(QStringLiteral("again.png"));
    QProcess shell;
    shell.setProcessEnvironment(withoutDisplay());
    shell.setWorkingDirectory(folder.path());
    // printf turns the octal \351 into the single byte 0xE9, so the program receives the Latin-1
    // name unchanged. Inside the script, $0 is the binary and $1 the output path. The working
    // folder makes the relative name resolve.
    shell.start(QStringLiteral("/bin/sh"), {"-c", "exec \"$0\" --export \"$1\" \"$(printf 'motif-\\351t\\351.png')\"",
                                            qEnvironmentVariable("DESIGNER_BINARY"), out});
    QVERIFY2(shell.waitForFinished(120000), "the export from a Latin-1 name to end");
    const Run run{shell.exitCode(), shell.exitStatus(), QString::fromUtf8(shell.readAllStandardError())};
    QVERIFY2(run.status == 0, qPrintable(run.errors));
    // Matching codes show that the program read the pattern through the Latin-1 name, not just
    // that it exited 0.
    QCOMPARE(readPatternFileCode(out).code, code);
}

void ExportCommandTest::windowModeReportsFileProblemsOnStandardError_data()
{
    // Each row is the bytes written to the given file and the expected problem text, whose first
    // line is what must appear on standard error.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("line"); // without the program's name; %1 the file
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Saves the 8x8 red picture as PNG bytes in memory. The code goes into a text entry under
    // patternCodeKeyword, and no entry is added when the code is empty.
    const auto pngWith = [&](const QString& code) {
        QImage image = picture;
        if (!code.isEmpty())
            image.setText(QString::fromLatin1(patternCodeKeyword), code);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    const QString place = QStringLiteral("%1");
    // The PNG signature plus two zero bytes, with the length given explicitly so the embedded
    // zeros are kept. The file therefore starts like a PNG but breaks off.
    QTest::newRow("damaged file") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                                  << patternFileProblemText(PatternFileProblem::Damaged, place);
    QTest::newRow("file without a code") << pngWith(QString()) << patternFileProblemText(PatternFileProblem::NoCode, place);
    QTest::newRow("not a pattern file") << QByteArray("just words\n")
                                        << patternFileProblemText(PatternFileProblem::NotPatternFile, place);
    // The expected text comes from decoding the same string, so the row follows whatever problem
    // the decoder reports for it.
    QTest::newRow("file holding a damaged code")
        << pngWith(QStringLiteral("TN1ZZZZ")) << patternCodeProblemText(PatternCode::decode(QStringLiteral("TN1ZZZZ")).problem);
}

// A problem with the file given at start is told on standard error, as one with a code is, as
// well as in the window's message box.
void ExportCommandTest::windowModeReportsFileProblemsOnStandardError()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("given.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QProcess process;
    // The offscreen platform lets the window mode start without a display. HOME and the XDG
    // folders point into the temporary folder, so settings and data written during the run stay
    // there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), folder.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("DESIGNER_BINARY"), {path});
    QVERIFY(process.waitForStarted(30000));
    QByteArray errors;
    // Only the first line of the problem text is expected after the program's prefix, with %1
    // replaced by the file's path.
    const QString expected = QStringLiteral("pattern-designer: ") + line.arg(path).section(u'\n', 0, 0);
    // readAllStandardError drains what has arrived so far, so each poll appends to errors. Without
    // this, text read in an earlier poll would be lost before the match.
    QTRY_VERIFY2_WITH_TIMEOUT((errors += process.readAllStandardError(), QString::fromUtf8(errors).contains(expected)),
                              qPrintable(QStringLiteral("the line \"%1\" on standard error; got: %2").arg(expected, QString::fromUtf8(errors))),
                              60000);
    // Exactly one prefixed line: the problem must be reported once, not repeated.
    QCOMPARE(QString::fromUtf8(errors).count(QStringLiteral("pattern-designer: ")), 1);
    // The program must still be running, so the message did not end the window mode.
    QVERIFY2(process.state() == QProcess::Running, "the windows stay up after the message");
    process.kill();
    QVERIFY(process.waitForFinished(30000));
}

void ExportCommandTest::stopAskedBeforeDrawingLeavesNothing_data()
{
    // Both stop signals are expected to cancel the export the same way.
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// The signal comes before the program could act on it: started with the stop signals blocked, it
// finds the request pending from its first instruction, as when one arrives while it loads.
void ExportCommandTest::stopAskedBeforeDrawingLeavesNothing()
{
    QFETCH(int, signal);
    QTemporaryDir folder;
    QProcess process;
    process.setProcessEnvironment(withoutDisplay());
    // The signal mask is inherited across exec. With both stop signals blocked from the start, a
    // signal sent right after start stays pending until the program unblocks it.
    process.setChildProcessModifier([] {
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigprocmask(SIG_BLOCK, &stops, nullptr);
    });
    // The export is sent to a fresh temporary folder so that the final check can prove no file was
    // left there.
    process.start(qEnvironmentVariable("DESIGNER_BINARY"),
                  {"--export", folder.filePath(QStringLiteral("early.png")), "--code", codeOf(gradientSlide())});
    QVERIFY(process.waitForStarted());
    ::kill(pid_t(process.processId()), signal);
    QVERIFY2(process.waitForFinished(60000), "the export to end after the signal");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // As with an interrupted write, a cancel reports 130 through a normal exit rather than death
    // by the signal.
    QCOMPARE(process.exitCode(), 130);
    QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("导出已取消")));
    QVERIFY(filesIn(folder).isEmpty());
}

// The test runs under a QCoreApplication; the windows are only ever opened in the child program.
QTEST_GUILESS_MAIN(ExportCommandTest)
#include "tst_exportcommand.moc"
