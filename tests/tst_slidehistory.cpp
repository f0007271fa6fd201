// The canvas menu of the two pattern windows: copying and saving what the canvas shows, and
// stepping back and forth through the last 100 slides without disturbing the show.
#include "ModalDialog.h"

#include "app/canvas/CanvasMenu.h"
#include "app/canvas/SlideShowWindow.h"
#include "app/canvas/SlideBrowser.h"
#include "app/canvas/SlideHistory.h"
#include "app/geometric/GeometricDesigner.h"
#include "app/mainwindow/MainWindow.h"
#include "app/widgets/PictureBox.h"
#include "draw/base/Random.h"
#include "draw/gradient/GradientPicture.h"
#include "draw/gradient/GradientRenderer.h"
#include "draw/pattern/SlideRecipe.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QPainter>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One of the two pattern windows, seen through what the tests need of it.
class PatternWindow
{
public:
    // Virtual so that the unique_ptr<PatternWindow> returned by makeWindow destroys the concrete
    // wrapper and the form it holds.
    virtual ~PatternWindow() = default;
    virtual QWidget* window() = 0;
    virtual PictureBox* canvas() = 0;
    virtual QLabel* codeLabel() = 0;
    virtual void tick() = 0;      // the show's timer fires
    virtual void play() = 0;      // the window's play control
    virtual bool playing() = 0;
    // Exposed so that a test can start the timer directly or read its interval without going
    // through the play control.
    virtual QTimer* showTimer() = 0;
    // What a slide leaves in the window's texts: for the main window the parameter boxes too.
    virtual QStringList texts() = 0;
    // How many slides the window's history holds at this moment; tests compare it with the cap of
    // 100.
    virtual std::size_t keptSlides() = 0;
};

// Wraps MainWindow, whose show timer is a member object (so the accessors take its address) and
// whose play control is a push button.
class CurveWindow : public PatternWindow
{
public:
    // Stopped at once so that slides change only when a test calls tick, and never on the timer's
    // own schedule while a test is running.
    CurveWindow() { m_form.showTimer.stop(); }
    QWidget* window() override { return &m_form; }
    PictureBox* canvas() override { return m_form.canvas; }
    QLabel* codeLabel() override { return m_form.codeLabel; }
    void tick() override { m_form.onShowTimer(); }
    void play() override { m_form.playButton->click(); }
    bool playing() override { return m_form.showTimer.isActive(); }
    QTimer* showTimer() override { return &m_form.showTimer; }
    // Reads every parameter box in order and then the code label last, so that two runs can be
    // compared text by text.
    QStringList texts() override
    {
        QStringList texts;
        for (QLineEdit* box : m_form.paramBoxes)
            texts << box->text();
        return texts << m_form.codeLabel->text();
    }
    std::size_t keptSlides() override { return m_form.slides().history().size(); }
    // Public so that tests can reach the form's buttons and its slides() history directly.
    MainWindow m_form;
};

// Wraps GeometricDesigner, whose timer is held by pointer and whose play control is a checkable
// box. It has no parameter boxes, so its texts are only the code label.
class GeometricWindow : public PatternWindow
{
public:
    // Stopped at once for the same reason as in CurveWindow: only tick may advance the show.
    GeometricWindow() { m_form.showTimer->stop(); }
    QWidget* window() override { return &m_form; }
    PictureBox* canvas() override { return m_form.canvas; }
    QLabel* codeLabel() override { return m_form.codeLabel; }
    void tick() override { m_form.onShowTimer(); }
    void play() override { m_form.playingBox->click(); }
    bool playing() override { return m_form.showTimer->isActive(); }
    QTimer* showTimer() override { return m_form.showTimer; }
    QStringList texts() override { return {m_form.codeLabel->text()}; }
    std::size_t keptSlides() override { return m_form.slides().history().size(); }
    GeometricDesigner m_form;
};

using WindowMaker = std::function<std::unique_ptr<PatternWindow>()>;

// Resets the shared random source before the window is built, so every window a test makes draws
// the same slide sequence. This is what lets two separate runs in
// aWalkLeavesTheComingSlidesAsTheyWouldBe be compared.
std::unique_ptr<PatternWindow> makeWindow(const WindowMaker& make)
{
    RandomSource::reset();
    std::unique_ptr<PatternWindow> window = make();
    // Turned off so that closing the window cannot delete a form that the unique_ptr still owns.
    window->window()->setAttribute(Qt::WA_DeleteOnClose, false);
    // Shown so that the canvas has a screen position for mapToGlobal and the menu opened over it
    // can become visible, which openMenu waits for.
    window->window()->show();
    return window;
}

// Opens the canvas menu as a right click does and returns it (still open).
QMenu* openMenu(PatternWindow& window)
{
    PictureBox* canvas = window.canvas();
    // A Mouse-reason event at (400, 400), with both its local and its global position, as a real
    // right click would send; the point must lie inside the canvas.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(400, 400), canvas->mapToGlobal(QPoint(400, 400)));
    QApplication::sendEvent(canvas, &event);
    // Found by object name among the canvas's children, so renaming the menu makes every menu test
    // fail here.
    auto* menu = canvas->findChild<QMenu*>(QStringLiteral("canvasContextMenu"));
    // A menu that never showed is no menu to the caller.
    if (!menu || !waitFor([menu] { return menu->isVisible(); }, "the canvas menu to open", 5000))
        return nullptr;
    return menu;
}

// Looks items up by object name, not by text, so only the ordering test depends on the visible
// labels; it returns null when the name is absent.
QAction* action(QMenu* menu, const char* name)
{
    return menu->findChild<QAction*>(QLatin1String(name));
}

// Opens the menu, triggers the item and closes the menu.
void choose(PatternWindow& window, const char* name)
{
    QMenu* menu = openMenu(window);
    QVERIFY(menu);
    QAction* item = action(menu, name);
    QVERIFY(item);
    QVERIFY2(item->isEnabled(), name);
    // Closed before triggering, so the item's work (a save or a step back) does not run while the
    // menu is still up. A failed QVERIFY returns only from choose, but the failure is still
    // recorded for the test.
    menu->close();
    // trigger emits the item's signal right away, so its effect on the shown slide can be checked
    // on the next line.
    item->trigger();
}

// One slide as seen at one moment: the canvas pixels, the short code in the label and the full
// code the window reports. It lets a test compare a slide shown now with one shown later.
struct Shown
{
    QImage image;
    QString code;
    QString fullCode;
};

Shown shown(PatternWindow& window)
{
    // Relies on both forms deriving from SlideShowWindow, which is what reports the full code.
    return {window.canvas()->Image(), window.codeLabel()->text(),
            dynamic_cast<SlideShowWindow*>(window.window())->shownFullCode()};
}

// A gradient the size of part of the canvas, so the background colour shows beside it.
// Lays a gradient under the canvas as the gradient picker does: drawn from its recipe, so that
// the slides drawn on it can be named and kept. The area is part of the canvas, so the background
// colour shows beside it.
void putGradient(PictureBox* canvas, Colour first = RGB(10, 40, 200), Colour second = RGB(240, 220, 20),
                 QSize area = QSize(300, 300))
{
    // The picture keeps its recipe, which the history can store instead of pixels. It is rendered
    // at the canvas's device pixel ratio so that it matches the surface it lies on.
    auto source = std::make_shared<GradientPicture>(GradientRecipe{first, second, 45.0f, area});
    const qreal ratio = canvas->surface().devicePixelRatio();
    QImage pixels = source->render(ratio);
    pixels.setDevicePixelRatio(ratio);
    // Handing over the source along with the pixels is what lets a kept slide draw this gradient
    // again later.
    canvas->setPicture(pixels, std::move(source));
}

} // namespace

// Every test with a _data function calls windows(), so it runs once for each of the two windows.
// The four tests without one use only the main window or a bare SlideHistory.
class TestSlideHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void theMenuOffersItsItemsInOrder_data() { windows(); }
    void theMenuOffersItsItemsInOrder();
    void copyPutsTheShownSlideOnTheClipboard_data() { windows(); }
    void copyPutsTheShownSlideOnTheClipboard();
    void savedPngIsTheCanvasWithoutItsLabels_data() { windows(); }
    void savedPngIsTheCanvasWithoutItsLabels();
    void previousPausesAndShowsTheSlideAsDrawn_data() { windows(); }
    void previousPausesAndShowsTheSlideAsDrawn();
    void itemsAreEnabledOnlyTowardsAKeptSlide_data() { windows(); }
    void itemsAreEnabledOnlyTowardsAKeptSlide();
    void aWalkLeavesTheComingSlidesAsTheyWouldBe_data() { windows(); }
    void aWalkLeavesTheComingSlidesAsTheyWouldBe();
    void theHundredAndFirstSlideForgetsTheFirst_data() { windows(); }
    void theHundredAndFirstSlideForgetsTheFirst();
    void aGradientSlideKeepsItsBackground_data() { windows(); }
    void aGradientSlideKeepsItsBackground();
    void aReplacedGradientIsDrawnAgainFromItsSource_data() { windows(); }
    void aReplacedGradientIsDrawnAgainFromItsSource();
    void aBackgroundChosenWhileLookingBackStays();
    void copyAndSaveActOnTheSlideShown();
    void historyCursorAtTheEnds();
    void hundredSlidesKeepLittleMemory();

private:
    static void windows();
    // Folder for the PNG files the save tests write.
    QTemporaryDir m_dir;
    // Stands in for the user's configuration folder, so that saves never touch real settings.
    QTemporaryDir m_config;
};

void TestSlideHistory::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_config.isValid());
    // A save remembers its folder in the settings: those of the test's own.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void TestSlideHistory::windows()
{
    // Each row's data tag also names the PNG that savedPngIsTheCanvasWithoutItsLabels writes, so
    // the two rows never share a file.
    QTest::addColumn<WindowMaker>("make");
    QTest::newRow("main window") << WindowMaker([] { return std::make_unique<CurveWindow>(); });
    QTest::newRow("geometric designer") << WindowMaker([] { return std::make_unique<GeometricWindow>(); });
}

void TestSlideHistory::theMenuOffersItsItemsInOrder()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    // One slide is drawn so that the menu is opened over a real pattern.
    window->tick();
    QMenu* menu = openMenu(*window);
    QVERIFY(menu);
    QStringList texts;
    for (QAction* item : menu->actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    menu->close();
    // The exact labels and their order, separators included: the copy, code, save, export, print
    // and open items first, then the favourites pair, then full screen, and the two history steps
    // last.
    const QStringList expected{QStringLiteral("复制图案"),       QStringLiteral("图案代码…"),
                               QStringLiteral("保存图案 (PNG)…"), QStringLiteral("保存高清图案 (PNG 4倍)…"),
                               QStringLiteral("保存矢量图案 (SVG)…"), QStringLiteral("导出图案…"),
                               QStringLiteral("绘图仪导出…"),    QStringLiteral("打印图案…"),
                               QStringLiteral("打开图案文件…"),
                               QStringLiteral("-"),              QStringLiteral("收藏图案"),
                               QStringLiteral("收藏夹…"),        QStringLiteral("-"),
                               QStringLiteral("全屏放映"),       QStringLiteral("-"),
                               QStringLiteral("上一幅图案"),     QStringLiteral("下一幅图案")};
    QCOMPARE(texts, expected);
}

void TestSlideHistory::copyPutsTheShownSlideOnTheClipboard()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    window->tick();
    window->tick();
    const Shown now = shown(*window);
    choose(*window, "actCopyPattern");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    // The text is the full code that brings the slide back; the short code stays in the label.
    QCOMPARE(mime->text(), now.fullCode);
    // The prefixes tell the full code apart from the short one, so the clipboard text cannot pass
    // by holding the label's code.
    QVERIFY(now.fullCode.startsWith(QStringLiteral("TN1")));
    QVERIFY(now.code.startsWith(QStringLiteral("QRV")));
    // Both sides are converted to RGB32 so that a difference in image format or alpha handling
    // does not fail the comparison.
    const QImage copied = qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied, now.image.convertToFormat(QImage::Format_RGB32));
}

void TestSlideHistory::savedPngIsTheCanvasWithoutItsLabels()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    window->tick();
    const QString path = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
    auto* menuObject = window->canvas()->findChild<CanvasMenu*>(QStringLiteral("canvasMenu"));
    QVERIFY(menuObject);
    // Replaces the save dialog with a fixed path, so no modal dialog blocks the test.
    menuObject->setFileChooser([path](QWidget*, const SaveRequest&) { return path; });
    // The spy is made before the save is chosen so that the signal cannot be missed. The write may
    // finish later, hence the wait of up to 20 seconds.
    QSignalSpy written(menuObject, &CanvasMenu::patternWritten);
    choose(*window, "actSavePng");
    QVERIFY2(written.wait(20000), "the slide to be saved");
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage canvasImage = window->canvas()->Image().convertToFormat(QImage::Format_RGB32);
    // The file has the canvas widget's size, which shows the saved image is the canvas itself.
    QCOMPARE(saved.size(), window->canvas()->size());
    QCOMPARE(saved, canvasImage);
    // On screen the labels are drawn over the canvas; the file has none of them.
    const QImage onScreen = window->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(onScreen.size(), saved.size());
    // The grab includes the labels drawn over the canvas, so it must differ from the file even
    // though both have the same size.
    QVERIFY(onScreen != saved);
}

void TestSlideHistory::previousPausesAndShowsTheSlideAsDrawn()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    // The timer is started so that the test can check that stepping back stops it.
    window->showTimer()->start();
    std::vector<Shown> slides;
    for (int i = 0; i < 3; ++i) {
        window->tick();
        slides.push_back(shown(*window));
    }
    // Without distinct slides, the later image comparisons could pass while showing the wrong
    // slide.
    QVERIFY(slides[0].image != slides[1].image);

    // After three ticks slides[2] is shown, so one step back must show slides[1], exactly as it
    // was drawn.
    choose(*window, "actPreviousPattern");
    QVERIFY(!window->playing());
    if (auto* geometric = dynamic_cast<GeometricWindow*>(window.get())) {
        QVERIFY(!geometric->m_form.playingBox->isChecked());
        // The box must be unchecked and show its play label again, not only have its timer
        // stopped.
        QCOMPARE(geometric->m_form.playingBox->text(), QStringLiteral("播放"));
    }
    QCOMPARE(shown(*window).code, slides[1].code);
    QCOMPARE(shown(*window).image, slides[1].image);

    choose(*window, "actPreviousPattern");
    QCOMPARE(shown(*window).code, slides[0].code);
    QCOMPARE(shown(*window).image, slides[0].image);

    // Two steps forward from slides[0] lead back to slides[2]. Stepping forward does not restart
    // the show.
    choose(*window, "actNextPattern");
    choose(*window, "actNextPattern");
    QCOMPARE(shown(*window).code, slides[2].code);
    QCOMPARE(shown(*window).image, slides[2].image);
    QVERIFY(!window->playing());
}

void TestSlideHistory::itemsAreEnabledOnlyTowardsAKeptSlide()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    // "previous next" with each item's state; "no menu" when none showed.
    const auto states = [&]() -> QString {
        QMenu* menu = openMenu(*window);
        if (!menu)
            return QStringLiteral("no menu");
        // Both history items are expected to exist, since action() is used here without a null
        // check.
        const auto state = [menu](const char* name) { return action(menu, name)->isEnabled() ? "on" : "off"; };
        const QString both = QStringLiteral("%1 %2").arg(state("actPreviousPattern"), state("actNextPattern"));
        menu->close();
        return both;
    };
    QCOMPARE(states(), QStringLiteral("off off")); // nothing drawn yet
    window->tick();
    // With one slide kept there is nothing before it, so both items stay off.
    QCOMPARE(states(), QStringLiteral("off off"));
    window->tick();
    window->tick();
    // With three slides kept and the newest shown, only previous is on.
    QCOMPARE(states(), QStringLiteral("on off"));
    choose(*window, "actPreviousPattern");
    QCOMPARE(states(), QStringLiteral("on on"));
    choose(*window, "actPreviousPattern");
    QCOMPARE(states(), QStringLiteral("off on"));
    choose(*window, "actNextPattern");
    choose(*window, "actNextPattern");
    QCOMPARE(states(), QStringLiteral("on off"));
}

void TestSlideHistory::aWalkLeavesTheComingSlidesAsTheyWouldBe()
{
    QFETCH(WindowMaker, make);
    // Each run builds a fresh window that makeWindow has seeded the same way, so the plain run and
    // the walked run start from identical slides.
    const auto run = [&](bool walk) {
        auto window = makeWindow(make);
        for (int i = 0; i < 4; ++i)
            window->tick();
        if (walk) {
            // Starting on slide 4, the steps go 3, 2, 1, then forward to 2 and back to 1. The walk
            // ends on the first slide, yet play must go on from slide 5.
            for (const char* step : {"actPreviousPattern", "actPreviousPattern", "actPreviousPattern",
                                     "actNextPattern", "actPreviousPattern"})
                choose(*window, step);
            window->play();
            // Wrapped in a void lambda because QVERIFY and QCOMPARE return on failure, which
            // cannot compile inside run, a function that returns a pair.
            [&] {
                QVERIFY(window->playing());
                // Play must bring back the show's 3000 ms interval as well as start the timer.
                QCOMPARE(window->showTimer()->interval(), 3000);
            }();
        }
        QList<QStringList> texts;
        for (int i = 0; i < 10; ++i) {
            window->tick();
            texts << window->texts();
        }
        // The last canvas image is returned too, so the pixels of the tenth slide are compared as
        // well as the texts.
        return qMakePair(texts, window->canvas()->Image());
    };
    const auto plain = run(false);
    const auto walked = run(true);
    QCOMPARE(walked.first, plain.first);
    QCOMPARE(walked.second, plain.second);
}

void TestSlideHistory::theHundredAndFirstSlideForgetsTheFirst()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    QStringList codes;
    // 101 slides against a cap of 100 drop the first one. From codes[100], 99 steps back reach
    // index 100 − 99 = 1, the oldest slide kept.
    for (int i = 0; i < 101; ++i) {
        window->tick();
        codes << window->codeLabel()->text();
    }
    QCOMPARE(window->keptSlides(), std::size_t(100));
    for (int i = 0; i < 99; ++i)
        choose(*window, "actPreviousPattern");
    QCOMPARE(window->codeLabel()->text(), codes[1]);
    QMenu* menu = openMenu(*window);
    QVERIFY(menu);
    // At the oldest kept slide there is nothing further back, even though codes[0] was once drawn.
    QVERIFY(!action(menu, "actPreviousPattern")->isEnabled());
    menu->close();
}

void TestSlideHistory::aGradientSlideKeepsItsBackground()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    PictureBox* canvas = window->canvas();
    putGradient(canvas);
    const QImage gradient = canvas->Picture();
    window->tick();
    const Shown onGradient = shown(*window);
    // The pixel (2, 150) lies inside the 300 by 300 gradient, so the slide must have been drawn
    // over the gradient, not over a plain colour.
    QCOMPARE(onGradient.image.pixel(2, 150), gradient.pixel(2, 150));

    // The user takes the gradient away and picks a colour, as the background controls do.
    canvas->setPicture(QImage());
    canvas->setBackColor(RGB(20, 120, 60));
    window->tick();
    const Shown plain = shown(*window);
    QVERIFY(plain.image.pixel(2, 150) != gradient.pixel(2, 150));

    choose(*window, "actPreviousPattern");
    // Stepping back brings the gradient back under the old slide, although the canvas has none at
    // that point.
    QCOMPARE(shown(*window).image, onGradient.image);
    QCOMPARE(shown(*window).code, onGradient.code);

    // Play goes on without the gradient, on the colour the user picked.
    window->play();
    window->tick();
    // Play resumes on the state the user left, not on the gradient that the viewed slide restored.
    QVERIFY(canvas->Picture().isNull());
    if (dynamic_cast<CurveWindow*>(window.get()))
        QCOMPARE(canvas->Image().pixel(1, 799), qRgb(20, 120, 60));
}

void TestSlideHistory::aReplacedGradientIsDrawnAgainFromItsSource()
{
    QFETCH(WindowMaker, make);
    auto window = makeWindow(make);
    PictureBox* canvas = window->canvas();
    // History after the next four lines: slide 1 and slide 2 on the red-blue gradient, then slide
    // 3 on the green-white one.
    putGradient(canvas, RGB(250, 0, 0), RGB(0, 0, 250), QSize(500, 500));
    window->tick();
    const Shown onFirst = shown(*window);
    const QImage firstPicture = canvas->Picture();
    window->tick();
    putGradient(canvas, RGB(0, 250, 0), RGB(250, 250, 250), QSize(500, 500));
    window->tick();

    // Two steps back from slide 3 reach slide 1, so the canvas must hold the red-blue gradient
    // again, drawn from its recipe.
    choose(*window, "actPreviousPattern");
    choose(*window, "actPreviousPattern");
    QCOMPARE(shown(*window).image, onFirst.image);
    QCOMPARE(canvas->Picture(), firstPicture);
    QVERIFY(canvas->surface().pictureSource());
    // Kept, the slide is its recipe: the gradient's colours and area, none of its pixels.
    auto* geometric = dynamic_cast<GeometricWindow*>(window.get());
    // at(0) is the oldest kept slide, which here is slide 1.
    const SlideRecipe& kept = geometric ? geometric->m_form.slides().history().at(0).recipe
                                        : static_cast<CurveWindow*>(window.get())->m_form.slides().history().at(0).recipe;
    QVERIFY(kept.gradient);
    QCOMPARE(kept.gradient->colour1, RGB(250, 0, 0));
    QCOMPARE(kept.gradient->area, QSize(500, 500));
}

void TestSlideHistory::aBackgroundChosenWhileLookingBackStays()
{
    auto window = makeWindow([] { return std::make_unique<CurveWindow>(); });
    PictureBox* canvas = window->canvas();
    putGradient(canvas);
    window->tick();
    window->tick();
    // The background is changed while an older slide is shown. Stepping forward and playing must
    // keep that choice, and not the gradient stored with the slides.
    choose(*window, "actPreviousPattern");
    canvas->setPicture(QImage());
    canvas->setBackColor(RGB(200, 200, 10));
    choose(*window, "actNextPattern");
    window->play();
    window->tick();
    QVERIFY(canvas->Picture().isNull());
    QCOMPARE(canvas->BackColor(), RGB(200, 200, 10));
    QCOMPARE(canvas->Image().pixel(1, 799), qRgb(200, 200, 10));
}

void TestSlideHistory::copyAndSaveActOnTheSlideShown()
{
    auto window = makeWindow([] { return std::make_unique<CurveWindow>(); });
    window->tick();
    const Shown first = shown(*window);
    window->tick();
    // After this step the first slide is shown, not the latest one drawn, and copy and save must
    // act on the slide shown.
    choose(*window, "actPreviousPattern");

    choose(*window, "actCopyPattern");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QCOMPARE(mime->text(), first.fullCode);
    QCOMPARE(qvariant_cast<QImage>(mime->imageData()).convertToFormat(QImage::Format_RGB32), first.image);

    const QString path = m_dir.filePath(QStringLiteral("shown.png"));
    auto* menuObject = window->canvas()->findChild<CanvasMenu*>(QStringLiteral("canvasMenu"));
    // Returns the path only when the request proposes a file name, so the test also checks that
    // the menu offers one.
    menuObject->setFileChooser([path](QWidget*, const SaveRequest& request) {
        return request.fileName.isEmpty() ? QString() : path;
    });
    QSignalSpy written(menuObject, &CanvasMenu::patternWritten);
    choose(*window, "actSavePng");
    QVERIFY2(written.wait(20000), "the slide to be saved");
    QImage saved(path);
    // The PNG's text entries carry the short code as Title and the full code as PatternCode.
    QCOMPARE(saved.text(QStringLiteral("Title")), first.code);
    QCOMPARE(saved.text(QStringLiteral("PatternCode")), first.fullCode);
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), first.image);
}

void TestSlideHistory::historyCursorAtTheEnds()
{
    // A capacity of 3 makes eviction visible after only a few pushes.
    SlideHistory<int> history(3);
    QVERIFY(!history.hasPrevious());
    QVERIFY(!history.stepBack());
    QVERIFY(!history.stepForward());
    // Five pushes into three places keep 3, 4 and 5, and the cursor rests on the newest.
    for (int slide = 1; slide <= 5; ++slide)
        history.push(slide);
    QCOMPARE(history.size(), std::size_t(3));
    QCOMPARE(history.current(), 5);
    QVERIFY(history.stepBack());
    QVERIFY(history.stepBack());
    QCOMPARE(history.current(), 3);
    // A step back at the oldest slide fails and leaves the cursor where it was.
    QVERIFY(!history.stepBack());
    QCOMPARE(history.current(), 3);
    // A new slide while looking back is shown at once.
    history.push(6);
    QCOMPARE(history.current(), 6);
    QCOMPARE(history.at(0), 4);
    QVERIFY(!history.hasNext());
}

void TestSlideHistory::hundredSlidesKeepLittleMemory()
{
    auto window = makeWindow([] { return std::make_unique<CurveWindow>(); });
    // A gradient lies under every slide, so each recipe must carry one, and none may keep its
    // pixels.
    putGradient(window->canvas());
    for (int i = 0; i < 100; ++i)
        window->tick();
    auto* main = static_cast<CurveWindow*>(window.get());
    const SlideHistory<KeptSlide>& history = main->m_form.slides().history();
    QCOMPARE(history.size(), std::size_t(100));
    // A kept slide is its recipe and the short code it showed: no pixels, no dots.
    QSet<std::uint32_t> states;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < history.size(); ++i) {
        QVERIFY(history.at(i).recipe.gradient);
        states.insert(history.at(i).recipe.randomState);
        // A rough size estimate: the struct, plus the code string's capacity at two bytes per
        // UTF-16 character, plus a fixed 32 bytes for each slide.
        bytes += sizeof(KeptSlide) + std::size_t(history.at(i).code.capacity()) * 2 + 32;
    }
    // Each kept slide stores its own random state, so 100 slides give 100 distinct values.
    QCOMPARE(states.size(), 100);
    qInfo("100 slides keep %zu bytes", bytes);
    // 64 KiB across 100 slides allows about 655 bytes per slide.
    QVERIFY(bytes < 64 * 1024);
}

QTEST_MAIN(TestSlideHistory)
#include "tst_slidehistory.moc"
