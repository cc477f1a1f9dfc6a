// The number bar, the paged grid of cells, the advertising image manager and the advertising
// display, headless.
#include "SceneTestSupport.h"

#include "aiscene/bvAISceneScreen.h"
#include "aiscene/bvDisplayNumbar.h"
#include "aiscene/bvSceneImageWidget.h"
#include "aiscene/bvSceneSingleEmap.h"
#include "aiscene/bvScenePreview.h"
#include "aiscenepage/bvSceneAdvertising.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "model/bvChannelData.h"
#include "videowindow/BvVideoScreenLayoutManager.h"

#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using scene_test::lastToast;

namespace scene_widgets_test {

// The fixture owns the bvChannelData objects the tests hand out. Grids and cells are locals of the
// test bodies, so they are gone before TearDown deletes the channels they point to. Keep that
// order: a widget held as a fixture member would outlive its channels.
class SceneWidgetsTest : public ::testing::Test
{
protected:
    // Expected texts are looked up with LoadStringFromID and not spelled out, so the language file
    // is loaded before each test.
    void SetUp() override { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    void TearDown() override { qDeleteAll(channels); }
    // Numbers start at 0 on every call, so two calls give different objects with equal channel
    // numbers. The returned list only borrows them; the fixture's own list frees them.
    QList<bvChannelData *> makeChannels(int n)
    {
        QList<bvChannelData *> out;
        for (int i = 0; i < n; ++i) {
            auto *c = new bvChannelData;
            c->m_chNo = quint64(i);
            channels << c;
            out << c;
        }
        return out;
    }
    // Gives the bytes of an encoded file. Tests that fill an image map add toBase64() themselves,
    // while the file picker cases write the bytes to disk as they are.
    static QByteArray pictureFile(QSize size, const char *format = "PNG")
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        image.save(&b, format);
        return out;
    }
    QList<bvChannelData *> channels;
};

TEST_F(SceneWidgetsTest, NumberBarShowsCountsAndLaysOutFullCompactOrNothing)
{
    bvDisplayNumbar bar;
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(bar.countLabel(c)->text(), "0");
    EXPECT_EQ(bar.getNumber(), displayNumbar());
    // The first four values are the counts shown by labels 0 to 3, with enterCnt second; the fifth
    // is the type and the sixth the id. A negative count is shown with its sign.
    bar.setNumber({-2, 7, 3, 4, 2, 9});
    EXPECT_EQ(bar.countLabel(0)->text(), "-2");
    EXPECT_EQ(bar.countLabel(3)->text(), "4");
    EXPECT_EQ(bar.getNumber().id, 9);

    // Layout 1 keeps four items and hides count label 0. Layout 0 lays out eight, counts in row 0
    // with their captions below in row 1. Layout 2 leaves the grid empty.
    bar.setLayout(1);
    EXPECT_EQ(bar.grid()->count(), 4);
    EXPECT_TRUE(bar.countLabel(0)->isHidden());
    bar.setLayout(0);
    EXPECT_EQ(bar.grid()->count(), 8);
    EXPECT_EQ(bar.grid()->itemAtPosition(0, 0)->widget(), bar.countLabel(0));
    EXPECT_EQ(bar.grid()->itemAtPosition(1, 3)->widget(), bar.captionLabel(3));
    bar.setLayout(2);
    EXPECT_EQ(bar.grid()->count(), 0);

    QSignalSpy pressed(&bar, &bvDisplayNumbar::sendTonumber);
    bar.show();
    QTest::mousePress(&bar, Qt::MiddleButton);
    EXPECT_EQ(pressed.count(), 0);
    // A right press sends the bar's whole record, not a single count: its enterCnt is the 7 set
    // above. The middle button before it must send nothing.
    QTest::mousePress(&bar, Qt::RightButton);
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).value<displayNumbar>().enterCnt, 7);
}

TEST_F(SceneWidgetsTest, GridPagesThroughItsChannelsFourToAPageAndWraps)
{
    // Nine channels make three pages (4 + 4 + 1), so two steps on from page 0 reach page 2 and a
    // third wraps to 0. Out of range targets differ by method: with two pages, a jump to 5 ends on
    // page 0, while a turn to 5 ends on page 1, the last.
    struct Case
    {
        int channels;
        const char *steps;  // n next, l last, j<page> jump, t<page> turn
        int page;
        int pages;
    } cases[] = {
        {9, "nn", 2, 3}, {9, "nnn", 0, 3}, {9, "l", 2, 3}, {8, "j5", 0, 2}, {5, "n", 1, 2}, {8, "t5", 1, 2},
    };
    for (const Case &c : cases) {
        bvAISceneScreen grid;
        grid.resize(800, 600);
        // isVisible() is false for the children of a window that is not shown, so the cell count
        // below needs this.
        grid.show();
        // The spy is attached before the channels are set, so it also catches the page information
        // sent for them. The checks read the last signal: the page, counted from 0, then the
        // number of pages.
        QSignalSpy info(&grid, &bvAISceneScreen::updatePageInfoRequest);
        grid.setChannelVideo(makeChannels(c.channels));
        // The commands j and t take the next character as their argument through *++s, so exactly
        // one digit must follow them.
        for (const char *s = c.steps; *s; ++s) {
            if (*s == 'n')
                grid.nextScreenPage();
            else if (*s == 'l')
                grid.lastScreenPage();
            else if (*s == 'j')
                grid.jumpScreenPage(*++s - '0');
            else if (*s == 't')
                grid.turnToPage(*++s - '0');
        }
        ASSERT_FALSE(info.isEmpty());
        EXPECT_EQ(info.last().at(0).toInt(), c.page) << c.channels << " " << c.steps;
        EXPECT_EQ(info.last().at(1).toInt(), c.pages) << c.channels << " " << c.steps;
        EXPECT_EQ(grid.screenPageCount(), c.pages);
        // Only the shown page's cells are on screen.
        int shown = 0;
        for (bvScenePreview *cell : grid.cells())
            shown += cell->isVisible();
        // Four cells show even on a short page: "nn" with nine channels ends on a page with one
        // channel, and the other three cells are empty ones.
        EXPECT_EQ(shown, 4) << c.channels << " " << c.steps;
    }
}

TEST_F(SceneWidgetsTest, GridWritesCountsToTheMatchingCellsAndSelectsAcrossPages)
{
    bvAISceneScreen grid;
    grid.resize(800, 600);
    grid.show();
    grid.setChannelVideo(makeChannels(6));
    // Two records carry id 5 and the later one wins. Id 77 matches no channel and changes nothing,
    // and cell 0, which no record names, keeps its default number.
    grid.setnumber({{1, 2, 0, 0, 1, 5}, {9, 9, 9, 9, 1, 5}, {0, 4, 0, 0, 1, 77}});
    EXPECT_EQ(grid.cells()[5]->numberBar()->getNumber().availableCnt, 9) << "the later record of an id stays";
    EXPECT_EQ(grid.cells()[0]->numberBar()->getNumber(), displayNumbar());

    // Attached after the channels are set, so what it holds comes from the selection below.
    QSignalSpy info(&grid, &bvAISceneScreen::updatePageInfoRequest);
    displayNumbar five;
    five.id = 5;
    // Only the id is filled in, which is enough to find the cell. Channel 5 is on page 5 / 4 = 1,
    // whose first cell is 4, so selecting it also turns the page.
    grid.setCurSelVideo(five);
    EXPECT_EQ(grid.getCurFrame(), grid.cells()[5]);
    EXPECT_EQ(grid.pageStart(), 4);
    EXPECT_TRUE(grid.cells()[5]->styleSheet().contains("#ffd237"));
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(info.last().at(0).toInt(), 1);

    // The same channel numbers in another order rebuild nothing; one changed number rebuilds.
    const QVector<bvScenePreview *> before = grid.cells();
    QList<bvChannelData *> same = channels.mid(0, 6);
    // Reversed, the list holds the same set of numbers, so the very same cell objects must remain.
    std::reverse(same.begin(), same.end());
    grid.setChannelVideo(same);
    EXPECT_EQ(grid.cells(), before);
    QList<bvChannelData *> other = makeChannels(6);
    // The new objects carry 0 to 5 again; this one change makes the set 40, 1, 2, 3, 4, 5. The
    // rebuild it causes also drops the selection and goes back to the first page.
    other[0]->m_chNo = 40;
    grid.setChannelVideo(other);
    // Rebuilt: the cells are new ones of the new channels (a new cell may take a deleted one's
    // address, so the pointers alone tell nothing).
    EXPECT_EQ(grid.cells().first()->getCurChannel(), other.first());
    EXPECT_EQ(grid.getCurFrame(), nullptr);
    EXPECT_EQ(grid.pageStart(), 0);
}

TEST_F(SceneWidgetsTest, AttendanceModeSetsNoBordersAndRelaysNoSetupRequest)
{
    bvAISceneScreen grid;
    grid.setIsAtten(true);
    grid.resize(400, 300);
    grid.show();
    QSignalSpy setup(&grid, &bvAISceneScreen::toSetupWidgetSig);
    // Layout 1 provides four cells without any channels being set.
    grid.setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(1));
    ASSERT_EQ(grid.cells().size(), 4);
    // Outside attendance mode a selected cell gets a coloured style sheet; here it must stay
    // empty.
    grid.setSelectedVideo(grid.cells()[1]);
    EXPECT_TRUE(grid.cells()[1]->styleSheet().isEmpty());
    // click() works on a hidden button too, so hiding the control would not be enough to hold the
    // request back.
    grid.cells()[0]->addControl()->click();
    EXPECT_EQ(setup.count(), 0);
}

// An empty cell: the black placeholder and the add control; a resize places the overlays again
// once 100 ms after it.
TEST_F(SceneWidgetsTest, EmptyCellShowsThePlaceholderAndReplacesItsOverlaysAfterAResize)
{
    bvScenePreview cell;
    cell.resize(400, 300);
    cell.show();
    ASSERT_FALSE(cell.placeholder().isNull());
    EXPECT_EQ(QColor(cell.placeholder().pixel(10, 10)), QColor(Qt::black));
    EXPECT_TRUE(cell.addControl()->isVisible());
    EXPECT_EQ(cell.grab().toImage().pixelColor(100, 20), QColor(Qt::black));
    // The add control lies on the placeholder without a button face or border of its own:
    // wherever its picture is clear, the cell shows black.
    const QImage shot = cell.addControl()->grab().toImage();
    // The icon is scaled to the size of the grabbed control so that the same x and y address the
    // same spot in both images.
    const QImage icon = cell.addControl()->icon().pixmap(40, 40).toImage().scaled(shot.size());
    int clear = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 0) {
                ++clear;
                ASSERT_LE(qGray(shot.pixel(x, y)), 2) << x << "," << y;
            }
    // Without a single clear pixel the loop above would have checked nothing and passed.
    EXPECT_GT(clear, 0);
    cell.setCurChannel(nullptr);
    EXPECT_EQ(cell.getCurChannel(), nullptr);
    cell.resize(300, 200);
    EXPECT_TRUE(cell.pointTimer()->isActive());
    EXPECT_EQ(cell.pointTimer()->interval(), 100);
    // The timer going inactive shows that it fires once and does not repeat.
    EXPECT_TRUE(bvtest::waitUntil([&] { return !cell.pointTimer()->isActive(); }, 1000));
    cell.setIsAttendance(true);
    EXPECT_FALSE(cell.addControl()->isVisible());
}

TEST_F(SceneWidgetsTest, ImageManagerRefusesTheSeventeenthPictureOversizedFilesAndBrokenPictures)
{
    QTemporaryDir dir;
    // Returns the full path. The file is closed when f goes out of scope, so its bytes are on disk
    // before a case reads them.
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    QByteArray exact = pictureFile(QSize(64, 48));
    // Pads the picture with zero bytes up to exactly kMaxFileBytes, the largest size accepted. The
    // next case adds one byte more and is refused.
    exact.append(QByteArray(bvSceneImageWidget::kMaxFileBytes - exact.size(), '\0'));  // PNG reads past trailing bytes
    struct Case
    {
        const char *name;
        int held;
        QString file;
        bool added;
        int toast;  // 0: none
    } cases[] = {
        {"fifteen held: a picture goes", 15, write("a.png", pictureFile(QSize(64, 48))), true, 0},
        {"sixteen held: full", 16, write("b.png", pictureFile(QSize(64, 48))), false, 1419},
        {"exactly 2 MiB", 0, write("c.png", exact), true, 0},
        {"2 MiB + 1", 0, write("d.png", exact + '\0'), false, 1690},
        {"corrupt file", 0, write("e.jpg", QByteArray("\xff\xd8 not really a jpeg")), false, 0},
        {"no extension", 0, write("f", pictureFile(QSize(8, 8))), false, 0},
    };
    for (const Case &c : cases) {
        bvSceneImageWidget w;
        QMap<QString, QByteArray> held;
        // Only the number of pictures held matters, so the contents are a short base64 text and no
        // picture. Padded names (p00, p01) keep the keys distinct and in order.
        for (int i = 0; i < c.held; ++i)
            held.insert(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), QByteArray("AAAA"));
        w.getImageMap(held);
        bool asked = false;
        // Stands in for the file dialog, and records whether it was asked for: with sixteen
        // pictures held, the manager must refuse before asking.
        w.chooseFile = [&](QWidget *) {
            asked = true;
            return c.file;
        };
        QSignalSpy added(&w, &bvSceneImageWidget::addImage);
        // The toast popup outlives each case, so its old text is cleared, or a message from an
        // earlier case could satisfy the check. Before the first toast there may be no popup.
        Msg().toastPopup() ? Msg().toastPopup()->textLabel()->clear() : void();
        w.addBtnClicked();
        EXPECT_EQ(asked, c.held < 16) << c.name;
        EXPECT_EQ(added.count(), c.added ? 1 : 0) << c.name;
        if (c.toast) {
            EXPECT_EQ(lastToast(), LoadStringFromID(c.toast)) << c.name;
        }
        if (c.added) {
            // The signal carries the bare file name without its folder, then the contents as
            // base64, which must decode to a picture again.
            EXPECT_EQ(added.at(0).at(0).toString(), QFileInfo(c.file).fileName());
            QImage back;
            EXPECT_TRUE(back.loadFromData(QByteArray::fromBase64(added.at(0).at(1).toString().toLatin1()))) << c.name;
        }
    }
}

TEST_F(SceneWidgetsTest, ImageManagerPlacesThumbnailsFourToARowAndScalesToFit)
{
    // Pictures are fitted into a 200 x 150 box, centred and never enlarged. 100 x 400 shrinks to
    // 37 x 150 (37.5 cut down) and moves right by (200 - 37) / 2 = 81; 50 x 20 keeps its size and
    // moves by 75 and 65.
    struct Case
    {
        QSize picture;
        QRect at;
    } cases[] = {
        {{200, 150}, {30, 50, 200, 150}}, {{400, 300}, {30, 50, 200, 150}}, {{400, 301}, {30 + 0, 50, 199, 150}},
        {{100, 400}, {30 + 81, 50, 37, 150}}, {{50, 20}, {30 + 75, 50 + 65, 50, 20}}, {{800, 100}, {30, 50 + 62, 200, 25}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bvSceneImageWidget::placement(c.picture, {30, 50}), c.at) << c.picture.width() << "x" << c.picture.height();
    // Rows are 180 apart: index 4 opens the second row at 50 + 180 = 230, and index 16 the fifth
    // at 50 + 4 * 180 = 770.
    EXPECT_EQ(bvSceneImageWidget::boxAt(4).topLeft(), QPoint(30, 230));
    EXPECT_EQ(bvSceneImageWidget::boxAt(16).topLeft(), QPoint(30, 770));
}

TEST_F(SceneWidgetsTest, ImageManagerSelectsByClickControlClickAndRubberBandAndDecodesOncePerSet)
{
    bvSceneImageWidget w;
    QMap<QString, QByteArray> images;
    // Inserted out of order on purpose: QMap sorts by key, so "a" takes the first box.
    for (const char *n : {"b", "a", "c", "d", "e"})
        images.insert(n, pictureFile(QSize(300, 200)).toBase64());
    w.getImageMap(images);
    w.show();
    // Grabbing forces a paint, by which time each of the five pictures has been decoded once.
    w.grab();
    EXPECT_EQ(w.decodeCount(), 5);
    EXPECT_EQ(w.boxes().value("a"), QRect(30, 50, 200, 150));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(w.selection().value("a"));
    QTest::mouseClick(&w, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 100));
    EXPECT_TRUE(w.selection().value("a"));
    EXPECT_TRUE(w.selection().value("b"));
    // A second control click on the same thumbnail takes it out of the selection and leaves "b"
    // selected.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    EXPECT_FALSE(w.selection().value("a"));
    w.grab();
    EXPECT_EQ(w.decodeCount(), 5) << "a selection repaint copies the canvas";

    QSignalSpy deleted(&w, &bvSceneImageWidget::deleteImage);
    w.deleteBtnClicked();
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted.at(0).at(0).toStringList(), QStringList{"b"});
    // x = 5 lies left of the first column, which starts at 30, so this click hits no thumbnail and
    // clears the selection.
    QTest::mouseClick(&w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 700));
    EXPECT_FALSE(w.selection().values().contains(true));
    w.deleteBtnClicked();
    EXPECT_EQ(deleted.count(), 1) << "nothing selected, nothing asked";
}

TEST_F(SceneWidgetsTest, AdvertisingCarouselShowsPicturesInNameOrderAndWraps)
{
    bvSceneAdvertising ad;
    ad.resize(860, 555);
    QMap<QString, QByteArray> images;
    for (const char *n : {"b", "a", "c"})
        images.insert(n, pictureFile(QSize(32, 24)).toBase64());
    ad.setImageMap(images);
    ad.setCurImageConfig(true, 5);
    ad.openOrcloseTimer(true);
    EXPECT_EQ(ad.currentName(), "a");
    EXPECT_EQ(ad.timer()->interval(), 5000);
    EXPECT_TRUE(ad.timer()->isActive());
    QStringList seen;
    // The steps are called directly, so the test does not wait for the five second timer. From "a"
    // they give b, c and then a again.
    for (int i = 0; i < 3; ++i) {
        ad.setNextImage();
        seen << ad.currentName();
    }
    EXPECT_EQ(seen, (QStringList{"b", "c", "a"}));
    // One decode when the carousel opened and one for each of the three steps.
    EXPECT_EQ(ad.decodeCount(), 4) << "one decode per step, none per paint";
    ad.grab();
    EXPECT_EQ(ad.decodeCount(), 4);

    // A picture that does not decode is stepped over like the rest.
    images.insert("b", QByteArray());
    ad.setImageMap(images);
    ad.openOrcloseTimer(true);
    // The broken "b" still takes its turn, so two steps from "a" end on "c". Were it skipped, they
    // would end on "a" again.
    ad.setNextImage();
    ad.setNextImage();
    EXPECT_EQ(ad.currentName(), "c");
    ad.setCurImageConfig(true, 0);
    ad.openOrcloseTimer(true);
    EXPECT_FALSE(ad.timer()->isActive()) << "no interval, no carousel";
}

TEST_F(SceneWidgetsTest, AdvertisingPictureShowsUnderTheThemeStyleSheet)
{
    // The theme gives every widget an opaque background; the picture area must not cover the
    // picture drawn beneath it.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    {
        bvSceneAdvertising ad;
        ad.resize(860, 555);
        ad.setImageMap({{QStringLiteral("a"), pictureFile(QSize(64, 48)).toBase64()}});
        ad.setCurImageConfig(false, 5);
        ad.openOrcloseTimer(true);
        // The qualified call runs QWidget's own show(), whatever the class declares under that
        // name.
        ad.QWidget::show();
        const QImage shot = ad.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(300, 300)), QColor(Qt::red));
    }
}

TEST_F(SceneWidgetsTest, AdvertisingStateAndPictureRectangles)
{
    // The state depends on the first two values. With enterCnt 0 the display stays green even at 0
    // available; otherwise exactly 0 means full and red, and -1 still counts as free.
    struct Case
    {
        displayNumbar n;
        const char *please;  // expected state text id as text
        int text;
        bool red;
    } cases[] = {
        {{0, 0, 0, 0, 2, 0}, "enter 0: green whatever else", 1654, false},
        {{0, 5, 0, 5, 1, 0}, "persons full", 1655, true},
        {{3, 5, 0, 2, 2, 0}, "vehicles free", 1654, false},
        {{-1, 5, 0, 2, 1, 0}, "negative counts as free", 1654, false},
    };
    for (const Case &c : cases) {
        bvSceneAdvertising ad;
        ad.setnumber(c.n);
        EXPECT_EQ(ad.label("m_pLabPlease_2")->text(), LoadStringFromID(c.text)) << c.please;
        EXPECT_EQ(ad.label("m_pIntAvailable_2")->styleSheet().contains("red"), c.red) << c.please;
    }
    bvSceneAdvertising ad;
    ad.setnumber({0, 5, 0, 5, 1, 0});
    // The display is already showing "full" when this record arrives. Its 9 available would turn a
    // type 1 or 2 display green, but type 3 must leave the state text alone.
    ad.setnumber({9, 9, 9, 9, 3, 0});
    EXPECT_EQ(ad.label("m_pIntEnter_2")->text(), "9");
    EXPECT_EQ(ad.label("m_pLabPlease_2")->text(), LoadStringFromID(1655)) << "type 3 changes only the numbers";

    // With true the ratio is kept and the picture centred: 1920 x 1080 in 1000 x 800 becomes 1000
    // x 562 with (800 - 562) / 2 = 119 above it. With false it is stretched over the whole area.
    EXPECT_EQ(bvSceneAdvertising::drawRect({1920, 1080}, {1000, 800}, true), QRect(0, 119, 1000, 562));
    EXPECT_EQ(bvSceneAdvertising::drawRect({1080, 1920}, {1000, 800}, true), QRect(275, 0, 450, 800));
    EXPECT_EQ(bvSceneAdvertising::drawRect({1080, 1920}, {1000, 800}, false), QRect(0, 0, 1000, 800));
}

TEST_F(SceneWidgetsTest, GroupMapRecordEmptiesToItsStartValues)
{
    QObject owner;
    bvSceneSingleEmap map(&owner);
    map.m_dViewWidth = 640;
    map.m_dScale = 3;
    map.m_bImageChanged = true;
    map.m_imageData = "x";
    // QPointer turns null when its object is deleted, so the check below proves that ClearData
    // deletes the markers and does not merely empty the list.
    QPointer<bvEditSceneObject> marker = new bvEditSceneObject(&owner);
    map.m_listCamPos << marker;
    map.ClearData();
    EXPECT_TRUE(marker.isNull());
    EXPECT_TRUE(map.m_listCamPos.isEmpty());
    EXPECT_EQ(map.m_dViewWidth, 320.0);
    EXPECT_EQ(map.m_dViewHeight, 180.0);
    EXPECT_EQ(map.m_dScale, 1.0);
    EXPECT_FALSE(map.m_bImageChanged);
    EXPECT_TRUE(map.m_imageData.isNull());
}

TEST_F(SceneWidgetsTest, ImageManagerWritesNamesInTheTextColourOfItsPalette)
{
    bvSceneImageWidget w;
    QPalette pal = w.palette();
    // Both colours are set here so that the result does not depend on the system's palette. The
    // window colour has a grey value of about 24, far below the 160 that counts as light.
    pal.setColor(QPalette::Window, QColor(18, 26, 36));
    pal.setColor(QPalette::WindowText, Qt::white);
    w.setPalette(pal);
    w.resize(900, 400);
    // A name of wide letters leaves plenty of light pixels to count.
    w.getImageMap({{QStringLiteral("WWWWWWWW.png"), pictureFile(QSize(300, 200)).toBase64()}});
    w.show();
    const QImage shot = w.grab().toImage();
    // The name sits under the thumbnail's box; on a dark window a black pen would leave no light pixel.
    const QRect box = bvSceneImageWidget::boxAt(0);
    int light = 0;
    // Scans the strip just below the box, across its width and at most 59 rows deep, cut off at
    // the end of the grabbed image so that pixel() stays in range.
    for (int y = box.bottom() + 1; y < qMin(shot.height(), box.bottom() + 60); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            light += qGray(shot.pixel(x, y)) > 160;
    EXPECT_GT(light, 10);
}

}  // namespace scene_widgets_test
