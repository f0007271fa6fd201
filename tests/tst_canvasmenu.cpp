// The canvas context menu: its items, the picture it takes when it opens, the save dialog it
// shows, and the message when a save fails.
#include "FakePicture.h"
#include "ModalDialog.h"

#include "app/canvas/CanvasMenu.h"
#include "app/canvas/SaveFolder.h"
#include "app/canvas/SlideNavigator.h"
#include "app/messages/OutputMessages.h"
#include "app/widgets/ModalDialogsStayUp.h"
#include "app/widgets/SlideShowClock.h"
#include "draw/output/ExportNames.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// A window with a canvas and a label inside it, like the pattern windows.
struct CanvasWindow
{
    // The window must stay declared first: the canvas and label below are created with it as their
    // parent during member initialisation, and Qt deletes them along with it.
    QWidget window;
    QWidget* canvas = new QWidget(&window);
    QLabel* label = new QLabel(QStringLiteral("T NO:"), canvas);
    // Each call to the menu's picture getter reads this value, so a test reassigns it to stand for
    // a later slide. Its colour (255, 192, 255) is what the copy and save checks look for.
    std::shared_ptr<const PictureSource> shown = std::make_shared<FakePicture>(QSize(800, 800), QColor(255, 192, 255));
    // The menu builds the names it offers from this code, for example QRV9051111.png,
    // QRV9051111-4x.png and QRV9051111.svg.
    QString code = QStringLiteral("QRV9051111");
    // The menu is given getters that capture this, so a copied or moved fixture would leave them
    // reading the original object.
    CanvasMenu* menu = nullptr;
    // Counts patternWritten emissions. A failed save counts too (see the second savesEnded(2)
    // call), so the signal marks the end of a save, not its success.
    std::unique_ptr<QSignalSpy> written;

    CanvasWindow()
    {
        // The window is wider than the 800 px canvas, leaving room at the right for the parameter
        // box the keyboard test places at x = 900.
        window.resize(1000, 820);
        canvas->setObjectName(QStringLiteral("picOutput"));
        // The canvas is the same size as the fake picture, so the default right-click point (400,
        // 400) is its centre.
        canvas->setGeometry(0, 0, 800, 800);
        label->setGeometry(8, 8, 60, 20);
        // The getters are lambdas read at each call, not values copied now. The tests rely on this
        // to check which picture and code the menu took, and when.
        menu = attachCanvasMenu(canvas, [this] { return shown; }, [this] { return code; });
        // The spy is created straight after the menu, so no emission can come before it exists.
        written = std::make_unique<QSignalSpy>(menu, &CanvasMenu::patternWritten);
        // The window is shown so that mapToGlobal, isVisible and activation give real answers.
        window.show();
    }

    // Files are written off the user-interface thread: true once that many saves have ended.
    bool savesEnded(int count = 1) const
    {
        // Polls for up to 20 s and returns false on timeout, which is why callers wrap it in
        // QVERIFY. After one save, a second save needs count 2, because the spy keeps every
        // earlier emission.
        return waitFor([&] { return written->count() >= count; }, "the saves to be written", 20000);
    }

    void rightClick(QWidget* target, QPoint at = QPoint(400, 400))
    {
        // A mouse-reason event carries both the widget-local point and its global position, as a
        // real right-click would. sendEvent delivers it synchronously to the target, which may be
        // a child of the canvas.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
    }

    // Finds items by object name among the menu's children. A misspelt name gives nullptr, and the
    // trigger() that follows then crashes.
    QAction* action(const char* name) const { return menu->menu()->findChild<QAction*>(QLatin1String(name)); }
};

// Steps through nothing; says whether the window has shown a slide yet.
struct FakeNavigator final : SlideNavigator
{
    // The only answer the tests vary. Stepping always reports nothing to step to.
    bool slides = true;
    bool hasSlides() const override { return slides; }
    bool hasPrevious() const override { return false; }
    bool hasNext() const override { return false; }
    void showPrevious() override {}
    void showNext() override {}
};

// A window's show: a timer whose ticks, as its clock passes them on, are counted.
struct FakeShow
{
    QTimer timer;
    // The clock wraps the show's timer. Ticks counts ticked signals, not timeouts, so a timeout
    // the clock holds back leaves it unchanged.
    SlideShowClock* clock = new SlideShowClock(&timer);
    int ticks = 0;
    FakeShow()
    {
        // 3000 ms is why the test checks for more than 2500 ms remaining after the show is
        // restarted. savingLeavesTheWindowsFree shortens it to 10 ms so ticks pile up quickly.
        timer.setInterval(3000);
        QObject::connect(clock, &SlideShowClock::ticked, [this] { ++ticks; });
        timer.start();
    }
    // Emits timeout at once through the meta-object system instead of waiting out the interval, so
    // a test decides exactly when each tick happens.
    void tick() { QMetaObject::invokeMethod(&timer, "timeout"); }
};

// A picture whose drawing waits until the test lets it go (at most a few seconds): whatever draws
// it on the user-interface thread holds that thread as long.
class HeldPicture final : public FakePicture
{
public:
    // The flag is shared with the test through a shared_ptr and is atomic, because the drawing
    // reads it on the worker while the test sets it on the user-interface thread.
    explicit HeldPicture(std::shared_ptr<std::atomic<bool>> released) : m_released(std::move(released)) {}
    void renderRegion(const PixelBuffer& view, double scale, QPoint origin, PictureLayers layers) const override
    {
        // The deadline lets a test that never releases the picture still end, after about five
        // seconds of drawing.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_released->load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Once released, the picture draws exactly as the plain fake would, so the saved file can
        // still be checked.
        FakePicture::renderRegion(view, scale, origin, layers);
    }

private:
    std::shared_ptr<std::atomic<bool>> m_released;
};

QColor savedBackground(const QString& path)
{
    // The checks compare this pixel with the fake picture's colour and ignore alpha.
    return QImage(path).pixelColor(2, 790); // below the gradient band, clear of the figures
}

} // namespace

// QtTest runs the private slots in declaration order. It calls init before each one, and once for
// every data row.
class TestCanvasMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rightClickOpensTheFourItems();
    void labelInsideTheCanvasOpensItToo();
    void copyPutsImageAndCodeOnTheClipboard();
    void savesThePictureShownWhenTheMenuOpened_data();
    void savesThePictureShownWhenTheMenuOpened();
    void savingLeavesTheWindowsFree_data();
    void savingLeavesTheWindowsFree();
    void cancelledDialogWritesNothing();
    void whatWasDoneLeavesAShortNote();
    void failureShowsTheReasonOwnedByTheWindow();
    void saveDialogIsQtsOwnInThePicturesFolder();
    void noPictureDisablesTheItems();
    void showWaitsWhileTheMenuOrItsDialogIsUp();
    void pauseChosenMeanwhileStays();
    void itemsWaitForTheWindowsFirstSlide_data();
    void itemsWaitForTheWindowsFirstSlide();
    void tooltipAndKeysLeadToTheMenu_data();
    void tooltipAndKeysLeadToTheMenu();
    void nameWithPngAddedIsNotReplacedUnasked_data();
    void nameWithPngAddedIsNotReplacedUnasked();
    void minimisedDialogsComeStraightBack();

private:
    // The fake home folder lives for the whole run and is removed when the test object is
    // destroyed.
    QTemporaryDir m_home;
};

void TestCanvasMenu::initTestCase()
{
    // HOME and XDG_CONFIG_HOME are set before init first touches programSettings(), so settings
    // and the Pictures folder all live in the temporary directory.
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
}

void TestCanvasMenu::init()
{
    // No folder remembered from an earlier test's save.
    programSettings()->clear();
}

void TestCanvasMenu::rightClickOpensTheFourItems()
{
    CanvasWindow fixture;
    fixture.rightClick(fixture.canvas);
    QMenu* menu = fixture.menu->menu();
    // WAIT_FOR polls, because the menu may open after sendEvent returns.
    WAIT_FOR(menu->isVisible(), "the canvas menu to open", 5000);

    QStringList texts;
    for (QAction* action : menu->actions()) {
        // Separators are recorded as "-", so order and grouping are compared in one list.
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        // Without a full code (no slide as drawn) there is nothing to keep as a favourite.
        QCOMPARE(action->isEnabled(), action->objectName() != QStringLiteral("actAddFavourite"));
        // The keyboard belongs to the covered parameter boxes: no shortcut, no mnemonic.
        QVERIFY(action->shortcut().isEmpty());
        QVERIFY(!action->text().contains(u'&'));
    }
    const QStringList expected{QStringLiteral("复制图案"), QStringLiteral("图案代码…"), QStringLiteral("保存图案 (PNG)…"),
                               QStringLiteral("保存高清图案 (PNG 4倍)…"), QStringLiteral("保存矢量图案 (SVG)…"),
                               QStringLiteral("导出图案…"), QStringLiteral("绘图仪导出…"), QStringLiteral("打印图案…"),
                               QStringLiteral("打开图案文件…"), QStringLiteral("-"), QStringLiteral("收藏图案"),
                               QStringLiteral("收藏夹…"), QStringLiteral("-"), QStringLiteral("全屏放映")};
    QCOMPARE(texts, expected);
    // Ties the third text to the PNG save item's object name, which the save tests trigger.
    QCOMPARE(menu->actions().at(2), fixture.action("actSavePng"));
    // Hidden here so an open menu cannot carry over into the next test.
    menu->hide();
}

void TestCanvasMenu::labelInsideTheCanvasOpensItToo()
{
    CanvasWindow fixture;
    // (5, 5) is in the label's own coordinates. The event goes to the child label, not the canvas,
    // yet the canvas menu must open.
    fixture.rightClick(fixture.label, QPoint(5, 5));
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    fixture.menu->menu()->hide();
}

void TestCanvasMenu::copyPutsImageAndCodeOnTheClipboard()
{
    CanvasWindow fixture;
    // Cleared first, so clipboard data left from an earlier test cannot pass the checks.
    QGuiApplication::clipboard()->clear();
    fixture.rightClick(fixture.canvas);
    // These changes come after the menu opened but before the copy. The clipboard must still hold
    // the pink picture and QRV9051111, not the white slide or QRV9051234.
    fixture.shown = std::make_shared<FakePicture>(QSize(800, 800), QColor(Qt::white)); // the next slide
    fixture.code = QStringLiteral("QRV9051234");
    fixture.action("actCopyPattern")->trigger();
    fixture.menu->menu()->hide();

    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasImage());
    QCOMPARE(mime->text(), QStringLiteral("QRV9051111"));
    // The image is stored in the MIME data as a QVariant holding a QImage.
    const QImage image = qvariant_cast<QImage>(mime->imageData());
    QCOMPARE(image.size(), QSize(800, 800));
    QCOMPARE(image.pixelColor(2, 790), QColor(255, 192, 255));
}

void TestCanvasMenu::savesThePictureShownWhenTheMenuOpened_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("offeredName");
    QTest::addColumn<int>("savedWidth");
    // savedWidth 0 marks the SVG row, which is checked by its text instead of by pixel width. 3200
    // is 800 × 4.
    QTest::newRow("png") << "actSavePng" << "QRV9051111.png" << 800;
    QTest::newRow("png at four times") << "actSavePng4x" << "QRV9051111-4x.png" << 3200;
    QTest::newRow("svg") << "actSaveSvg" << "QRV9051111.svg" << 0;
}

void TestCanvasMenu::savesThePictureShownWhenTheMenuOpened()
{
    QFETCH(QString, actionName);
    QFETCH(QString, offeredName);
    QFETCH(int, savedWidth);
    CanvasWindow fixture;
    QTemporaryDir dir;
    SaveRequest asked;
    QWidget* askedOwner = nullptr;
    // Stands in for the file dialog. It records the request and its owner, then returns a path in
    // the temporary directory. Changing the slide inside it proves that the save uses what was
    // taken when the menu opened.
    fixture.menu->setFileChooser([&](QWidget* owner, const SaveRequest& request) {
        asked = request;
        askedOwner = owner;
        // A slide changes while the dialog is open.
        fixture.shown = std::make_shared<FakePicture>(QSize(800, 800), QColor(Qt::white));
        fixture.code = QStringLiteral("QRV9059999");
        return dir.filePath(request.fileName);
    });
    QString reported;
    // Capturing the message keeps a failure from opening a message box, which would block the
    // test.
    fixture.menu->setErrorReporter([&](QWidget*, const QString& message) { reported = message; });

    fixture.rightClick(fixture.canvas);
    // And one while the menu is open.
    fixture.shown = std::make_shared<FakePicture>(QSize(800, 800), QColor(Qt::black));
    // The action lookup takes a const char*, hence the Latin-1 conversion of the row's name.
    fixture.action(actionName.toLatin1().constData())->trigger();
    fixture.menu->menu()->hide();
    // Files are written on a worker, so the checks below must wait for the write to finish.
    QVERIFY(fixture.savesEnded());

    QVERIFY2(reported.isEmpty(), qPrintable(reported));
    // The dialog's owner is the top-level window, not the canvas the click landed on.
    QCOMPARE(askedOwner, &fixture.window);
    QCOMPARE(asked.title, QStringLiteral("保存图案"));
    QCOMPARE(asked.fileName, offeredName);
    const QString path = dir.filePath(offeredName);
    QVERIFY(QFileInfo(path).isFile());
    if (savedWidth > 0) {
        QCOMPARE(QImage(path).width(), savedWidth);
        // The mask drops alpha, so only red, green and blue are compared.
        QCOMPARE(savedBackground(path).rgb() & 0xffffff, QColor(255, 192, 255).rgb() & 0xffffff);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        QVERIFY(svg.contains("<title>QRV9051111</title>"));
        // #ffc0ff is (255, 192, 255) in hex. The colours of the two later slides, white and black,
        // must not appear.
        QVERIFY(svg.contains("#ffc0ff"));
        QVERIFY(!svg.contains("#ffffff") && !svg.contains("#000000"));
    }
}

void TestCanvasMenu::whatWasDoneLeavesAShortNote()
{
    CanvasWindow fixture;
    QTemporaryDir dir;
    // Looked up at each use, because the note exists only after the first thing done; before that
    // the lookup gives nullptr.
    const auto note = [&] { return fixture.canvas->findChild<QLabel*>(QStringLiteral("statusNote")); };
    QCOMPARE(note(), nullptr);

    fixture.rightClick(fixture.canvas);
    fixture.action("actCopyPattern")->trigger();
    fixture.menu->menu()->hide();
    QVERIFY(note() && note()->isVisible());
    QCOMPARE(note()->text(), QStringLiteral("已复制"));
    // Along the bottom of the canvas, inside it.
    QVERIFY(fixture.canvas->rect().contains(note()->geometry()));

    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest& request) { return dir.filePath(request.fileName); });
    fixture.rightClick(fixture.canvas);
    fixture.action("actSavePng")->trigger();
    fixture.menu->menu()->hide();
    QVERIFY(fixture.savesEnded());
    // The note names the absolute folder the file went to, not the file itself.
    QCOMPARE(note()->text(), QStringLiteral("已保存到 %1").arg(QDir(dir.path()).absolutePath()));
    // It goes by itself, asking nothing.
    WAIT_FOR(!note()->isVisible(), "the saved note to go by itself", 10000);

    // A failure is told in its box, never as a success.
    const QString folder = dir.filePath(QStringLiteral("taken.png"));
    // A directory with the target's name makes the write to that path fail.
    QVERIFY(QDir().mkpath(folder));
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) { return folder; });
    // A reporter that does nothing keeps the failure from opening a box.
    fixture.menu->setErrorReporter([](QWidget*, const QString&) {});
    fixture.rightClick(fixture.canvas);
    fixture.action("actSavePng")->trigger();
    fixture.menu->menu()->hide();
    // The failed save still emits patternWritten, so the count reaches two.
    QVERIFY(fixture.savesEnded(2));
    // The failure hides the note instead of leaving the earlier success showing.
    QVERIFY(!note()->isVisible());
}

void TestCanvasMenu::savingLeavesTheWindowsFree_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::newRow("png") << "actSavePng";
    QTest::newRow("png at four times") << "actSavePng4x";
}

// The picture is drawn and written on a worker: while it is, the menu's call has returned and the
// window's show ticks on.
void TestCanvasMenu::savingLeavesTheWindowsFree()
{
    QFETCH(QString, actionName);
    CanvasWindow fixture;
    // Starts false, so the worker blocks inside renderRegion until the test releases it.
    const auto released = std::make_shared<std::atomic<bool>>(false);
    fixture.shown = std::make_shared<HeldPicture>(released);
    FakeShow show;
    show.timer.setInterval(10);
    fixture.menu->setShowClock(show.clock);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("held.png"));
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) { return path; });

    fixture.rightClick(fixture.canvas);
    fixture.action(actionName.toLatin1().constData())->trigger();
    fixture.menu->menu()->hide();
    // Checked right after trigger(): the call has returned while the held drawing is still
    // running, so nothing is written yet.
    QCOMPARE(fixture.written->count(), 0);
    QVERIFY(!QFile::exists(path));
    const int ticks = show.ticks;
    // More than two ticks while the drawing is held show that the user-interface thread keeps
    // running the timer.
    WAIT_FOR(show.ticks > ticks + 2, "the show to tick on", 2000);
    // Releasing lets the drawing finish, and only then can the file appear.
    released->store(true);
    QVERIFY(fixture.savesEnded());
    QVERIFY(QFileInfo(path).isFile());
}

void TestCanvasMenu::cancelledDialogWritesNothing()
{
    CanvasWindow fixture;
    QTemporaryDir dir;
    int asked = 0;
    bool reported = false;
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) {
        ++asked;
        // An empty path is how the chooser reports a cancelled dialog.
        return QString();
    });
    fixture.menu->setErrorReporter([&](QWidget*, const QString&) { reported = true; });
    fixture.rightClick(fixture.canvas);
    fixture.action("actSavePng")->trigger();
    fixture.menu->menu()->hide();
    // Asked once, and no error is reported for a cancel.
    QCOMPARE(asked, 1);
    QVERIFY(!reported);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestCanvasMenu::failureShowsTheReasonOwnedByTheWindow()
{
    CanvasWindow fixture;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("taken.png"));
    QVERIFY(QDir().mkpath(folder));
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) { return folder; });

    QWidget* parent = nullptr;
    QString text;
    QString title;
    // With no error reporter set, the failure takes the default path and shows a QMessageBox. The
    // callback records what it was given.
    ModalDialog<QMessageBox> watcher([&](QMessageBox* box) {
        parent = box->parentWidget();
        text = box->text();
        title = box->windowTitle();
    });
    fixture.rightClick(fixture.canvas);
    fixture.action("actSavePng")->trigger();
    fixture.menu->menu()->hide();

    QVERIFY(fixture.savesEnded());
    // The box can appear after the save signal, so it is polled for separately.
    WAIT_FOR(watcher.answered(), "the failure message", 10000);
    QCOMPARE(parent, &fixture.window);
    QCOMPARE(title, QStringLiteral("保存图案"));
    QVERIFY2(text.contains(folder) && text.contains(QStringLiteral("文件夹")), qPrintable(text));
    // The failed save must leave the directory in its way untouched.
    QVERIFY(QFileInfo(folder).isDir());

    // The menu keeps working after the failure.
    fixture.rightClick(fixture.canvas);
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    fixture.menu->menu()->hide();
}

void TestCanvasMenu::saveDialogIsQtsOwnInThePicturesFolder()
{
    CanvasWindow fixture;
    // Pictures is created under the fake home so the dialog can open there.
    const QString pictures = m_home.filePath(QStringLiteral("Pictures"));
    QVERIFY(QDir().mkpath(pictures));
    QString title;
    QString folder;
    QStringList offered;
    QString suffix;
    // Starts true, so a dialog that never appeared fails the later check !native.
    bool native = true;
    bool confirms = false;
    ModalDialog<QFileDialog> watcher([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        folder = dialog->directory().absolutePath();
        offered = dialog->selectedFiles();
        suffix = dialog->defaultSuffix();
        // Qt's own widget dialog is required. It is the one that has the fileNameEdit line edit
        // used below.
        native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // Typed as the user would: selectFile() leaves a focused name box alone.
        auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameBox);
        nameBox->setText(QStringLiteral("chosen"));
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog hides its override
    });
    fixture.rightClick(fixture.canvas);
    fixture.action("actSaveSvg")->trigger();
    fixture.menu->menu()->hide();

    QVERIFY(watcher.answered());
    QVERIFY(fixture.savesEnded());
    QCOMPARE(title, QStringLiteral("保存图案"));
    QCOMPARE(QDir(folder), QDir(pictures));
    // The offered selection is the Pictures folder joined with the code-based name.
    QCOMPARE(offered.value(0), QDir(pictures).filePath(QStringLiteral("QRV9051111.svg")));
    QCOMPARE(suffix, QStringLiteral("svg"));
    QVERIFY(!native);
    QVERIFY(confirms);
    // A name typed without a suffix gets one.
    QVERIFY(QFileInfo(QDir(pictures).filePath(QStringLiteral("chosen.svg"))).isFile());
}

void TestCanvasMenu::noPictureDisablesTheItems()
{
    CanvasWindow fixture;
    // An empty pointer stands for a window with no picture yet.
    fixture.shown.reset();
    int asked = 0;
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) {
        ++asked;
        return QString();
    });
    fixture.rightClick(fixture.canvas);
    // What needs the picture is off; typing a code, opening a file and the favourites are not.
    const QStringList needPicture{"actCopyPattern",   "actSavePng",     "actSavePng4x",    "actSaveSvg",
                                  "actExportPattern", "actPlotPattern", "actPrintPattern", "actAddFavourite"};
    for (QAction* action : fixture.menu->menu()->actions()) {
        if (!action->isSeparator())
            QCOMPARE(action->isEnabled(), !needPicture.contains(action->objectName()));
    }
    // Called directly, past the disabled items: with no picture it must not even ask for a file.
    fixture.menu->saveShownPattern(ExportKind::Png);
    QCOMPARE(asked, 0);
    fixture.menu->menu()->hide();
}

void TestCanvasMenu::showWaitsWhileTheMenuOrItsDialogIsUp()
{
    CanvasWindow fixture;
    FakeShow show;
    fixture.menu->setShowClock(show.clock);
    QTemporaryDir folder;
    int ticksInDialog = -1;
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) {
        // Runs while the chooser is up, and must not reach ticks either.
        show.tick(); // a tick while the file dialog is up goes by
        ticksInDialog = show.ticks;
        return folder.filePath(QStringLiteral("held.png"));
    });

    fixture.rightClick(fixture.canvas);
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    show.tick();
    // A tick while the menu is open is held back.
    QCOMPARE(show.ticks, 0);
    // The clock holds ticks back without stopping the timer, so the show is waiting, not paused.
    QVERIFY(show.timer.isActive()); // waiting, not paused
    fixture.action("actSavePng")->trigger();
    fixture.menu->menu()->hide();
    QCOMPARE(ticksInDialog, 0);
    WAIT_FOR(!fixture.menu->holdingShow(), "the menu to let the show go", 5000);
    QVERIFY(fixture.savesEnded());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("held.png"))));
    // Afterwards the show goes on, a whole interval from now.
    QVERIFY(show.timer.isActive());
    // The timer was restarted, so nearly all of its 3000 ms interval is left.
    QVERIFY(show.timer.remainingTime() > 2500);
    show.tick();
    QCOMPARE(show.ticks, 1);

    // A menu closed without choosing anything lets go too.
    fixture.rightClick(fixture.canvas);
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    // Opening the menu takes hold of the show again.
    QVERIFY(fixture.menu->holdingShow());
    fixture.menu->menu()->hide();
    WAIT_FOR(!fixture.menu->holdingShow(), "the menu to let the show go", 5000);
    show.tick();
    QCOMPARE(show.ticks, 2);
}

void TestCanvasMenu::pauseChosenMeanwhileStays()
{
    CanvasWindow fixture;
    FakeShow show;
    fixture.menu->setShowClock(show.clock);
    // The code dialog shows a slide from a code, which pauses the window's show.
    connect(fixture.menu, &CanvasMenu::patternCodeRequested, [&] { show.timer.stop(); });
    fixture.rightClick(fixture.canvas);
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    fixture.action("actPatternCode")->trigger();
    fixture.menu->menu()->hide();
    WAIT_FOR(!fixture.menu->holdingShow(), "the menu to let the show go", 5000);
    // Letting go of the show must not restart a timer that was stopped while the menu held it.
    QVERIFY(!show.timer.isActive());
}

void TestCanvasMenu::itemsWaitForTheWindowsFirstSlide_data()
{
    QTest::addColumn<bool>("slides");
    QTest::newRow("before the first slide") << false;
    QTest::newRow("after it") << true;
}

void TestCanvasMenu::itemsWaitForTheWindowsFirstSlide()
{
    QFETCH(bool, slides);
    CanvasWindow fixture;
    FakeNavigator navigator;
    navigator.slides = slides;
    // The save, copy, export, plot and print items follow hasSlides. The two checked below stay on
    // either way.
    fixture.menu->setNavigator(&navigator);
    fixture.rightClick(fixture.canvas);
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    for (const char* name : {"actCopyPattern", "actSavePng", "actSavePng4x", "actSaveSvg", "actExportPattern",
                             "actPlotPattern", "actPrintPattern"})
        QVERIFY2(fixture.action(name)->isEnabled() == slides, name);
    // Typing a code or opening a file needs no slide on the canvas.
    QVERIFY(fixture.action("actPatternCode")->isEnabled());
    QVERIFY(fixture.action("actOpenPatternFile")->isEnabled());
    fixture.menu->menu()->hide();
}

void TestCanvasMenu::tooltipAndKeysLeadToTheMenu_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::newRow("menu key") << QKeyCombination(Qt::Key_Menu);
    QTest::newRow("Shift+F10") << QKeyCombination(Qt::ShiftModifier, Qt::Key_F10);
}

void TestCanvasMenu::tooltipAndKeysLeadToTheMenu()
{
    QFETCH(QKeyCombination, keys);
    CanvasWindow fixture;
    QVERIFY(fixture.canvas->toolTip().contains(QStringLiteral("右键")));
    QVERIFY(fixture.canvas->toolTip().contains(QStringLiteral("保存")));
    // A covered parameter box holds the focus, as in the main window.
    auto* box = new QLineEdit(&fixture.window);
    box->setGeometry(900, 10, 80, 20);
    box->show();
    // The canvas is raised so it lies over the box, as in the pattern windows.
    fixture.canvas->raise();
    fixture.window.activateWindow();
    // Key clicks reach the focused widget only once the window is active.
    QVERIFY2(QTest::qWaitForWindowActive(&fixture.window, 5000), "the window to become active");
    box->setFocus();
    // The keys go to the box, not the canvas: the canvas menu must open even though the focus is
    // elsewhere.
    QTest::keyClick(box, keys.key(), keys.keyboardModifiers());
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    // Opened over the canvas, not as the box's edit menu.
    QVERIFY(fixture.canvas->rect().contains(fixture.canvas->mapFromGlobal(fixture.menu->menu()->pos())));
    // No QMenu child of the box means the line edit's own edit menu was not created.
    QCOMPARE(box->findChild<QMenu*>(), nullptr);
    fixture.menu->menu()->hide();
    // The menu is waited closed so the second check starts from a hidden menu.
    WAIT_FOR(!fixture.menu->menu()->isVisible(), "the canvas menu to close", 5000);

    // On a real display the menu key reaches the focused box as a keyboard context-menu request.
    QContextMenuEvent request(QContextMenuEvent::Keyboard, box->rect().center(), box->mapToGlobal(box->rect().center()));
    QApplication::sendEvent(box, &request);
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    QCOMPARE(box->findChild<QMenu*>(), nullptr);
    fixture.menu->menu()->hide();
}

void TestCanvasMenu::nameWithPngAddedIsNotReplacedUnasked_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void TestCanvasMenu::nameWithPngAddedIsNotReplacedUnasked()
{
    QFETCH(bool, replace);
    CanvasWindow fixture;
    QTemporaryDir folder;
    // The file already in the way is named with .png added.
    const QString existing = folder.filePath(QStringLiteral("mine.draft.png"));
    QFile old(existing);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older picture");
    old.close();
    // "mine.draft" already has a suffix, "draft", yet the menu adds .png, and the result collides
    // with the existing file.
    fixture.menu->setFileChooser([&](QWidget*, const SaveRequest&) { return folder.filePath(QStringLiteral("mine.draft")); });
    ModalDialog<QMessageBox> answer([&](QMessageBox* box) {
        QCOMPARE(box->objectName(), QStringLiteral("replaceFileBox"));
        QVERIFY(box->text().contains(QStringLiteral("mine.draft.png")));
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        // done() closes the box with Yes or No, deciding whether the file is replaced.
        box->done(replace ? QMessageBox::Yes : QMessageBox::No);
    });
    fixture.rightClick(fixture.canvas);
    WAIT_FOR(fixture.menu->menu()->isVisible(), "the canvas menu to open", 5000);
    fixture.action("actSavePng")->trigger();
    fixture.menu->menu()->hide();
    // Exactly one question is asked.
    QCOMPARE(answer.answered(), 1);
    // Only a Yes starts a save. After a No nothing is written, and waiting for a save would time
    // out.
    if (replace)
        QVERIFY(fixture.savesEnded());
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old contents survive unless the user chose to replace them.
    QCOMPARE(old.readAll() == "an older picture", !replace);
}

void TestCanvasMenu::minimisedDialogsComeStraightBack()
{
    // Installed for the whole application and parented to qApp, so it lasts until the application
    // goes. This test runs last, so no earlier test is affected.
    qApp->installEventFilter(new ModalDialogsStayUp(qApp));
    CanvasWindow fixture;
    bool cameBack = false;
    ModalDialog<QMessageBox> answer([&](QMessageBox* box) {
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        // Minimising the box while it waits for an answer. The filter must bring it straight back,
        // within five seconds.
        box->setWindowState(Qt::WindowMinimized);
        WAIT_FOR(!box->isMinimized() && box->isVisible(), "the minimised box to come back", 5000);
        cameBack = true;
        box->accept();
    });
    // The failure box is shown directly, with a message built for a missing folder, without any
    // save.
    showSaveFailure(&fixture.window, saveFailureMessage(QStringLiteral("/nowhere/x.png"), OutputError::FolderMissing));
    QCOMPARE(answer.answered(), 1);
    QVERIFY(cameBack);
}

// QTEST_MAIN creates the application object the widgets need, then runs every slot of the class.
QTEST_MAIN(TestCanvasMenu)
#include "tst_canvasmenu.moc"
