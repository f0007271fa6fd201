// The pen's plan for a layer: joined strokes, cut pieces, and an order whose pen-up travel is
// checked against a plain nearest-neighbour walk computed here by brute force.

#include "draw/plot/PathJoin.h"
#include "draw/plot/PathPlanner.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <tuple>

using Paths = std::vector<PlotPath>;
Q_DECLARE_METATYPE(Paths)
Q_DECLARE_METATYPE(PlotPath)

namespace {

PlotPath open(std::initializer_list<PlotPoint> points) { return {points, false}; }
PlotPath closed(std::initializer_list<PlotPoint> points) { return {points, true}; }
PlotPath dot(double x, double y) { return {{{x, y}}, false}; }

double distance(PlotPoint a, PlotPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

double penDownLength(const PlotPath& path)
{
    double length = 0;
    for (std::size_t i = 1; i < path.points.size(); ++i)
        length += distance(path.points[i - 1], path.points[i]);
    if (path.closed && path.points.size() > 2)
        length += distance(path.points.back(), path.points.front());
    return length;
}

// Pen-up travel from the origin through the paths as given: in at the first point, out at the
// last (a closed path's first, where it returns).
double travel(const Paths& paths)
{
    PlotPoint pen;
    double total = 0;
    for (const PlotPath& path : paths) {
        if (path.points.empty())
            continue;
        total += distance(pen, path.points.front());
        pen = path.closed ? path.points.front() : path.points.back();
    }
    return total;
}

// The plain nearest-neighbour walk, by looking at every end left each time: an open path at
// either end, a closed one at any node, ties to the lower-numbered path and then its earlier
// point. Returns its pen-up travel.
double bruteForceNearestTravel(const Paths& paths)
{
    std::vector<bool> done(paths.size(), false);
    PlotPoint pen;
    double total = 0;
    for (std::size_t step = 0; step < paths.size(); ++step) {
        double best = std::numeric_limits<double>::max();
        std::size_t bestPath = 0, bestNode = 0;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (done[i])
                continue;
            const auto& points = paths[i].points;
            std::vector<std::size_t> nodes;
            if (paths[i].closed || points.size() == 1) {
                for (std::size_t k = 0; k < points.size(); ++k)
                    nodes.push_back(k);
            } else {
                nodes = {0, points.size() - 1};
            }
            for (std::size_t k : nodes) {
                const double dx = points[k].x - pen.x, dy = points[k].y - pen.y;
                const double d = dx * dx + dy * dy;
                if (d < best) {
                    best = d;
                    bestPath = i;
                    bestNode = k;
                }
            }
        }
        done[bestPath] = true;
        const auto& points = paths[bestPath].points;
        total += std::sqrt(best);
        if (paths[bestPath].closed || points.size() == 1)
            pen = points[bestNode];
        else
            pen = bestNode == 0 ? points.back() : points.front();
    }
    return total;
}

// What the pen draws, whatever the order: each stroke between two points as a pair in a fixed
// order, a dot as a pair of one point twice.
using Segment = std::tuple<double, double, double, double>;
std::vector<Segment> segments(const Paths& paths)
{
    std::vector<Segment> all;
    const auto add = [&](PlotPoint a, PlotPoint b) {
        if (std::tie(b.x, b.y) < std::tie(a.x, a.y))
            std::swap(a, b);
        all.emplace_back(a.x, a.y, b.x, b.y);
    };
    for (const PlotPath& path : paths) {
        const auto& p = path.points;
        if (p.size() == 1)
            add(p[0], p[0]);
        for (std::size_t i = 1; i < p.size(); ++i)
            add(p[i - 1], p[i]);
        if (path.closed && p.size() > 2)
            add(p.back(), p.front());
    }
    std::sort(all.begin(), all.end());
    return all;
}

// A path's points written out the same way whichever way round (and for a closed path, from
// whichever node) it is drawn.
QString canonical(const PlotPath& path)
{
    std::vector<PlotPoint> best = path.points;
    const auto text = [](const std::vector<PlotPoint>& points) {
        QString s;
        for (PlotPoint p : points)
            s += QStringLiteral("(%1,%2)").arg(p.x).arg(p.y);
        return s;
    };
    QString bestText = text(best);
    std::vector<PlotPoint> points = path.points;
    for (int turn = 0; turn < 2; ++turn) {
        const std::size_t rotations = path.closed ? points.size() : 1;
        for (std::size_t r = 0; r < rotations; ++r) {
            std::vector<PlotPoint> rotated = points;
            std::rotate(rotated.begin(), rotated.begin() + long(r), rotated.end());
            if (const QString t = text(rotated); t < bestText)
                bestText = t;
        }
        std::reverse(points.begin(), points.end());
    }
    return (path.closed ? QStringLiteral("closed ") : QStringLiteral("open ")) + bestText;
}

QStringList canonical(const Paths& paths)
{
    QStringList texts;
    for (const PlotPath& path : paths)
        texts << canonical(path);
    texts.sort();
    return texts;
}

// Short strokes scattered over an A4 sheet in a random order, like a traced slide's pieces.
Paths randomStrokes(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(10, 200), y(10, 287), step(-3, 3);
    Paths paths;
    for (int i = 0; i < count; ++i) {
        PlotPath path;
        PlotPoint p{x(random), y(random)};
        for (int k = 0; k < 5; ++k) {
            path.points.push_back(p);
            p = {p.x + step(random), p.y + step(random)};
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Rings of regular polygons round one centre, each turned further, drawn from the inside out
// the way the star window draws them.
Paths concentricPolygons(int rings)
{
    Paths paths;
    for (int ring = 0; ring < rings; ++ring) {
        PlotPath path;
        path.closed = true;
        const int corners = 3 + ring % 9;
        const double radius = 5 + 3.0 * ring;
        const double turn = ring * 2.4;
        for (int k = 0; k < corners; ++k) {
            const double angle = turn + 2 * std::numbers::pi * k / corners;
            path.points.push_back({105 + radius * std::cos(angle), 148 + radius * std::sin(angle)});
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Short strokes along a looping curve (R 120, r 73, d 95), in the curve's order with a step left
// out between strokes: the way a traced slide comes, where a greedy walk strays between the loops.
Paths strokesAlongCurve()
{
    Paths paths;
    const double R = 120, r = 73, d = 95;
    PlotPath stroke;
    for (int step = 0; step < 2920; ++step) {
        const double t = step * 2 * std::numbers::pi / 240;
        const PlotPoint p{105 + ((R - r) * std::cos(t) + d * std::cos((R - r) / r * t)) / 2,
                          148 + ((R - r) * std::sin(t) - d * std::sin((R - r) / r * t)) / 2};
        if (step % 5 == 4) {
            paths.push_back(std::move(stroke));
            stroke = {};
        } else {
            stroke.points.push_back(p);
        }
    }
    return paths;
}

// A square lattice of dots in a random order.
Paths dotGrid(int side, double spacing, unsigned seed)
{
    Paths paths;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            paths.push_back(dot(20 + column * spacing, 30 + row * spacing));
    std::shuffle(paths.begin(), paths.end(), std::mt19937(seed));
    return paths;
}

// Dots at random, a few on the same spot, with strokes and outlines among them.
Paths mixed(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0, 300);
    Paths paths = randomStrokes(60, seed + 1);
    for (int i = 0; i < 400; ++i)
        paths.push_back(dot(x(random), x(random)));
    for (int i = 0; i < 20; ++i)
        paths.push_back(paths[std::size_t(i) * 7 + 60]);
    for (const PlotPath& ring : concentricPolygons(12))
        paths.push_back(ring);
    std::shuffle(paths.begin(), paths.end(), random);
    return paths;
}

PlanOptions withBudget(long long budget)
{
    PlanOptions options;
    options.improvementBudget = budget;
    return options;
}

} // namespace

class TestPathPlanner : public QObject
{
    Q_OBJECT

private slots:
    void joins_data()
    {
        QTest::addColumn<Paths>("input");
        QTest::addColumn<Paths>("expected");
        const PlotPoint a{0, 0}, b{10, 0}, c{10, 10}, d{0, 10}, e{20, 5};
        QTest::newRow("end meets start") << Paths{open({a, b}), open({b, c})} << Paths{open({a, b, c})};
        QTest::newRow("end meets end") << Paths{open({a, b}), open({c, b})} << Paths{open({a, b, c})};
        QTest::newRow("start meets start") << Paths{open({b, a}), open({b, c})} << Paths{open({a, b, c})};
        QTest::newRow("start meets end") << Paths{open({b, c}), open({a, b})} << Paths{open({a, b, c})};
        QTest::newRow("chain out of order") << Paths{open({c, e}), open({a, b}), open({c, b})} << Paths{open({a, b, c, e})};
        QTest::newRow("ring becomes closed")
            << Paths{open({a, b}), open({c, d}), open({b, c}), open({a, d})} << Paths{closed({a, b, c, d})};
        QTest::newRow("within the tolerance")
            << Paths{open({a, b}), open({{10, 5e-7}, c})} << Paths{open({a, b, c})};
        QTest::newRow("gap wider than the tolerance")
            << Paths{open({a, b}), open({{10, 1e-3}, c})} << Paths{open({a, b}), open({{10, 1e-3}, c})};
        // Where three ends meet, one pair joins and the third stroke stays alone.
        QTest::newRow("three ends at one point")
            << Paths{open({a, b}), open({b, c}), open({b, e})} << Paths{open({a, b, c}), open({b, e})};
        QTest::newRow("closed outline and dot stay apart")
            << Paths{open({a, b}), closed({b, c, e}), dot(0, 0), open({e, {30, 5}})}
            << Paths{open({a, b}), closed({b, c, e}), dot(0, 0), open({e, {30, 5}})};
    }

    void joins()
    {
        QFETCH(Paths, input);
        QFETCH(Paths, expected);
        QCOMPARE(canonical(planPaths(input)), canonical(expected));
    }

    void splits_data()
    {
        QTest::addColumn<PlotPath>("path");
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("pieces");
        QTest::newRow("straight line, 25 into 10") << open({{0, 0}, {25, 0}}) << 10.0 << 3;
        QTest::newRow("exact multiple") << open({{0, 0}, {30, 0}}) << 10.0 << 3;
        QTest::newRow("cut at a node") << open({{0, 0}, {10, 0}, {10, 10}}) << 10.0 << 2;
        QTest::newRow("cut inside the second stroke") << open({{0, 0}, {4, 0}, {4, 20}}) << 7.0 << 4;
        QTest::newRow("many short strokes") << open({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}) << 2.5 << 2;
        QTest::newRow("closed square opened at its first point")
            << closed({{0, 0}, {10, 0}, {10, 10}, {0, 10}}) << 15.0 << 3;
        QTest::newRow("shorter than the length") << open({{0, 0}, {3, 4}}) << 10.0 << 1;
        QTest::newRow("dot") << dot(5, 5) << 1.0 << 1;
        QTest::newRow("no length: never cut") << open({{0, 0}, {100, 0}}) << 0.0 << 1;
    }

    void splits()
    {
        QFETCH(PlotPath, path);
        QFETCH(double, length);
        QFETCH(int, pieces);
        const Paths cut = splitPaths({path}, length);
        QCOMPARE(int(cut.size()), pieces);
        if (pieces == 1) {
            QCOMPARE(canonical(cut.front()), canonical(path));
            return;
        }
        // The pieces follow each other along the path, from its first point round to where it ends.
        std::vector<PlotPoint> outline = path.points;
        if (path.closed)
            outline.push_back(outline.front());
        QCOMPARE(cut.front().points.front(), outline.front());
        QCOMPARE(cut.back().points.back(), outline.back());
        double total = 0;
        for (std::size_t i = 0; i < cut.size(); ++i) {
            QVERIFY(!cut[i].closed);
            const double pieceLength = penDownLength(cut[i]);
            total += pieceLength;
            QVERIFY2(pieceLength <= length * (1 + 1e-9), qPrintable(QString::number(pieceLength)));
            if (i + 1 < cut.size()) {
                QCOMPARE(cut[i].points.back(), cut[i + 1].points.front());
                QVERIFY2(std::abs(pieceLength - length) < 1e-9, qPrintable(QString::number(pieceLength)));
            }
            // Every point lies on the path: its own node, or on one of its strokes.
            for (PlotPoint p : cut[i].points) {
                double nearest = std::numeric_limits<double>::max();
                for (std::size_t k = 1; k < outline.size(); ++k) {
                    const PlotPoint a = outline[k - 1], b = outline[k];
                    const double along = distance(a, p) + distance(p, b) - distance(a, b);
                    nearest = std::min(nearest, along);
                }
                QVERIFY2(nearest < 1e-9, qPrintable(QStringLiteral("%1,%2 off the path").arg(p.x).arg(p.y)));
            }
        }
        QVERIFY(std::abs(total - penDownLength(path)) < 1e-9);
    }

    void splitsAfterJoining()
    {
        // Two 6 mm strokes meeting end to end are one 12 mm path, cut in 5 mm pieces: three.
        PlanOptions options;
        options.splitLengthMm = 5;
        const Paths planned = planPaths({open({{0, 0}, {6, 0}}), open({{12, 0}, {6, 0}})}, options);
        QCOMPARE(planned.size(), std::size_t(3));
        double total = 0;
        for (const PlotPath& path : planned)
            total += penDownLength(path);
        QVERIFY(std::abs(total - 12) < 1e-9);
    }

    void drawsEverythingOnce_data()
    {
        QTest::addColumn<Paths>("input");
        QTest::newRow("random strokes") << randomStrokes(300, 1);
        QTest::newRow("concentric polygons") << concentricPolygons(40);
        QTest::newRow("dot grid") << dotGrid(40, 2, 2);
        QTest::newRow("mixed, dots on one spot") << mixed(3);
        Paths chains;
        for (int i = 0; i < 50; ++i)
            chains.push_back(i % 2 ? open({{i + 1.0, 0}, {double(i), 0}}) : open({{double(i), 0}, {i + 1.0, 0}}));
        std::shuffle(chains.begin(), chains.end(), std::mt19937(4));
        QTest::newRow("one line in fifty pieces") << chains;
    }

    void drawsEverythingOnce()
    {
        QFETCH(Paths, input);
        const Paths planned = planPaths(input);
        QCOMPARE(segments(planned), segments(input));
        double before = 0, after = 0;
        for (const PlotPath& path : input)
            before += penDownLength(path);
        for (const PlotPath& path : planned)
            after += penDownLength(path);
        QVERIFY(std::abs(before - after) < 1e-6);
    }

    void sameInputSamePlan()
    {
        const Paths input = mixed(5);
        const Paths first = planPaths(input);
        const Paths second = planPaths(input);
        QCOMPARE(first.size(), second.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            QCOMPARE(first[i].points, second[i].points);
            QCOMPARE(first[i].closed, second[i].closed);
        }
        // Every layer of a drawing is planned the same as alone, the arrays reused between them.
        PlotDrawing drawing;
        drawing.layers.resize(2);
        drawing.layers[0].paths = dotGrid(30, 1, 6);
        drawing.layers[1].paths = input;
        planPlot(drawing);
        QCOMPARE(drawing.layers[0].paths.size(), std::size_t(900));
        QCOMPARE(travel(drawing.layers[0].paths), travel(planPaths(dotGrid(30, 1, 6))));
        for (std::size_t i = 0; i < first.size(); ++i)
            QCOMPARE(drawing.layers[1].paths[i].points, first[i].points);
    }

    void penUpTravel_data()
    {
        QTest::addColumn<Paths>("input");
        QTest::addColumn<double>("largestShareOfDrawingOrder");
        QTest::newRow("random strokes") << randomStrokes(2000, 7) << 0.40;
        QTest::newRow("concentric polygons") << concentricPolygons(60) << 0.40;
        QTest::newRow("dot grid") << dotGrid(100, 1.5, 8) << 0.40;
        QTest::newRow("random dots and outlines") << mixed(9) << 0.40;
        QTest::newRow("strokes along a curve, in its order") << strokesAlongCurve() << 1.0;
        Paths line;
        for (int i = 0; i < 300; ++i)
            line.push_back(dot(250 - i * 0.5, 100));
        QTest::newRow("dots on a line, drawn towards the origin") << line << 1.0;
        QTest::newRow("every dot on one spot") << Paths(200, dot(50, 60)) << 1.0;
        QTest::newRow("far from the origin") << Paths{dot(5000, 5000), dot(5001, 5000), dot(4999, 5000)} << 1.0;
    }

    void penUpTravel()
    {
        QFETCH(Paths, input);
        QFETCH(double, largestShareOfDrawingOrder);
        const double nearest = bruteForceNearestTravel(input);
        const double drawingOrder = travel(input);
        const double unimproved = travel(planPaths(input, withBudget(0)));
        const double planned = travel(planPaths(input));
        qInfo("drawing order %.1f mm, nearest neighbour %.1f mm (%.1f %%), planned %.1f mm (%.1f %%)",
              drawingOrder, nearest, 100 * nearest / drawingOrder, planned, 100 * planned / drawingOrder);
        // No budget: the nearest-neighbour walk itself.
        QVERIFY2(std::abs(unimproved - nearest) <= 1e-9 * std::max(1.0, nearest),
                 qPrintable(QStringLiteral("%1 against %2").arg(unimproved).arg(nearest)));
        QVERIFY(planned <= nearest + 1e-9 * std::max(1.0, nearest));
        QVERIFY(planned <= largestShareOfDrawingOrder * drawingOrder + 1e-9);
    }

    void improvesOnNearestNeighbour()
    {
        // Nearest neighbour takes the dots in a row and leaves the far one for last; the planner
        // goes round once instead.
        const Paths input{dot(0, 10), dot(1, 10), dot(2, 10), dot(3, 10), dot(4, 10), dot(-7, 10)};
        const double nearest = bruteForceNearestTravel(input);
        const double planned = travel(planPaths(input));
        QVERIFY2(planned < nearest - 1, qPrintable(QStringLiteral("%1 against %2").arg(planned).arg(nearest)));
    }

    void neverWorseThanTheGivenOrder()
    {
        // Along a looping curve a greedy walk strays between the loops; with next to no budget to
        // mend that, the strokes keep the curve's order.
        const Paths input = strokesAlongCurve();
        const double drawingOrder = travel(input);
        QVERIFY(bruteForceNearestTravel(input) > drawingOrder);
        const Paths planned = planPaths(input, withBudget(1));
        QVERIFY2(travel(planned) <= drawingOrder, qPrintable(QStringLiteral("%1 against %2").arg(travel(planned)).arg(drawingOrder)));
        QCOMPARE(segments(planned), segments(input));
    }

    void emptyAndSingle()
    {
        QVERIFY(planPaths({}).empty());
        QVERIFY(planPaths({PlotPath{}, PlotPath{}}).empty());
        PlotDrawing empty;
        planPlot(empty);
        QVERIFY(empty.layers.empty());

        const Paths oneDot = planPaths({dot(3, 4)});
        QCOMPARE(oneDot.size(), std::size_t(1));
        QCOMPARE(oneDot[0].points, std::vector<PlotPoint>({{3, 4}}));
        // An open path is entered at its end nearer the origin.
        const Paths line = planPaths({open({{50, 50}, {20, 20}, {5, 5}})});
        QCOMPARE(line[0].points, std::vector<PlotPoint>({{5, 5}, {20, 20}, {50, 50}}));
        // A closed one at its node nearest the origin, still going round the same way.
        const Paths square = planPaths({closed({{20, 10}, {20, 20}, {10, 20}, {10, 10}})});
        QCOMPARE(square[0].points, std::vector<PlotPoint>({{10, 10}, {20, 10}, {20, 20}, {10, 20}}));
        QVERIFY(square[0].closed);

        // Points that have no place on the sheet are left out; the rest is still planned.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double infinity = std::numeric_limits<double>::infinity();
        const Paths odd = planPaths({dot(nan, 1), open({{1, 1}, {infinity, 2}, {2, 2}}), dot(1e200, -1e200), dot(3, 3)});
        QCOMPARE(canonical(odd), canonical(Paths{open({{1, 1}, {2, 2}}), dot(1e200, -1e200), dot(3, 3)}));
    }
};

QTEST_GUILESS_MAIN(TestPathPlanner)
#include "tst_pathplanner.moc"
