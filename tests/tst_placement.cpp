#include "ModalDialog.h"
#include "PrivateDisplay.h"

#include "app/mainwindow/MainWindow.h"
#include "app/picker/AngleDialog.h"
#include "app/picker/GradientPicker.h"
#include "app/ProgramWindows.h"
#include "app/registry/WindowRegistry.h"
#include "app/widgets/FramedPlacement.h"

#include <QtTest>

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace {

using FrameCheck = std::function<bool(const QRect&)>;

// Waits until the window manager has framed the window and the frame, where the check wants it,
// has stopped moving (the same place on three looks in a row, 10 ms apart); false after thirty seconds.
// A loaded machine may take many seconds to frame and move a window, so the test waits for the outcome.
bool frameSettled(const QWidget* window, const FrameCheck& check = [](const QRect&) { return true; })
{
    QRect last;
    int same = 0;
    return waitFor(
        [&] {
            const QRect now = window->frameGeometry();
            same = isFramed(window) && check(now) && now == last ? same + 1 : 0;
            last = now;
            return same >= 3;
        },
        "the window's frame to settle", 30000);
}

QString describe(const QRect& frame)
{
    return QStringLiteral("frame at %1,%2 size %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

} // namespace

// Where the windows land on a 1440 x 900 screen under a real window manager, from their outer
// (framed) sizes, and the placement rule of the angle dialog as figures.
class TestPlacement : public QObject
{
    Q_OBJECT

public:
    explicit TestPlacement(const char* displayProblem) : m_displayProblem(displayProblem) {}

private slots:
    void angleDialogPlacementFigures_data();
    void angleDialogPlacementFigures();

    void init();
    void cleanup();
    void geometricDesignerAt1500TwipsFromItsFirstShowing();
    void pickerCentredWhollyInsideTheScreen();
    void angleDialogPlacedFromOuterSizes();
    void angleDialogTakesRealKeysWhenItOpens();

private:
    MainWindow* startMainWindow();
    GradientPicker* startPicker();

    const char* m_displayProblem;
};

void TestPlacement::angleDialogPlacementFigures_data()
{
    QTest::addColumn<QSize>("caller");
    QTest::addColumn<QSize>("dialog");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1440, 900);
    // (12165 - 3165) / 2 = 4500 twips = 300 px; (13365 - 2565) / 2 = 5400 twips = 360 px.
    QTest::newRow("half the difference of the outer sizes")
        << QSize(811, 891) << QSize(211, 171) << screen << QPoint(300, 360);
    // From the screen's corner, not from the caller: a caller anywhere gives the same place.
    QTest::newRow("caller of the dialog's size: the screen's corner")
        << QSize(211, 171) << QSize(211, 171) << screen << QPoint(0, 0);
    QTest::newRow("caller smaller than the dialog: kept on screen")
        << QSize(100, 80) << QSize(212, 173) << screen << QPoint(0, 0);
    QTest::newRow("panel at the top: kept below it")
        << QSize(200, 100) << QSize(212, 173) << QRect(0, 30, 1440, 870) << QPoint(0, 30);
    // (15000 - 3180) / 2 = 5910 twips = 394 px, beyond 400 - 212 = 188; (13500 - 2595) / 2 =
    // 5452 twips = 363 px, beyond 300 - 173 = 127.
    QTest::newRow("caller larger than the screen: kept inside at the bottom right")
        << QSize(1000, 900) << QSize(212, 173) << QRect(0, 0, 400, 300) << QPoint(188, 127);
}

void TestPlacement::angleDialogPlacementFigures()
{
    QFETCH(QSize, caller);
    QFETCH(QSize, dialog);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(AngleDialog::placement(caller, dialog, available), expected);
}

void TestPlacement::init() { WindowRegistry::instance().clear(); }

void TestPlacement::cleanup()
{
    WindowRegistry& registry = WindowRegistry::instance();
    for (WindowId id : {WindowId::GradientPicker, WindowId::Geometric, WindowId::Main})
        delete registry.existing(id);
    registry.clear();
}

MainWindow* TestPlacement::startMainWindow()
{
    startProgram();
    auto* main = qobject_cast<MainWindow*>(WindowRegistry::instance().existing(WindowId::Main));
    return main && frameSettled(main) ? main : nullptr;
}

// The gradient picker as the main window's button opens it; null when either is missing.
GradientPicker* TestPlacement::startPicker()
{
    MainWindow* main = startMainWindow();
    if (!main)
        return nullptr;
    main->onGradientClicked();
    return qobject_cast<GradientPicker*>(WindowRegistry::instance().existing(WindowId::GradientPicker));
}

void TestPlacement::geometricDesignerAt1500TwipsFromItsFirstShowing()
{
    if (m_displayProblem)
        QSKIP(m_displayProblem);
    MainWindow* main = startMainWindow();
    QVERIFY2(main, "the main window was not framed within thirty seconds");
    main->onGeometricClicked();
    QWidget* designer = WindowRegistry::instance().existing(WindowId::Geometric);
    QVERIFY(designer);
    // Top 1500 twips = 100 px; left = main outer width - own outer width - 50 twips.
    const auto placed = [main](const QRect& frame) {
        const double leftTwips = (main->frameGeometry().width() - frame.width()) * 15.0 - 50;
        return frame.top() == 100 && std::abs(frame.left() - leftTwips / 15) <= 0.5;
    };
    QVERIFY2(frameSettled(designer, placed), qPrintable(describe(designer->frameGeometry())));
}

void TestPlacement::pickerCentredWhollyInsideTheScreen()
{
    if (m_displayProblem)
        QSKIP(m_displayProblem);
    GradientPicker* picker = startPicker();
    QVERIFY2(picker, "the main window was not framed within thirty seconds, or the picker did not open");
    const QRect available = picker->screen()->availableGeometry();
    const auto centredInside = [available](const QRect& frame) {
        const QPointF offCentre = QRectF(frame).center() - QRectF(available).center();
        return available.contains(frame) && std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1;
    };
    QVERIFY2(frameSettled(picker, centredInside), qPrintable(describe(picker->frameGeometry())));

    // The minimum outer size, 4080 x 2790 twips = 272 x 186 px, still holds.
    picker->resize(100, 100);
    WAIT_FOR(picker->frameGeometry().width() >= 272 && picker->frameGeometry().height() >= 186,
             "the picker to keep its minimum size", 30000);
}

void TestPlacement::angleDialogPlacedFromOuterSizes()
{
    if (m_displayProblem)
        QSKIP(m_displayProblem);
    GradientPicker* picker = startPicker();
    QVERIFY2(picker, "the main window was not framed within thirty seconds, or the picker did not open");
    QVERIFY(frameSettled(picker));

    // Half the difference of the outer sizes, from the screen's corner, wholly on screen.
    const QSize caller = picker->frameGeometry().size();
    const QRect available = picker->screen()->availableGeometry();
    const auto placed = [caller, available](const QRect& frame) {
        const double left = (caller.width() - frame.width()) / 2.0;
        const double top = (caller.height() - frame.height()) / 2.0;
        return std::abs(frame.left() - left) <= 0.5 && std::abs(frame.top() - top) <= 0.5 && available.contains(frame);
    };
    bool settled = false;
    QRect frame;
    ModalDialog<AngleDialog> answer([&](AngleDialog* dialog) {
        settled = frameSettled(dialog, placed);
        frame = dialog->frameGeometry();
        dialog->findChild<QToolButton*>("cmdCancel")->click();
    });
    picker->onAngleClicked();
    QVERIFY2(settled, qPrintable(describe(frame)));
}

void TestPlacement::angleDialogTakesRealKeysWhenItOpens()
{
    if (m_displayProblem)
        QSKIP(m_displayProblem);
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed (scripts/setup.sh installs it)");
    GradientPicker* picker = startPicker();
    QVERIFY2(picker, "the main window was not framed within thirty seconds, or the picker did not open");
    QVERIFY(frameSettled(picker));

    bool barFocused = false;
    int typed = -1;
    ModalDialog<AngleDialog> answer([&](AngleDialog* dialog) {
        QWidget* bar = dialog->findChild<QWidget*>("hsbAngle");
        barFocused = waitFor([&] { return QApplication::focusWidget() == bar; }, "the bar to take the focus", 30000);
        if (!barFocused) {
            dialog->close();
            return;
        }
        // Keys from the X server, as the keyboard sends them: 315 + 1 + 1 + 5, then Enter.
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), {"key", "--delay", "50", "Right", "Right", "Prior", "Return"});
        typed = xdotool.waitForFinished(10000) ? xdotool.exitCode() : -1;
        // The keys arrive through the event loop; the Enter among them closes the dialog.
        const QPointer<QWidget> open(dialog);
        if (!waitFor([&] { return !open || !open->isVisible(); }, "the dialog to close", 30000) && open)
            open->close(); // Enter never arrived: the angle check below says so
    });
    picker->onAngleClicked();
    QVERIFY2(barFocused, "the scroll bar did not have the keyboard focus within thirty seconds");
    QCOMPARE(typed, 0);
    QCOMPARE(picker->angle(), 322.0f);
}

int main(int argc, char* argv[])
{
    // The display must exist before the application object connects to one.
    PrivateDisplay display(1440, 900);
    if (display.problem())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestPlacement test(display.problem());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement.moc"
