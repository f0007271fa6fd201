// The favourites window driven as the user would: the grid newest first, thumbnails drawn only
// when seen and kept in the cache folder, renaming in place, removal with undo, the item menu, the
// show of favourites in turn, and a store that could not be opened.
#include "app/favourites/FavouriteStore.h"
#include "app/favourites/FavouritesGallery.h"
#include "app/favourites/FavouritesModel.h"
#include "app/favourites/ThumbnailCache.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Hue is the code's hash with seed 11, reduced to 0–359, at fixed saturation and value, so one
// code always maps to one colour. The tests compare a thumbnail's centre pixel against it.
QColor colourOf(const QString& code)
{
    return QColor::fromHsv(int(qHash(code, 11) % 360), 200, 220);
}

// Stands in for the pattern windows: solid thumbnails from the code (none for codes starting with
// "BAD"), and a record of what was shown and exported.
struct FakeServices
{
    // Held through shared pointers and captured by value in the draw lambda, so that lambda keeps
    // its own reference to the counter and the flag. Both are atomic so they can be read and
    // written from whatever thread runs the draw.
    std::shared_ptr<std::atomic<int>> drawn = std::make_shared<std::atomic<int>>(0);
    // While set, thumbnails wait to be drawn: a test decides when they arrive.
    std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
    // Codes passed to the show service, in call order, so tests can check both which item was
    // shown and the sequence of a show.
    QStringList shown;
    QStringList exported;
    QStringList exportedNames;
    // Last owner widget handed to the export service; the tests expect the gallery itself.
    QWidget* exportOwner = nullptr;
    QStringList plotted;
    QStringList plottedNames;
    QWidget* plotOwner = nullptr;

    // The show, export and plot lambdas capture this, so the FakeServices must outlive the gallery
    // using them. Every test declares it before the gallery, so it is destroyed after.
    GalleryServices services()
    {
        GalleryServices services;
        services.drawThumbnail = [drawn = drawn, hold = hold](const QString& code, QSize size) {
            // Spins in one-millisecond steps until released. The counter only rises after the
            // wait, so a held draw is not yet counted.
            while (hold->load())
                QThread::msleep(1);
            ++*drawn;
            // A null image is how an undrawable code is reported to the gallery.
            if (code.startsWith(QStringLiteral("BAD")))
                return QImage();
            // Built at the requested size and filled with one colour, so any pixel, including the
            // centre one sampled later, equals colourOf(code).
            QImage image(size, QImage::Format_RGB32);
            image.fill(colourOf(code));
            return image;
        };
        services.show = [this](const QString& code) { shown << code; };
        services.exportPng = [this](QWidget* owner, const QString& code, const QString& name) {
            exportOwner = owner;
            exported << code;
            exportedNames << name;
        };
        services.plot = [this](QWidget* owner, const QString& code, const QString& name) {
            plotOwner = owner;
            plotted << code;
            plottedNames << name;
        };
        return services;
    }
};

// Base time for fill(): favourite n is added 60·n seconds after it.
QDateTime morning()
{
    return QDateTime(QDate(2026, 12, 11), QTime(8, 30, 5));
}

// count favourites "TN-000".. added a minute apart: the last is the newest.
QStringList fill(FavouriteStore& store, int count, const QString& prefix = QStringLiteral("TN"))
{
    // Each new code is prepended, so the returned list is newest first, the order the grid uses.
    // For example, count 3 gives TN-002, TN-001, TN-000.
    QStringList codes;
    for (int n = 0; n < count; ++n) {
        codes.prepend(QStringLiteral("%1-%2").arg(prefix).arg(n, 3, 10, QChar(u'0')));
        // Categories alternate: even n is "curves", odd n is "geometric". No name is given, so the
        // tests expect the added time to show as the name.
        store.add(codes.first(), n % 2 ? QStringLiteral("geometric") : QStringLiteral("curves"), morning().addSecs(60 * n));
    }
    return codes;
}

// Looked up by object name; the tests rely on the gallery naming its list this way.
QListView* listOf(const FavouritesGallery& gallery)
{
    return gallery.findChild<QListView*>(QStringLiteral("lstFavourites"));
}

// Reads one role from column 0 of every row, top to bottom, so whole orderings can be compared in
// one QCOMPARE.
QStringList column(const QAbstractItemModel* model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, 0).data(role).toString();
    return values;
}

// True once the thumbnail has arrived. It is also true for a code that could not be drawn, as
// undrawableCodeIsMarkedNotRetried checks.
bool thumbnailReady(const QAbstractItemModel* model, int row)
{
    return model->index(row, 0).data(FavouritesModel::ThumbnailReadyRole).toBool();
}

QRgb thumbnailColour(const QAbstractItemModel* model, int row)
{
    const QImage image = model->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
    // Samples the centre pixel of the decoration pixmap. The fake fills images solidly, so this
    // single pixel identifies which code was drawn.
    return image.pixel(image.width() / 2, image.height() / 2);
}

QStringList cachedFiles()
{
    // Only PNG files directly in the cache folder are counted. The folder follows XDG_CACHE_HOME,
    // which init() resets for each test.
    return QDir(ThumbnailCache::defaultFolder()).entryList({QStringLiteral("*.png")}, QDir::Files);
}

// Resizing before showing fixes how many items fit in the viewport. Thumbnails are drawn only for
// seen items, so window size bounds the draw count.
bool openShown(FavouritesGallery& gallery, QSize size = QSize(760, 560))
{
    gallery.resize(size);
    gallery.show();
    gallery.activateWindow();
    // False if the window never becomes exposed, in which case no thumbnail would ever be
    // requested.
    return QTest::qWaitForWindowExposed(&gallery);
}

} // namespace

class TestFavouritesGallery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void gridIsNewestFirstAndReloads();
    void thumbnailsAreDrawnOnlyWhenSeen();
    void cacheFilesAreUsedAgain_data();
    void cacheFilesAreUsedAgain();
    void undrawableCodeIsMarkedNotRetried();
    void renameInPlaceIsSaved_data();
    void renameInPlaceIsSaved();
    void deleteKeyRemovesSelectedAndUndoBringsThemBack();
    void itemMenuHoldsItsActionsInOrder();
    void itemActionsReachTheServices();
    void showCyclesNewestFirstUntilStopped_data();
    void showCyclesNewestFirstUntilStopped();
    void storeProblemIsShown_data();
    void storeProblemIsShown();
    void readOnlyStoreIsShownUnchanged();

private:
    // m_home lasts the whole run. m_data and m_cache are replaced before each test, so every test
    // gets an empty store folder and an empty thumbnail cache.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<QTemporaryDir> m_cache;
};

void TestFavouritesGallery::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Home, data and config paths point into the temporary home, so anything the gallery or store
    // resolves through them lands inside it.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
}

void TestFavouritesGallery::init()
{
    // Reassigning the unique pointers destroys the previous temporary folders, removing the last
    // test's database and cached thumbnails.
    m_data = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid() && m_cache->isValid());
    qputenv("XDG_CACHE_HOME", m_cache->path().toUtf8());
    // Confirms the cache folder is read from the environment as just set; otherwise cache tests
    // would see files left by other tests.
    QVERIFY(ThumbnailCache::defaultFolder().startsWith(m_cache->path()));
}

void TestFavouritesGallery::gridIsNewestFirstAndReloads()
{
    FavouriteStore store(m_data->path());
    QStringList codes = fill(store, 4);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QCOMPARE(gallery.windowTitle(), QStringLiteral("澄岚图案收藏夹"));
    QCOMPARE(gallery.objectName(), QStringLiteral("frmFavourites"));
    const QAbstractItemModel* model = listOf(gallery)->model();
    QCOMPARE(column(model, FavouritesModel::CodeRole), codes);
    // The newest of the four, n = 3, is the base time plus three minutes and has no name, so its
    // display text is that time.
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("2026-12-11 08:33:05"));
    QCOMPARE(listOf(gallery)->viewMode(), QListView::IconMode);

    // Added from a canvas while the gallery is open.
    store.add(QStringLiteral("TN-NEW"), QStringLiteral("curves"), morning().addDays(1), QStringLiteral("新的"));
    // reload() reads the store again. The new entry is a day later than the rest, so it goes first
    // and shows its given name instead of its time.
    gallery.reload();
    codes.prepend(QStringLiteral("TN-NEW"));
    QCOMPARE(column(model, FavouritesModel::CodeRole), codes);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("新的"));
}

void TestFavouritesGallery::thumbnailsAreDrawnOnlyWhenSeen()
{
    FavouriteStore store(m_data->path());
    // Two hundred favourites in a small window, far more than fit on screen.
    const QStringList codes = fill(store, 200);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    // Building the gallery alone must not draw anything.
    QCOMPARE(fake.drawn->load(), 0); // nothing before the grid is seen
    QVERIFY(openShown(gallery, QSize(420, 320)));
    const QAbstractItemModel* model = listOf(gallery)->model();
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailReady(model, 0), 5000);
    QCOMPARE(thumbnailColour(model, 0), colourOf(codes[0]).rgb());
    // The limit of 30 allows roughly one screenful of items; drawing every favourite would reach
    // 200.
    QVERIFY2(fake.drawn->load() < 30, qPrintable(QString::number(fake.drawn->load())));
    QVERIFY(!thumbnailReady(model, 199));

    listOf(gallery)->scrollToBottom();
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailReady(model, 199), 5000);
    QCOMPARE(thumbnailColour(model, 199), colourOf(codes[199]).rgb());
    QVERIFY2(fake.drawn->load() < 60, qPrintable(QString::number(fake.drawn->load())));
    // After jumping to the bottom, the middle rows were never seen, so they stay undrawn and the
    // total stays under 60.
    QVERIFY(!thumbnailReady(model, 100));
}

void TestFavouritesGallery::cacheFilesAreUsedAgain_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("redrawn");
    // redrawn is how many draws the second gallery needs. A kept cache needs none, a deleted
    // folder needs all five, and one bad file needs only its own redraw.
    QTest::newRow("cache kept") << QString() << 0;
    QTest::newRow("cache folder deleted") << QStringLiteral("folder") << 5;
    QTest::newRow("one file garbled") << QStringLiteral("garbled") << 1;
    QTest::newRow("one file emptied") << QStringLiteral("emptied") << 1;
}

void TestFavouritesGallery::cacheFilesAreUsedAgain()
{
    QFETCH(QString, damage);
    QFETCH(int, redrawn);
    FavouriteStore store(m_data->path());
    const QStringList codes = fill(store, 5);
    {
        FakeServices fake;
        FavouritesGallery gallery(store, fake.services());
        QVERIFY(openShown(gallery));
        const QAbstractItemModel* model = listOf(gallery)->model();
        for (int row = 0; row < 5; ++row)
            QTRY_VERIFY_WITH_TIMEOUT(thumbnailReady(model, row), 5000);
        QCOMPARE(fake.drawn->load(), 5);
        // Cache files may appear after the thumbnails, so the count is polled rather than read
        // once.
        QTRY_COMPARE_WITH_TIMEOUT(cachedFiles().size(), 5, 5000);
    }
    const QString folder = ThumbnailCache::defaultFolder();
    if (damage == QStringLiteral("folder")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else if (!damage.isEmpty()) {
        // Damages whichever file lists third. Which code it belongs to does not matter, since the
        // check covers every row.
        QFile file(QDir(folder).filePath(cachedFiles().at(2)));
        // Truncating empties the file. The garbled case then fills it with 300 copies of one byte,
        // which is not a readable image.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (damage == QStringLiteral("garbled"))
            file.write(QByteArray(300, char(0x89)));
    }

    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));
    const QAbstractItemModel* model = listOf(gallery)->model();
    for (int row = 0; row < 5; ++row) {
        QTRY_VERIFY_WITH_TIMEOUT(thumbnailReady(model, row), 5000);
        // Every row must show its own colour, whether it was read from the cache or redrawn.
        QCOMPARE(thumbnailColour(model, row), colourOf(codes[row]).rgb());
    }
    QCOMPARE(fake.drawn->load(), redrawn);
    // Redrawn thumbnails are written back, so the cache returns to five files.
    QTRY_COMPARE_WITH_TIMEOUT(cachedFiles().size(), 5, 5000);
}

void TestFavouritesGallery::undrawableCodeIsMarkedNotRetried()
{
    FavouriteStore store(m_data->path());
    store.add(QStringLiteral("BAD-1"), QStringLiteral("curves"));
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));
    const QAbstractItemModel* model = listOf(gallery)->model();
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailReady(model, 0), 5000);
    // Even after a failed draw, the item gets a non-null decoration, and it counts as ready.
    QVERIFY(!model->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
    gallery.update();
    // Forcing a repaint makes the view ask for the decoration again. The draw count staying at 1
    // shows the failure is remembered and not retried.
    listOf(gallery)->viewport()->repaint();
    QCOMPARE(fake.drawn->load(), 1);
    // A failed draw leaves nothing in the cache.
    QVERIFY(cachedFiles().isEmpty());
}

void TestFavouritesGallery::renameInPlaceIsSaved_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Leading and trailing spaces are trimmed. An empty or blank entry keeps the old name, as the
    // last two rows expect.
    QTest::newRow("F2, new name") << true << QStringLiteral("  晚霞 ") << QStringLiteral("晚霞");
    QTest::newRow("menu item, new name") << false << QStringLiteral("蓝色星星") << QStringLiteral("蓝色星星");
    QTest::newRow("F2, emptied") << true << QString() << QStringLiteral("原名");
    QTest::newRow("menu item, only spaces") << false << QStringLiteral("   ") << QStringLiteral("原名");
}

void TestFavouritesGallery::renameInPlaceIsSaved()
{
    QFETCH(bool, byKey);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    FavouriteStore store(m_data->path());
    fill(store, 2);
    // A day after the others, so this named favourite is row 0 in both the grid and store.all().
    store.add(QStringLiteral("TN-NAMED"), QStringLiteral("curves"), morning().addDays(1), QStringLiteral("原名"));
    FakeServices fake;
    // Set before the gallery exists, so row 0's thumbnail cannot arrive before the editor opens.
    fake.hold->store(true);
    FavouritesGallery gallery(store, fake.services());
    // Releases the hold on every exit, including a failed check returning early, so a waiting draw
    // does not spin while the gallery is destroyed.
    const auto release = qScopeGuard([&] { fake.hold->store(false); });
    QVERIFY(openShown(gallery));
    QListView* list = listOf(gallery);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    if (byKey)
        QTest::keyClick(list, Qt::Key_F2);
    else
        gallery.findChild<QAction*>(QStringLiteral("actRenameFavourite"))->trigger();
    QPointer<QLineEdit> editor; // the view deletes it when editing ends
    // The assignment inside the condition re-reads the editor on every poll until one exists and
    // is visible.
    QTRY_VERIFY_WITH_TIMEOUT((editor = list->viewport()->findChild<QLineEdit*>()) && editor->isVisible(), 5000);
    QCOMPARE(editor->text(), QStringLiteral("原名"));
    editor->selectAll();
    editor->insert(typed); // as typed: keyClicks takes ASCII only
    // The item's thumbnail arrives while the name is being typed.
    fake.hold->store(false);
    // The thumbnail's arrival updates row 0 while it is being edited. The next check requires the
    // editor to survive that update.
    QTRY_VERIFY_WITH_TIMEOUT(thumbnailReady(list->model(), 0), 5000);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    // Either result counts as finished editing: the view may delete the editor or only hide it.
    QTRY_VERIFY_WITH_TIMEOUT(!editor || !editor->isVisible(), 5000);

    QCOMPARE(store.all().at(0).name, kept);
    QCOMPARE(list->model()->index(0, 0).data().toString(), kept);
}

void TestFavouritesGallery::deleteKeyRemovesSelectedAndUndoBringsThemBack()
{
    FavouriteStore store(m_data->path());
    const QStringList codes = fill(store, 5);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));
    QListView* list = listOf(gallery);
    const QAbstractItemModel* model = list->model();
    auto* undo = gallery.findChild<QPushButton*>(QStringLiteral("cmdUndoRemove"));
    QVERIFY(!undo->isEnabled());

    list->setFocus();
    list->setCurrentIndex(model->index(1, 0));
    // Row 1 is current and row 3 is added to the selection, so one Delete press removes both in
    // one step.
    list->selectionModel()->select(model->index(3, 0), QItemSelectionModel::Select);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(column(model, FavouritesModel::CodeRole), (QStringList{codes[0], codes[2], codes[4]}));
    QCOMPARE(store.count(), 3);
    QVERIFY(undo->isEnabled());

    list->setCurrentIndex(model->index(0, 0));
    // A second, separate removal of the new row 0, which is codes[0], through the menu action.
    gallery.findChild<QAction*>(QStringLiteral("actDeleteFavourite"))->trigger();
    QCOMPARE(store.count(), 2);

    // Undo restores only the latest removal, codes[0]. The earlier two-item removal is still
    // pending, so the button stays enabled.
    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier); // the last removal first
    QCOMPARE(column(model, FavouritesModel::CodeRole), (QStringList{codes[0], codes[2], codes[4]}));
    QVERIFY(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(column(model, FavouritesModel::CodeRole), codes);
    // Row 3 is favourite n = 1. Its name, the base time plus one minute, comes back unchanged with
    // it.
    QCOMPARE(store.all().at(3).name, QStringLiteral("2026-12-11 08:31:05"));
    // With nothing left to undo, the button is disabled again.
    QVERIFY(!undo->isEnabled());
}

void TestFavouritesGallery::itemMenuHoldsItsActionsInOrder()
{
    FavouriteStore store(m_data->path());
    fill(store, 3);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));
    QListView* list = listOf(gallery);
    const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
    // A mouse-type context menu event at the centre of row 1, sent straight to the viewport, as a
    // right click would produce.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    auto* menu = gallery.findChild<QMenu*>();
    QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 5000);
    // Opening the menu also moves the current item to the one under the pointer, so the actions
    // apply to it.
    QCOMPARE(list->currentIndex().row(), 1); // the item clicked on

    QStringList texts, names;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isSeparator()) {
            names << action->objectName();
            QVERIFY(action->isEnabled());
        }
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("显示"), QStringLiteral("重命名"), QStringLiteral("复制代码"),
                                 QStringLiteral("导出…"), QStringLiteral("绘图仪导出…"), QStringLiteral("-"),
                                 QStringLiteral("删除")}));
    QCOMPARE(names, (QStringList{QStringLiteral("actShowFavourite"), QStringLiteral("actRenameFavourite"),
                                 QStringLiteral("actCopyFavouriteCode"), QStringLiteral("actExportFavourite"),
                                 QStringLiteral("actPlotFavourite"), QStringLiteral("actDeleteFavourite")}));
    // Closed so the menu does not stay open after the test ends.
    menu->hide();
}

void TestFavouritesGallery::itemActionsReachTheServices()
{
    FavouriteStore store(m_data->path());
    const QStringList codes = fill(store, 3);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));
    QListView* list = listOf(gallery);
    // Row 2 is the oldest, n = 0, so its name is exactly the base time.
    list->setCurrentIndex(list->model()->index(2, 0));
    // Actions are looked up by object name among the gallery's children.
    const auto trigger = [&](const char* name) { gallery.findChild<QAction*>(QLatin1String(name))->trigger(); };

    trigger("actShowFavourite");
    QCOMPARE(fake.shown, QStringList{codes[2]});
    trigger("actCopyFavouriteCode");
    QCOMPARE(QGuiApplication::clipboard()->text(), codes[2]);
    trigger("actExportFavourite");
    QCOMPARE(fake.exported, QStringList{codes[2]});
    QCOMPARE(fake.exportedNames, QStringList{QStringLiteral("2026-12-11 08:30:05")}); // the time it was kept
    // Export and plot receive the gallery as owner, so any dialogs they open can be parented to
    // it.
    QCOMPARE(fake.exportOwner, &gallery);
    trigger("actPlotFavourite");
    QCOMPARE(fake.plotted, QStringList{codes[2]});
    QCOMPARE(fake.plottedNames, QStringList{QStringLiteral("2026-12-11 08:30:05")});
    QCOMPARE(fake.plotOwner, &gallery);

    const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // A double click on row 1 shows that item, after the earlier show of row 2.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(fake.shown, (QStringList{codes[2], codes[1]}));
    // Showing, copying, exporting and plotting leave the store's contents untouched.
    QCOMPARE(store.count(), 3); // none of these changed the store
}

void TestFavouritesGallery::showCyclesNewestFirstUntilStopped_data()
{
    QTest::addColumn<QString>("stop");
    // Three ways to end a show: the public call, a second press of the button, and closing the
    // window.
    QTest::newRow("stopShow()") << QStringLiteral("call");
    QTest::newRow("button pressed again") << QStringLiteral("button");
    QTest::newRow("gallery closed") << QStringLiteral("close");
}

void TestFavouritesGallery::showCyclesNewestFirstUntilStopped()
{
    QFETCH(QString, stop);
    FavouriteStore store(m_data->path());
    const QStringList codes = fill(store, 3);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));
    auto* timer = gallery.findChild<QTimer*>(QStringLiteral("favouritesShowTimer"));
    auto* button = gallery.findChild<QPushButton*>(QStringLiteral("cmdFavouritesShow"));
    QCOMPARE(button->text(), QStringLiteral("放映收藏"));
    // Three seconds per favourite by default, cut to 10 ms so several steps pass quickly.
    QCOMPARE(timer->interval(), 3000);
    timer->setInterval(10);

    QTest::mouseClick(button, Qt::LeftButton);
    // Starting shows the newest favourite at once, without waiting for the first tick.
    QCOMPARE(fake.shown, QStringList{codes[0]}); // the newest at once
    QVERIFY(gallery.isShowing());
    QCOMPARE(button->text(), QStringLiteral("停止放映"));
    QTRY_VERIFY_WITH_TIMEOUT(fake.shown.size() >= 5, 5000);
    // After the oldest, the show wraps back to the newest: 0, 1, 2, 0, 1.
    QCOMPARE(fake.shown.mid(0, 5), (QStringList{codes[0], codes[1], codes[2], codes[0], codes[1]}));

    if (stop == QStringLiteral("call"))
        gallery.stopShow();
    else if (stop == QStringLiteral("button"))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        gallery.close();
    // Every way of stopping must end the timer, uncheck the button and restore its original text.
    QVERIFY(!gallery.isShowing());
    QVERIFY(!timer->isActive());
    QVERIFY(!button->isChecked());
    QCOMPARE(button->text(), QStringLiteral("放映收藏"));
}

void TestFavouritesGallery::storeProblemIsShown_data()
{
    QTest::addColumn<bool>("unwritable");
    QTest::newRow("folder cannot be made") << true;
    QTest::newRow("damaged database moved aside") << false;
}

void TestFavouritesGallery::storeProblemIsShown()
{
    QFETCH(bool, unwritable);
    QString folder = m_data->path();
    // The unwritable case writes a plain file called "file". The other case writes text where the
    // database file belongs, so the store finds a damaged database.
    QFile blocker(m_data->filePath(unwritable ? QStringLiteral("file") : FavouriteStore::fileName()));
    QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("这不是数据库") > 0);
    blocker.close();
    if (unwritable)
        folder = m_data->filePath(QStringLiteral("file/favourites"));
    FavouriteStore store(folder);
    // A damaged database still leaves an available store, only with a problem to report.
    QCOMPARE(store.isAvailable(), !unwritable);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));

    auto* label = gallery.findChild<QLabel*>(QStringLiteral("lblFavouritesProblem"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), store.problem());
    // The list is hidden only when the store is unavailable; after a damaged database it still
    // shows.
    QCOMPARE(listOf(gallery)->isVisible(), !unwritable);
    QVERIFY(!gallery.findChild<QPushButton*>(QStringLiteral("cmdFavouritesShow"))->isEnabled());
    QVERIFY(!gallery.findChild<QPushButton*>(QStringLiteral("cmdUndoRemove"))->isEnabled());
    // Every item action and both buttons are disabled in either case.
    for (const char* name : {"actShowFavourite", "actRenameFavourite", "actCopyFavouriteCode", "actExportFavourite",
                             "actPlotFavourite", "actDeleteFavourite"})
        QVERIFY(!gallery.findChild<QAction*>(QLatin1String(name))->isEnabled());
    // Calling the public slots directly must also do nothing: no show starts and no service is
    // reached.
    gallery.startShow();
    gallery.removeSelected();
    gallery.reload();
    QVERIFY(!gallery.isShowing());
    QVERIFY(fake.shown.isEmpty());
}

// Favourites that cannot be written are still shown, with the store's note, and can be shown,
// copied and exported, but not renamed or removed. (Opened read-only on purpose: the tests run as
// root, whom a read-only file does not stop.)
void TestFavouritesGallery::readOnlyStoreIsShownUnchanged()
{
    QStringList codes;
    {
        // A writable store fills the folder and is closed at the end of the block, before the
        // read-only one opens it.
        FavouriteStore writer(m_data->path());
        codes = fill(writer, 3);
    }
    // These options open the store read-only, as the state check on the next line confirms.
    FavouriteStore store(m_data->path(), FavouriteStore::Options{250, true});
    QCOMPARE(store.state(), FavouriteStore::State::ReadOnly);
    FakeServices fake;
    FavouritesGallery gallery(store, fake.services());
    QVERIFY(openShown(gallery));
    QListView* list = listOf(gallery);
    QVERIFY(list->isVisible());
    QCOMPARE(column(list->model(), FavouritesModel::CodeRole), codes);
    auto* label = gallery.findChild<QLabel*>(QStringLiteral("lblFavouritesProblem"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), store.problem());

    list->setFocus();
    list->setCurrentIndex(list->model()->index(1, 0));
    for (const char* name : {"actShowFavourite", "actCopyFavouriteCode", "actExportFavourite", "actPlotFavourite"})
        QVERIFY2(gallery.findChild<QAction*>(QLatin1String(name))->isEnabled(), name);
    for (const char* name : {"actRenameFavourite", "actDeleteFavourite"})
        QVERIFY2(!gallery.findChild<QAction*>(QLatin1String(name))->isEnabled(), name);
    QVERIFY(gallery.findChild<QPushButton*>(QStringLiteral("cmdFavouritesShow"))->isEnabled());
    // Delete and F2 must neither remove a row nor open an editor, since rename and delete are
    // disabled.
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_F2);
    QVERIFY(!list->isPersistentEditorOpen(list->currentIndex()));
    QVERIFY(!list->findChild<QLineEdit*>());
    QCOMPARE(column(list->model(), FavouritesModel::CodeRole), codes);
    QCOMPARE(store.count(), 3);
    // Showing still works on a read-only store and reaches the service with row 1's code.
    gallery.findChild<QAction*>(QStringLiteral("actShowFavourite"))->trigger();
    QCOMPARE(fake.shown, QStringList{codes[1]});
}

// Creates the application and runs each private slot in turn, calling init() before every test.
QTEST_MAIN(TestFavouritesGallery)
#include "tst_favouritesgallery.moc"
