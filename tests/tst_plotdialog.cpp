// Plotting from the windows: the canvas menus' "绘图仪导出…" and "打印图案…", the plot dialog's
// entries, its preview and statistics planned off the user-interface thread (the latest entries
// winning), the job it builds, the remembered choices, the file it leads to, and the favourites
// gallery's way to the same dialog.
#include "IntegrationSupport.h"
#include "ModalDialog.h"

#include "app/FavouritesService.h"
#include "app/ProgramWindows.h"
#include "app/canvas/CanvasMenu.h"
#include "app/canvas/PlotExport.h"
#include "app/canvas/SaveFolder.h"
#include "app/favourites/FavouriteStore.h"
#include "app/favourites/FavouritesGallery.h"
#include "app/geometric/GeometricDesigner.h"
#include "app/mainwindow/MainWindow.h"
#include "app/plot/PlotDialog.h"
#include "app/plot/PlotPreview.h"
#include "app/plot/PreviewPlanner.h"
#include "app/registry/WindowRegistry.h"
#include "app/widgets/PictureBox.h"
#include "draw/output/PlotJob.h"
#include "draw/pattern/PatternCode.h"
#include "draw/pattern/SlideReplay.h"
#include "draw/surface/DrawingRecord.h"
#include "draw/surface/PictureSource.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// A small curve slide in several colours, and a fuller one for the picture in the docs.
const QString curveCode = QStringLiteral("TN12H1KG2Y001WH6X2A6PAQ8");
const QString fullerCode = QStringLiteral("TN180000020000ZZ0C0ZW00007Z005QZZZZZWEW87J");

// Planning a full slide takes well under a second; a busy machine gets a minute.
constexpr int planTimeout = 60000;
constexpr int writeTimeout = 60000;

// Builds a PatternPicture from a full code. fullCode is kept whatever happens, but picture and
// code are filled only when PatternCode::decode yields a recipe, so callers that dereference
// picture need a code that decodes (initTestCase checks this for curveCode).
PatternPicture patternOf(const QString& fullCode)
{
    PatternPicture pattern;
    pattern.fullCode = fullCode;
    // slidePicture fills pattern.code through the out pointer as it returns the picture, so the
    // short code and the picture come from the same recipe.
    if (const auto recipe = PatternCode::decode(fullCode).recipe)
        pattern.picture = slidePicture(*recipe, &pattern.code);
    return pattern;
}

// The dots of a picture's record, counted per colour (without alpha), as the replay sees them.
std::map<QRgb, int> dotsPerColour(const PictureSource& picture)
{
    std::map<QRgb, int> counts;
    const std::shared_ptr<const DrawingRecord> record = picture.drawingRecord();
    // A picture without a record gives an empty map, so totalOf returns 0 for it.
    if (!record)
        return counts;
    // Only DotRun steps carry dots; any other kind of step in the variant is passed over.
    for (const DrawingStep& step : record->steps) {
        const auto* run = std::get_if<DotRun>(&step);
        if (!run)
            continue;
        // A run covers the half-open index range [begin, end) of the record's shared dots array.
        for (std::uint32_t i = run->begin; i < run->end; ++i) {
            const RecordedDot& dot = record->dots[i];
            // Coordinates are stored in record units; dividing by unitsPerPixel gives pixels, e.g.
            // x = 1200 at 4 units per pixel is pixel 300. A dot counts only if dotInReach accepts
            // both axes, and the 0xFFFFFF mask merges dots that differ only in alpha.
            if (dotInReach(double(dot.x) / run->unitsPerPixel) && dotInReach(double(dot.y) / run->unitsPerPixel))
                ++counts[dot.colour & 0xFFFFFF];
        }
    }
    return counts;
}

// In Dots mode each dot becomes one path, so the tests compare this sum with the planned path
// count.
int totalOf(const std::map<QRgb, int>& counts)
{
    int total = 0;
    for (const auto& [colour, count] : counts)
        total += count;
    return total;
}

// A window with a canvas and its menu, showing a slide, as the pattern windows do.
struct CanvasWindow
{
    // The canvas is a child of window, so it is deleted with the fixture.
    QWidget window;
    QWidget* canvas = new QWidget(&window);
    // The providers given to the menu read shown on every call, so a test can reset shown.picture
    // after construction and the menu sees it the next time it opens.
    PatternPicture shown = patternOf(curveCode);
    CanvasMenu* menu = nullptr;
    // One entry per patternWritten signal, that is, per write that finished, whether or not it
    // succeeded.
    QList<OutputResult> results;
    // Messages passed to the error reporter; the export test expects exactly one when the build
    // has no writer for a format.
    QStringList reported;

    // The lambdas capture this, so a CanvasWindow must stay where it was built and must not be
    // copied or moved.
    CanvasWindow()
    {
        window.resize(900, 820);
        canvas->setGeometry(0, 0, 800, 800);
        menu = attachCanvasMenu(canvas, [this] { return shown.picture; }, [this] { return shown.code; });
        menu->setFullCodeSource([this] { return shown.fullCode; });
        menu->setErrorReporter([this](QWidget*, const QString& message) { reported << message; });
        QObject::connect(menu, &CanvasMenu::patternWritten,
                         [this](const QString&, const OutputResult& result) { results << result; });
        // Shown so that mapToGlobal gives real screen positions and dialogs have a visible window
        // to sit on.
        window.show();
    }

    // Sends a mouse context-menu event at the canvas centre so the menu refreshes its actions,
    // then hides the popup so nothing blocks. Tests read the actions' enabled state only after
    // calling this.
    void openMenu()
    {
        const QPoint at(400, 400);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->mapToGlobal(at));
        QApplication::sendEvent(canvas, &event);
        menu->menu()->hide();
    }

    // Finds an action by object name; gives nullptr when none matches, which the tests check
    // before use.
    QAction* action(const char* name) const { return menu->menu()->findChild<QAction*>(QLatin1String(name)); }
};

// Both conditions are needed: isPlanning() alone is already false before the first plan arrives,
// and planned() alone may be an older result while a newer request still runs. waitFor gives false
// after planTimeout.
bool waitForPlan(PlotDialog* dialog)
{
    return waitFor([dialog] { return !dialog->isPlanning() && dialog->planned(); }, "the plot's paths to be planned",
                   planTimeout);
}

// Whether this build has a writer for the format yet: one that writes something for a slide.
bool writerWrites(ExportFormat format)
{
    PlotChoice choice;
    choice.format = format;
    // No kept layers ({}), which the dialog tests treat as every layer, and no path, since the job
    // is written into memory only.
    const OutputJob job = plotJobFor(patternOf(curveCode), choice, {}, QString());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Probing into a QBuffer leaves nothing on disk; the format counts as written only if the
    // write succeeds and produces bytes.
    return writeOutput(job, buffer).ok() && !buffer.data().isEmpty();
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a later contains() check fails instead of the
    // test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A dialog a test opens by itself, shown without blocking anything: no modal dialog to answer.
void openedHere(PlotDialog& dialog)
{
    // Made non-modal before show so the test keeps control without a ModalDialog answering it.
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
}

// qobject_cast gives nullptr when the registry holds no such window or one of another type, which
// the tests check with QVERIFY.
MainWindow* mainWindow() { return qobject_cast<MainWindow*>(WindowRegistry::instance().existing(WindowId::Main)); }
GeometricDesigner* designer()
{
    return qobject_cast<GeometricDesigner*>(WindowRegistry::instance().existing(WindowId::Geometric));
}
// The menu is looked up by its object name among the canvas's children.
CanvasMenu* menuOf(PictureBox* canvas) { return canvas->findChild<CanvasMenu*>(QStringLiteral("canvasMenu")); }

} // namespace

// Needed so ExportFormat can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(ExportFormat)

class TestPlotDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuOffersPlottingAndPrintingAfterTheExport();
    void bothWindowsOpenTheDialogForTheirSlide();
    void favouriteOpensTheDialogForItsPicture();
    void dialogHoldsEveryEntry();
    void gcodeEntriesShowForGcodeOnly();

    void dotsModePlotsEveryDotAsAPath();
    void uncheckedColoursLeaveTheirPathsOut();
    void statisticsSayLengthsInMetresAndTime_data();
    void statisticsSayLengthsInMetresAndTime();
    void previewDrawsPathsAndTravelOnRequest();
    void latestEntriesWin();

    void jobFollowsTheEntries_data();
    void jobFollowsTheEntries();
    void choicesRoundTripThroughTheSettings();
    void unreadableSettingsGiveTheDefaults();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void cancelLeavesNoFileAndTheChoicesAsBefore();

    void screenshotForTheDocs();

private:
    // Lives for the whole run; initTestCase points the XDG folders into it so settings, favourites
    // and caches stay out of the real home, and QTemporaryDir removes it on destruction.
    QTemporaryDir m_home;
};

void TestPlotDialog::initTestCase()
{
    QVERIFY(m_home.isValid());
    // cleanup closes every program window after each test; without this the application would quit
    // when the last one closes.
    QApplication::setQuitOnLastWindowClosed(false);
    // Set before any settings or store is first created, so they resolve their folders under
    // m_home.
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    const PatternPicture pattern = patternOf(curveCode);
    // curveCode must decode, or every test that dereferences picture would crash.
    QVERIFY(pattern.picture);
    // The colour tests need a slide of several colours.
    QVERIFY(dotsPerColour(*pattern.picture).size() >= 2);
}

void TestPlotDialog::init()
{
    // Delivers events still queued from the previous test before the settings are cleared.
    QCoreApplication::sendPostedEvents();
    // Each test starts from the default PlotChoice; the checks that compare rememberedPlotChoice
    // with PlotChoice{} depend on this.
    programSettings()->clear();
}

void TestPlotDialog::cleanup()
{
    // Closing the windows and resetting the favourites service keeps each test's windows and
    // favourites from reaching the next.
    integration::closeProgramWindows();
    FavouritesService::instance().reset();
}

void TestPlotDialog::menuOffersPlottingAndPrintingAfterTheExport()
{
    CanvasWindow fixture;
    fixture.openMenu();
    const QList<QAction*> actions = fixture.menu->menu()->actions();
    QAction* plot = fixture.action("actPlotPattern");
    QAction* print = fixture.action("actPrintPattern");
    QVERIFY(plot && print);
    QCOMPARE(plot->text(), QStringLiteral("绘图仪导出…"));
    QCOMPARE(print->text(), QStringLiteral("打印图案…"));
    // Plotting sits right after the export item and printing right after plotting.
    QCOMPARE(actions.indexOf(plot), actions.indexOf(fixture.action("actExportPattern")) + 1);
    QCOMPARE(actions.indexOf(print), actions.indexOf(plot) + 1);
    QVERIFY(plot->isEnabled() && print->isEnabled());

    // Without a picture nothing opens, even when the item is reached another way.
    fixture.shown.picture.reset();
    fixture.openMenu();
    QVERIFY(!plot->isEnabled() && !print->isEnabled());
    // Answers any PlotDialog that appears; the test then expects it to have answered none.
    ModalDialog<PlotDialog> watcher([](PlotDialog*) {}, Answer::Once, 300);
    // Calls the menu's slot directly, bypassing the disabled action, to show the menu itself
    // refuses with no picture.
    fixture.menu->plotShownPattern();
    // Gives any dialog time to open before the count is read.
    QTest::qWait(400);
    QCOMPARE(watcher.answered(), 0);
}

void TestPlotDialog::bothWindowsOpenTheDialogForTheirSlide()
{
    startProgram();
    QVERIFY(mainWindow());
    // Stops the start-up timer and runs its handler at once, so the window finishes showing
    // without the test waiting for it.
    mainWindow()->showTimer.stop();
    mainWindow()->onShowTimer();
    // Opens the geometric designer, the second window whose canvas is checked.
    mainWindow()->geometricButton->click();
    QVERIFY(designer());
    designer()->showTimer->stop();
    designer()->onShowTimer();
    for (PictureBox* canvas : {mainWindow()->canvas, designer()->canvas}) {
        CanvasMenu* menu = menuOf(canvas);
        QVERIFY(menu);
        int asked = 0;
        // Counts file-chooser calls; a plot dialog that is cancelled must never lead to one.
        menu->setFileChooser([&](QWidget*, const SaveRequest&) {
            ++asked;
            return QString();
        });
        // Opening the menu refreshes the action's enabled state; closing it afterwards keeps the
        // popup from blocking.
        menu->openAt(QPoint(10, 10));
        menu->menu()->close();
        QAction* item = menu->menu()->findChild<QAction*>(QStringLiteral("actPlotPattern"));
        QVERIFY(item);
        QVERIFY2(item->isEnabled(), "a slide on the canvas");
        const QList<QAction*> actions = menu->menu()->actions();
        QCOMPARE(actions.indexOf(item),
                 actions.indexOf(menu->menu()->findChild<QAction*>(QStringLiteral("actExportPattern"))) + 1);
        QSizeF sheet;
        QWidget* parent = nullptr;
        ModalDialog<PlotDialog> answer([&](PlotDialog* dialog) {
            parent = dialog->parentWidget();
            QVERIFY(waitForPlan(dialog));
            // Read after planning, since the sheet size comes from the planned drawing.
            sheet = dialog->planned()->sheetMm;
            QVERIFY(dialog->statistics().paths > 0);
            dialog->cancelButton->click();
        });
        item->trigger();
        QCOMPARE(answer.answered(), 1);
        // The dialog sits on the window that holds the canvas, not on the canvas widget.
        QCOMPARE(parent, canvas->window());
        // init cleared the settings, so the default sheet applies.
        QCOMPARE(sheet, QSizeF(210, 297)); // A4 the first time
        QCOMPARE(asked, 0);
    }
}

void TestPlotDialog::favouriteOpensTheDialogForItsPicture()
{
    // Removes any earlier favourites file so the gallery shows exactly the one favourite added
    // here.
    QFile::remove(FavouriteStore::defaultFolder() + QLatin1Char('/') + FavouriteStore::fileName());
    FavouriteStore& store = FavouritesService::instance().favourites();
    QVERIFY(store.add(curveCode, QStringLiteral("curves")));
    FavouritesService::instance().showFavourites();
    FavouritesGallery* gallery = nullptr;
    // Takes the visible gallery among the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<FavouritesGallery*>(widget); shown && shown->isVisible())
            gallery = shown;
    }
    QVERIFY(gallery);
    auto* list = gallery->findChild<QListView*>(QStringLiteral("lstFavourites"));
    // The gallery fills its model asynchronously, so the test waits for the row.
    WAIT_COMPARE(list->model()->rowCount(), 1, "the favourite in the gallery", 5000);
    // The plot action works on the selected favourite, so the first row is selected before
    // triggering.
    list->setCurrentIndex(list->model()->index(0, 0));
    QAction* item = gallery->findChild<QAction*>(QStringLiteral("actPlotFavourite"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("绘图仪导出…"));

    // The favourite's own slide: as many dots as its picture has.
    const int dots = totalOf(dotsPerColour(*patternOf(curveCode).picture));
    int planned = -1;
    QString offered;
    ModalDialog<PlotDialog> answer([&](PlotDialog* dialog) {
        QCOMPARE(dialog->parentWidget(), gallery);
        // Dots mode, so the path count must equal the dot count worked out above.
        dialog->dotsButton->click();
        QVERIFY(waitForPlan(dialog));
        planned = dialog->statistics().paths;
        // HPGL is chosen so the suggested file name carries the ".hpgl" suffix.
        dialog->formatBox->setCurrentText(QStringLiteral("HPGL"));
        dialog->exportButton->click();
    });
    // From the gallery a real QFileDialog appears; it is answered by reading the suggested name
    // and rejecting, so nothing is written.
    ModalDialog<QFileDialog> files([&](QFileDialog* dialog) {
        offered = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        static_cast<QDialog*>(dialog)->reject();
    });
    item->trigger();
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(planned, dots);
    QCOMPARE(files.answered(), 1);
    // Named after the favourite (the time it was kept), with the format's suffix.
    QVERIFY2(offered.endsWith(QStringLiteral(".hpgl")), qPrintable(offered));
    // chopped(5) removes ".hpgl", its five characters, leaving the base name, which must match the
    // favourite's sanitized display text.
    QCOMPARE(offered.chopped(5), sanitizedBaseName(list->model()->index(0, 0).data().toString()));
}

void TestPlotDialog::dialogHoldsEveryEntry()
{
    CanvasWindow fixture;
    QStringList formats;
    QStringList sheets;
    ModalDialog<PlotDialog> answer([&](PlotDialog* dialog) {
        QCOMPARE(dialog->objectName(), QStringLiteral("frmPlotPattern"));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("绘图仪导出"));
        QCOMPARE(dialog->parentWidget(), &fixture.window);
        // Window-modal: it blocks only the window it sits on.
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
        // Every entry must exist under its object name; the name is the failure message.
        for (const char* name :
             {"cboPlotFormat", "cboPlotSheet", "chkPlotLandscape", "spnPlotWidth", "spnPlotHeight", "spnPlotMargin",
              "spnPenWidth", "optTraced", "optDots", "grpPlotLayers", "grpGcode", "txtPenUp", "txtPenDown",
              "spnDrawFeed", "spnTravelFeed", "chkFilePerColour", "spnPlotSpeed", "chkShowTravel", "picPlotPreview",
              "lblPlotStatistics", "cmdExport", "cmdCancel"})
            QVERIFY2(dialog->findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(dialog->tracedButton->text(), QStringLiteral("描线"));
        QCOMPARE(dialog->dotsButton->text(), QStringLiteral("点"));
        QCOMPARE(dialog->showTravelBox->text(), QStringLiteral("显示抬笔移动"));
        QCOMPARE(dialog->exportButton->text(), QStringLiteral("导出…"));
        QVERIFY(dialog->exportButton->isDefault());
        for (int i = 0; i < dialog->formatBox->count(); ++i)
            formats << dialog->formatBox->itemText(i);
        for (int i = 0; i < dialog->sheetBox->count(); ++i)
            sheets << dialog->sheetBox->itemText(i);
        // The size of one's own is greyed while a sheet of paper is chosen, the orientation the other way.
        QVERIFY(!dialog->widthBox->isEnabled() && dialog->landscapeBox->isEnabled());
        dialog->sheetBox->setCurrentText(QStringLiteral("自定义"));
        QVERIFY(dialog->widthBox->isEnabled() && !dialog->landscapeBox->isEnabled());

        // A check box per colour of the slide, named in order, with its colour's swatch.
        QVERIFY(waitForPlan(dialog));
        QVERIFY(dialog->layersGroup->isVisible());
        const std::map<QRgb, int> colours = dotsPerColour(*fixture.shown.picture);
        // One box per distinct colour of the slide, as counted by dotsPerColour.
        QCOMPARE(dialog->layerBoxes.size(), colours.size());
        for (std::size_t i = 0; i < dialog->layerBoxes.size(); ++i) {
            QCheckBox* box = dialog->layerBoxes[i];
            QCOMPARE(box->objectName(), QStringLiteral("chkPlotLayer_%1").arg(i));
            QVERIFY(box->isVisible());
            QCOMPARE(box->text(), dialog->planned()->layers[i].name);
            // Each name starts with its 1-based number and a space, e.g. "1 " for the box at index
            // 0.
            QVERIFY(box->text().startsWith(QString::number(i + 1) + u' '));
            QVERIFY(box->isChecked());
            QVERIFY(!box->icon().isNull());
            const QImage swatch = box->icon().pixmap(16, 16).toImage();
            // The centre pixel of a 16×16 swatch must have the layer's colour, alpha masked off on
            // both sides.
            QCOMPARE(swatch.pixel(8, 8) & 0xFFFFFF, dialog->planned()->layers[i].colour & 0xFFFFFF);
        }
        QVERIFY(dialog->exportButton->isEnabled());
        dialog->cancelButton->click();
    });
    fixture.openMenu();
    fixture.action("actPlotPattern")->trigger();
    QCOMPARE(answer.answered(), 1);
    // The format list, in this order.
    QCOMPARE(formats, (QStringList{QStringLiteral("绘图仪 SVG"), "HPGL", "G-code", "DXF"}));
    QCOMPARE(sheets, (QStringList{"A4", "A3", "A2", QStringLiteral("自定义")}));
}

void TestPlotDialog::gcodeEntriesShowForGcodeOnly()
{
    // No parent and a default choice; the dialog is shown non-modally below.
    PlotDialog dialog(patternOf(curveCode), PlotChoice{}, nullptr);
    openedHere(dialog);
    for (const ExportFormat format : plotFormats()) {
        // Each format is found by its integer value stored as item data, so the check does not
        // depend on the visible names.
        dialog.formatBox->setCurrentIndex(dialog.formatBox->findData(int(format)));
        QCOMPARE(dialog.gcodeGroup->isVisible(), format == ExportFormat::Gcode);
    }
    // The snippets take several lines each.
    dialog.formatBox->setCurrentText(QStringLiteral("G-code"));
    dialog.penUpEdit->setPlainText(QStringLiteral("M5\nG4 P0.2"));
    dialog.penDownEdit->setPlainText(QStringLiteral("M3 S90\nG4 P0.2"));
    dialog.drawFeedBox->setValue(1200);
    dialog.travelFeedBox->setValue(4000);
    dialog.filePerColourBox->setChecked(true);
    // job() reads the G-code entries directly; the path given is only placed in the job.
    const GcodeSettings gcode = dialog.job(QStringLiteral("x.gcode")).plot->gcode;
    QCOMPARE(gcode.penUp, QStringLiteral("M5\nG4 P0.2"));
    QCOMPARE(gcode.penDown, QStringLiteral("M3 S90\nG4 P0.2"));
    QCOMPARE(gcode.drawFeed, 1200.0);
    QCOMPARE(gcode.travelFeed, 4000.0);
    QVERIFY(gcode.filePerColour);
}

void TestPlotDialog::dotsModePlotsEveryDotAsAPath()
{
    const PatternPicture pattern = patternOf(curveCode);
    const int dots = totalOf(dotsPerColour(*pattern.picture));
    PlotChoice choice;
    choice.mode = PlotMode::Dots;
    PlotDialog dialog(pattern, choice, nullptr);
    openedHere(dialog);
    QVERIFY(waitForPlan(&dialog));
    PlotStatistics statistics = dialog.statistics();
    QCOMPARE(statistics.paths, dots);
    // A dot is one pen touch, so nodes equal dots; with no drawing between dots the pen-down
    // length is 0 and all distance is travel.
    QCOMPARE(statistics.nodes, qint64(dots)); // a pen touch is one node
    QCOMPARE(statistics.penDownMm, 0.0);
    QVERIFY(statistics.penUpMm > 0);
    // The label text must equal what the shared formatter gives for the same statistics and speed.
    QCOMPARE(dialog.statisticsLabel->text(), plotStatisticsText(statistics, choice.speedMmPerSecond));

    // Traced, each curve is one continuous path through its dots: never more paths than dots,
    // and a pen that draws between them.
    dialog.tracedButton->click();
    // Changing mode starts planning immediately; the result comes back later.
    QVERIFY(dialog.isPlanning());
    QVERIFY(waitForPlan(&dialog));
    statistics = dialog.statistics();
    QVERIFY(statistics.paths > 0);
    // A traced path joins dots, so it can never outnumber them.
    QVERIFY(statistics.paths <= dots);
    QCOMPARE(dialog.statisticsLabel->text(), plotStatisticsText(statistics, choice.speedMmPerSecond));

    // Back to dots: the first count again.
    dialog.dotsButton->click();
    QVERIFY(waitForPlan(&dialog));
    // Planning the same entries again gives the same count.
    QCOMPARE(dialog.statistics().paths, dots);
}

void TestPlotDialog::uncheckedColoursLeaveTheirPathsOut()
{
    const PatternPicture pattern = patternOf(curveCode);
    const std::map<QRgb, int> colours = dotsPerColour(*pattern.picture);
    PlotChoice choice;
    choice.mode = PlotMode::Dots;
    PlotDialog dialog(pattern, choice, nullptr);
    openedHere(dialog);
    QVERIFY(waitForPlan(&dialog));
    // An empty list stands for every layer, not for none.
    QCOMPARE(dialog.keptLayers(), std::vector<int>{}); // every layer
    const int all = dialog.statistics().paths;

    // The second colour left out: its dots go, the others stay.
    const QRgb second = dialog.planned()->layers.at(1).colour & 0xFFFFFF;
    QSignalSpy shown(&dialog, &PlotDialog::planShown);
    dialog.layerBoxes[1]->setChecked(false);
    // Exactly one planShown, emitted before setChecked returns: filtering the planned layers needs
    // no new planning.
    QCOMPARE(shown.size(), 1); // at once: the colours are chosen among the planned layers
    // The paths drop by exactly that colour's dot count, e.g. 120 paths with 45 dots of the second
    // colour leave 75.
    QCOMPARE(dialog.statistics().paths, all - colours.at(second));
    const std::vector<int> kept = dialog.keptLayers();
    QCOMPARE(kept.size(), dialog.layerBoxes.size() - 1);
    // The box at index 1 stands for layer number 2, the number the kept list must lack.
    QVERIFY(std::find(kept.begin(), kept.end(), 2) == kept.end());
    for (const PlotLayer& layer : dialog.planned()->layers)
        QVERIFY(layer.colour != second);
    const OutputJob job = dialog.job(QStringLiteral("x.svg"));
    QCOMPARE(job.plot->layers, kept);
    // The job plots the same paths the preview shows.
    QCOMPARE(plotStatistics(*plannedPlotOf(job)).paths, all - colours.at(second));

    // A colour left out stays out when the paths are planned again.
    dialog.marginBox->setValue(15);
    QVERIFY(waitForPlan(&dialog));
    QVERIFY(!dialog.layerBoxes[1]->isChecked());
    QCOMPARE(dialog.statistics().paths, all - colours.at(second));

    // No colour at all: nothing to export.
    for (QCheckBox* box : dialog.layerBoxes)
        box->setChecked(false);
    // With no colour left there is nothing to plot, so export is disabled and the count is 0.
    QVERIFY(!dialog.exportButton->isEnabled());
    QCOMPARE(dialog.statistics().paths, 0);
    dialog.layerBoxes[0]->setChecked(true);
    // One colour back is enough to enable export again.
    QVERIFY(dialog.exportButton->isEnabled());
}

void TestPlotDialog::statisticsSayLengthsInMetresAndTime_data()
{
    QTest::addColumn<int>("paths");
    QTest::addColumn<qint64>("nodes");
    QTest::addColumn<double>("penDown");
    QTest::addColumn<double>("penUp");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QString>("text");
    // 1234 + 266 mm at 25 mm/s: 60 s.
    QTest::newRow("a minute") << 2 << qint64(1234) << 1234.0 << 266.0 << 25.0
                              << QStringLiteral("2 条路径，1,234 个节点；落笔 1.23 米，抬笔 0.27 米；约 1 分钟");
    // 100 mm at 25 mm/s is 4 s, which is shown as under a minute.
    QTest::newRow("under a minute") << 1 << qint64(40) << 100.0 << 0.0 << 25.0
                                    << QStringLiteral("1 条路径，40 个节点；落笔 0.10 米，抬笔 0.00 米；不到 1 分钟");
    // 180 m at 20 mm/s: 9000 s, two and a half hours.
    QTest::newRow("hours") << 5000 << qint64(2000000) << 150000.0 << 30000.0 << 20.0
                           << QStringLiteral("5,000 条路径，2,000,000 个节点；落笔 150.00 米，抬笔 30.00 米；约 2 小时 30 分钟");
}

void TestPlotDialog::statisticsSayLengthsInMetresAndTime()
{
    QFETCH(int, paths);
    QFETCH(qint64, nodes);
    QFETCH(double, penDown);
    QFETCH(double, penUp);
    QFETCH(double, speed);
    QFETCH(QString, text);
    PlotStatistics statistics;
    statistics.paths = paths;
    statistics.nodes = nodes;
    statistics.penDownMm = penDown;
    statistics.penUpMm = penUp;
    // The formatter is checked alone, with no dialog or planning.
    QCOMPARE(plotStatisticsText(statistics, speed), text);
}

void TestPlotDialog::previewDrawsPathsAndTravelOnRequest()
{
    // A sheet with one red square and one blue line far from it: what the preview shows is known.
    auto drawing = std::make_shared<PlotDrawing>();
    drawing->sheetMm = QSizeF(100, 100);
    PlotLayer red;
    red.number = 1;
    red.colour = qRgb(255, 0, 0);
    // The true flag closes the square's path back to its start.
    red.paths.push_back({{{10, 10}, {30, 10}, {30, 30}, {10, 30}}, true});
    PlotLayer blue;
    blue.number = 2;
    blue.colour = qRgb(0, 0, 255);
    // An open path: a line from (70, 60) to (90, 60).
    blue.paths.push_back({{{70, 60}, {90, 60}}, false});
    drawing->layers = {red, blue};

    PlotPreview preview;
    preview.resize(200, 200);
    // A width of one, so thin strokes still hit the sampled pixels.
    preview.setPenWidth(1);
    preview.setDrawing(drawing);
    const QRectF sheet = preview.sheetRect();
    // The square sheet in a square widget gives a square sheet rectangle with equal scale on both
    // axes.
    QCOMPARE(sheet.width(), sheet.height());
    // Widget pixels per sheet millimetre.
    const double scale = sheet.width() / 100;
    // Maps sheet millimetres to widget pixels, e.g. (20, 10) is the middle of the square's top
    // edge.
    const auto at = [&](double x, double y) { return (sheet.topLeft() + QPointF(x, y) * scale).toPoint(); };
    const QImage plain = preview.grab().toImage();
    // Drawn smooth: near the colour, not exactly it.
    const auto near = [](QRgb pixel, QRgb colour) {
        return std::abs(qRed(pixel) - qRed(colour)) < 40 && std::abs(qGreen(pixel) - qGreen(colour)) < 40
               && std::abs(qBlue(pixel) - qBlue(colour)) < 40;
    };
    QVERIFY(near(plain.pixel(at(20, 10)), red.colour));
    QVERIFY(near(plain.pixel(at(80, 60)), blue.colour));
    // (50, 50) lies off both paths, so it shows the bare white sheet.
    QCOMPARE(plain.pixel(at(50, 50)), qRgb(255, 255, 255)); // the white sheet between them
    // From the origin to the blue line's start: the blue layer's pen-up move, shown on request only.
    const QPoint onTravel = at(35, 30);
    QCOMPARE(plain.pixel(onTravel), qRgb(255, 255, 255));
    preview.setShowTravel(true);
    const QImage travel = preview.grab().toImage();
    int dark = 0;
    // Five pixels across, allowing for rounding; grey below 200 counts as drawn.
    for (int dx = -2; dx <= 2; ++dx)
        dark += qGray(travel.pixel(onTravel + QPoint(dx, 0))) < 200;
    QVERIFY(dark > 0);
}

void TestPlotDialog::latestEntriesWin()
{
    const PatternPicture pattern = patternOf(curveCode);
    const int dots = totalOf(dotsPerColour(*pattern.picture));
    // Used alone, without a dialog, to watch its planned signal.
    PreviewPlanner planner;
    QSignalSpy planned(&planner, &PreviewPlanner::planned);
    PlotChoice traced;
    PlotChoice dotted;
    dotted.mode = PlotMode::Dots;
    dotted.sheet = 1; // A3
    // Asked in turn faster than planned: only the last is shown.
    planner.request(plotJobFor(pattern, traced, {}, QString()));
    planner.request(plotJobFor(pattern, traced, {}, QString()));
    planner.request(plotJobFor(pattern, dotted, {}, QString()));
    // Planning runs elsewhere, so the planner is still busy right after the requests.
    QVERIFY(planner.isBusy());
    WAIT_FOR(!planner.isBusy(), "the planner to finish", planTimeout);
    // One planned signal for three requests: the earlier ones never reach it.
    QCOMPARE(planned.size(), 1);
    const auto drawing = planned.constFirst().at(0).value<std::shared_ptr<const PlotDrawing>>();
    QVERIFY(drawing);
    // 297 × 420 is A3 portrait, the sheet of the last request, and the dot count below shows its
    // Dots mode was used too.
    QCOMPARE(drawing->sheetMm, QSizeF(297, 420));
    QCOMPARE(plotStatistics(*drawing).paths, dots);

    // A picture with nothing recorded: planned as nothing, and said so.
    PatternPicture nothing = pattern;
    // With no picture there is nothing recorded to plan.
    nothing.picture.reset();
    planner.request(plotJobFor(nothing, traced, {}, QString()));
    WAIT_FOR(!planner.isBusy(), "the planner to finish", planTimeout);
    QCOMPARE(planned.size(), 2);
    // A null drawing stands for nothing planned; it is still signalled, so a waiting dialog learns
    // of it.
    QVERIFY(!planned.constLast().at(0).value<std::shared_ptr<const PlotDrawing>>());
}

void TestPlotDialog::jobFollowsTheEntries_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("dots");
    QTest::addColumn<ExportFormat>("expectedFormat");
    QTest::addColumn<QSizeF>("sheetMm");
    QTest::newRow("plotter SVG on A4") << QStringLiteral("绘图仪 SVG") << "A4" << false << false << ExportFormat::Svg
                                       << QSizeF(210, 297);
    // Landscape swaps A3 to 420 × 297.
    QTest::newRow("HPGL on A3 landscape") << "HPGL" << "A3" << true << true << ExportFormat::Hpgl << QSizeF(420, 297);
    QTest::newRow("G-code on A2") << "G-code" << "A2" << false << false << ExportFormat::Gcode << QSizeF(420, 594);
    // The custom sheet takes the 250 × 180 the test enters as width and height.
    QTest::newRow("DXF on a size of one's own") << "DXF" << QStringLiteral("自定义") << false << true
                                                << ExportFormat::Dxf << QSizeF(250, 180);
}

void TestPlotDialog::jobFollowsTheEntries()
{
    QFETCH(QString, format);
    QFETCH(QString, sheet);
    QFETCH(bool, landscape);
    QFETCH(bool, dots);
    QFETCH(ExportFormat, expectedFormat);
    QFETCH(QSizeF, sheetMm);
    const PatternPicture pattern = patternOf(curveCode);
    // Not shown: job() reads the entries directly, without planning.
    PlotDialog dialog(pattern, PlotChoice{}, nullptr);
    dialog.formatBox->setCurrentText(format);
    dialog.sheetBox->setCurrentText(sheet);
    dialog.landscapeBox->setChecked(landscape);
    // Width and height are entered in every row but count only for the custom sheet.
    dialog.widthBox->setValue(250);
    dialog.heightBox->setValue(180);
    dialog.marginBox->setValue(12.5);
    dialog.penWidthBox->setValue(0.5);
    (dots ? dialog.dotsButton : dialog.tracedButton)->setChecked(true);
    dialog.speedBox->setValue(40);

    const OutputJob job = dialog.job(QStringLiteral("/tmp/out"));
    QCOMPARE(job.format, expectedFormat);
    QCOMPARE(job.path, QStringLiteral("/tmp/out"));
    QCOMPARE(job.pattern.picture, pattern.picture);
    QVERIFY(job.plot);
    QCOMPARE(job.plot->mode, dots ? PlotMode::Dots : PlotMode::Traced);
    QCOMPARE(job.plot->marginMm, 12.5);
    QCOMPARE(job.plot->penWidthMm, 0.5);
    QCOMPARE(job.plot->speedMmPerSecond, 40.0);
    // value_or(-1) makes an unset tolerance fail the comparison instead of matching by chance.
    QCOMPARE(job.plot->toleranceMm.value_or(-1), 0.02);
    // The sheet, to within the still export's pixel at 300 dpi.
    const QSizeF sheetOfJob = sheetMillimetres(job.frame);
    QVERIFY2(std::abs(sheetOfJob.width() - sheetMm.width()) < 25.4 / 300
                 && std::abs(sheetOfJob.height() - sheetMm.height()) < 25.4 / 300,
             qPrintable(QStringLiteral("%1 x %2").arg(sheetOfJob.width()).arg(sheetOfJob.height())));
    // Only named papers can be checked against paperFrame; the custom sheet has no paper name.
    if (sheet != QStringLiteral("自定义"))
        QCOMPARE(job.frame, paperFrame(*paperFromName(sheet), landscape, paperDpi));
    // The pattern fitted within the margin: its shorter side on the sheet spans the room left.
    const PlotFraming framing = plotFramingFor(job);
    const QSize picture = pattern.picture->size();
    // Margins of 12.5 mm on both sides take 25 mm per axis; the smaller ratio, e.g. (210 − 25) /
    // width on A4 portrait, fits the picture on both axes.
    const double room = std::min((sheetMm.width() - 25) / picture.width(), (sheetMm.height() - 25) / picture.height());
    QVERIFY(std::abs(framing.mmPerLogical - room) < 0.01);
}

void TestPlotDialog::choicesRoundTripThroughTheSettings()
{
    PlotChoice choice;
    choice.format = ExportFormat::Gcode;
    choice.sheet = customPlotSheet;
    choice.landscape = true;
    choice.widthMm = 333;
    choice.heightMm = 222.5;
    choice.marginMm = 7.5;
    choice.penWidthMm = 0.7;
    choice.mode = PlotMode::Dots;
    choice.speedMmPerSecond = 55;
    choice.showTravel = true;
    choice.gcode.penUp = QStringLiteral("M5\nG4 P0.1");
    choice.gcode.penDown = QStringLiteral("M3 S60");
    choice.gcode.drawFeed = 900;
    choice.gcode.travelFeed = 5000;
    choice.gcode.filePerColour = true;
    // The choice must differ from the default, or the round trip would prove nothing.
    QVERIFY(!(choice == PlotChoice{}));
    rememberPlotChoice(choice);
    QCOMPARE(rememberedPlotChoice(), choice);
    // In the group "plot", beside the export dialog's "export".
    QVERIFY(programSettings()->childGroups().contains(QStringLiteral("plot")));

    // The dialog starts from them and gives them back.
    CanvasWindow fixture;
    PlotChoice shown;
    ModalDialog<PlotDialog> answer([&](PlotDialog* dialog) {
        // The remembered G-code format shows the G-code entries, and the remembered travel setting
        // reaches the preview.
        QVERIFY(dialog->gcodeGroup->isVisible());
        QVERIFY(dialog->preview->showsTravel());
        shown = dialog->choice();
        dialog->cancelButton->click();
    });
    fixture.openMenu();
    fixture.action("actPlotPattern")->trigger();
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(shown, choice);
}

void TestPlotDialog::unreadableSettingsGiveTheDefaults()
{
    {
        const std::unique_ptr<QSettings> settings = programSettings();
        settings->beginGroup(QStringLiteral("plot"));
        // Every value here is unusable: a still-picture format, an unknown sheet, text for
        // numbers, a negative height, a zero pen width, an unknown mode and non-finite numbers.
        settings->setValue(QStringLiteral("format"), QStringLiteral("png")); // a picture format
        settings->setValue(QStringLiteral("sheet"), QStringLiteral("A9"));
        settings->setValue(QStringLiteral("width"), QStringLiteral("wide"));
        settings->setValue(QStringLiteral("height"), -5);
        settings->setValue(QStringLiteral("margin"), QStringLiteral("nan"));
        settings->setValue(QStringLiteral("penWidth"), 0);
        settings->setValue(QStringLiteral("mode"), QStringLiteral("sideways"));
        settings->setValue(QStringLiteral("speed"), QStringLiteral("inf"));
    }
    // Unusable values fall back to the defaults, so the whole choice equals PlotChoice{}.
    QCOMPARE(rememberedPlotChoice(), PlotChoice{});
}

void TestPlotDialog::exportWritesTheChosenFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<ExportFormat>("expected");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("plotter SVG") << QStringLiteral("绘图仪 SVG") << ExportFormat::Svg << "svg"
                                 << QByteArray("inkscape:groupmode=\"layer\"");
    QTest::newRow("HPGL") << "HPGL" << ExportFormat::Hpgl << "hpgl" << QByteArray("IN;");
    // "G" is only a loose check for G-code; the test otherwise relies on the write having
    // succeeded.
    QTest::newRow("G-code") << "G-code" << ExportFormat::Gcode << "gcode" << QByteArray("G");
    QTest::newRow("DXF") << "DXF" << ExportFormat::Dxf << "dxf" << QByteArray("SECTION");
}

void TestPlotDialog::exportWritesTheChosenFormat()
{
    QFETCH(QString, format);
    QFETCH(ExportFormat, expected);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, mark);
    QTemporaryDir folder;
    CanvasWindow fixture;
    SaveRequest asked;
    // The file goes into a fresh temporary folder, so an existing file can't make the check pass.
    const QString path = folder.filePath(QStringLiteral("plot.") + suffix);
    // The chooser returns the path without showing a dialog and keeps the request for the checks
    // below.
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest& request) {
        asked = request;
        return path;
    });
    PlotChoice entered;
    ModalDialog<PlotDialog> answer([&](PlotDialog* dialog) {
        dialog->formatBox->setCurrentText(format);
        // A margin of 10 makes the entered choice differ from the default, so remembering is
        // visible.
        dialog->marginBox->setValue(10);
        QVERIFY(waitForPlan(dialog));
        // Read after planning, just before export, so it holds the choice the dialog hands over.
        entered = dialog->choice();
        dialog->exportButton->click();
    });
    fixture.openMenu();
    fixture.action("actPlotPattern")->trigger();
    QCOMPARE(answer.answered(), 1);
    // The file dialog offers the code's name with the format's suffix.
    QCOMPARE(asked.suffix, suffix);
    QCOMPARE(asked.fileName, sanitizedBaseName(fixture.shown.code) + u'.' + suffix);
    QVERIFY2(asked.nameFilter.contains(QStringLiteral("*.") + suffix), qPrintable(asked.nameFilter));
    // The write finishes after the dialog closes, so the test waits for its result.
    WAIT_COMPARE(fixture.results.size(), 1, "the plot to be written", writeTimeout);

    // Without a writer for the format, the result must show the failure and nothing may be
    // remembered.
    if (!writerWrites(expected)) {
        // No writer for the format in this build: the failure is told, no file is left, and the
        // choices stay as they were.
        QVERIFY(!fixture.results.constFirst().ok());
        QCOMPARE(fixture.reported.size(), 1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(rememberedPlotChoice(), PlotChoice{});
        QSKIP("this build writes no file of this format yet");
    }
    QVERIFY(fixture.results.constFirst().ok());
    QVERIFY(fixture.reported.isEmpty());
    const QByteArray written = contentsOf(path);
    QVERIFY2(written.contains(mark), written.left(200).constData());
    // For HPGL the initialisation must come first, not merely somewhere in the file.
    if (expected == ExportFormat::Hpgl)
        QVERIFY(written.startsWith("IN;"));
    // Written: the choices are remembered for the next plot.
    QCOMPARE(rememberedPlotChoice(), entered);
}

void TestPlotDialog::cancelLeavesNoFileAndTheChoicesAsBefore()
{
    QTemporaryDir folder;
    CanvasWindow fixture;
    int asked = 0;
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) {
        ++asked;
        return QString(); // the file dialog cancelled
    });
    // The plot dialog cancelled: no file dialog.
    ModalDialog<PlotDialog> cancelled([](PlotDialog* dialog) {
        dialog->dotsButton->click();
        dialog->cancelButton->click();
    });
    fixture.openMenu();
    fixture.action("actPlotPattern")->trigger();
    QCOMPARE(cancelled.answered(), 1);
    QCOMPARE(asked, 0);
    // Accepted, then the file dialog cancelled: nothing written.
    ModalDialog<PlotDialog> accepted([](PlotDialog* dialog) {
        dialog->dotsButton->click();
        QVERIFY(waitForPlan(dialog));
        dialog->exportButton->click();
    });
    fixture.openMenu();
    fixture.action("actPlotPattern")->trigger();
    QCOMPARE(accepted.answered(), 1);
    QCOMPARE(asked, 1);
    // Gives any write a moment to report before the test checks that none happened.
    QTest::qWait(200);
    QVERIFY(fixture.results.isEmpty());
    QVERIFY(QDir(folder.path()).isEmpty());
    // Nothing written, so nothing is remembered, not even the dots mode chosen in both dialogs.
    QCOMPARE(rememberedPlotChoice(), PlotChoice{});
}

void TestPlotDialog::screenshotForTheDocs()
{
    // Runs only when a docs folder is given; otherwise the test is skipped.
    const QString docs = qEnvironmentVariable("DESIGNER_DOCS_DIR");
    if (docs.isEmpty())
        QSKIP("DESIGNER_DOCS_DIR is not set");
    PlotChoice choice;
    choice.mode = PlotMode::Traced;
    choice.marginMm = 15;
    PlotDialog dialog(patternOf(fullerCode), choice, nullptr);
    // A fixed size so the picture looks the same on every run.
    dialog.resize(960, 640);
    openedHere(dialog);
    QVERIFY(waitForPlan(&dialog));
    QVERIFY(!dialog.layerBoxes.empty());
    // The layer boxes appear after planning, so the grab waits until the last one is visible.
    WAIT_FOR(dialog.layerBoxes.back()->isVisible(), "the colours to show", 5000);
    QVERIFY(QDir().mkpath(docs));
    QVERIFY(dialog.grab().save(QDir(docs).filePath(QStringLiteral("plot-preview.png")), "PNG"));
}

// Provides main(), creating the application object the widget tests need.
QTEST_MAIN(TestPlotDialog)
#include "tst_plotdialog.moc"
