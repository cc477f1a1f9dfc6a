// The result grid's face picture fills: visitors, a visitor's appearances and library persons,
// with their titles, checks, lookups, the name filter and the management add tile.
#include "face/FaceOperateObj.h"
#include "faceui/BvFaceImageWidget.h"
#include "faceui/BvRepeatVisitorsObj.h"
#include "faceui/BvSearchPicWidget.h"

#include <QApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sends a press and a release at (10, 10) straight to the widget. sendEvent returns after the
// handlers have run, so callers can check the result on the next line.
void leftClick(QWidget *w)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The button that caused the event is the left one both times, but on release no button is
        // held any more, which is how Qt reports a real click.
        QMouseEvent e(type, QPointF(10, 10), QPointF(10, 10), w->mapToGlobal(QPoint(10, 10)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
}

// Gives the first tile with exactly this title, or null. Where titles repeat, as with empty ones,
// the result is just one of several.
BvFaceImageWidget *tileTitled(const BvSearchPicWidget &grid, const QString &title)
{
    for (BvFaceImageWidget *t : grid.faceTiles())
        if (t->getTitleText() == title)
            return t;
    return nullptr;
}

// Owns the visitors and offers them as the raw pointer list the grid takes. Declare it before the
// grid, so that the objects outlive it.
struct Visitors
{
    std::vector<std::unique_ptr<BvRepeatVisitorsObj>> owned;
    QList<BvRepeatVisitorsObj *> list;
    BvRepeatVisitorsObj *add(int seen, qint64 matched, const QJsonObject &face, int uuid)
    {
        owned.push_back(std::make_unique<BvRepeatVisitorsObj>());
        BvRepeatVisitorsObj *v = owned.back().get();
        // Makes as many appearance ids as sightings: seen 3 with uuid 2 gives 20, 21 and 22. The
        // ids of different visitors stay apart up to ten sightings each.
        for (int i = 0; i < seen; ++i)
            v->m_UUIds.append(uuid * 10 + i);
        v->m_nMatchedFaceId = matched;
        // A matched id of -1 means no library person, so the stranger flag is derived from it and
        // the two cannot disagree.
        v->m_bStranger = matched == -1;
        v->m_matchedFaceInfo = face;
        v->m_snapFaceInfo = QJsonObject{{"UUId", uuid}, {"Chn", 0}};
        // Key and snapshot UUId are the same number, so the tests can address a tile by the uuid
        // they passed in.
        v->m_key = uuid;
        list << v;
        return v;
    }
};

}  // namespace

TEST(SearchPicGridTest, AppearancesComeOldestFirstAndAnEmptyFillStillEnds)
{
    BvSearchPicWidget grid;
    QSignalSpy sel(&grid, &BvSearchPicWidget::picSelReq);
    QSignalSpy done(&grid, &BvSearchPicWidget::addPicFinish);
    QList<QJsonObject> pics{{{"UUId", 3}, {"StartTime", 300}}, {{"UUId", 1}, {"StartTime", 100}},
                            {{"UUId", 2}, {"StartTime", 200}}};
    // Sorts the caller's own list by StartTime, so 300, 100, 200 becomes 100, 200, 300. The checks
    // below read the order from that list.
    grid.AddDoubleClickedPic(pics);
    ASSERT_EQ(pics.size(), 3);
    EXPECT_EQ(pics.at(0).value("StartTime").toInt(), 100);
    EXPECT_EQ(pics.at(2).value("StartTime").toInt(), 300);
    // StartTime counts seconds from 1970 in UTC: 100 seconds is 1 minute 40.
    EXPECT_TRUE(tileTitled(grid, "1970-01-01 00:01:40"));
    EXPECT_FALSE(grid.judgePic(1)) << "an appearance has no library face";
    EXPECT_EQ(sel.count(), 1);
    EXPECT_EQ(done.count(), 1);
    QList<QJsonObject> none;
    // An empty list still clears the old tiles and raises both end signals, so a page waiting for
    // the fill to end is not left hanging.
    grid.AddDoubleClickedPic(none);
    EXPECT_TRUE(grid.faceTiles().isEmpty());
    EXPECT_EQ(sel.count(), 2);
    EXPECT_EQ(sel.last().at(0).toInt(), 0);
    EXPECT_EQ(done.count(), 2);
}

// Three kinds of visitor go through two fills. The first drops the one seen a single time, the
// second shows all three, with or without titles depending on its flag.
TEST(SearchPicGridTest, VisitorTilesSayWhoAndHowOften)
{
    Visitors vs;
    vs.add(1, -1, {}, 1);                         // a stranger seen once
    vs.add(3, 7, QJsonObject{{"Name", "Ann"}}, 2);  // a library person
    vs.add(4, 8, {}, 3);                           // matched, but no record: no title
    BvSearchPicWidget grid;
    grid.AddRepeatVisitorsPic(vs.list, false, 0, 3);
    ASSERT_EQ(grid.faceTiles().size(), 2) << "the visitor seen once is left out";
    EXPECT_TRUE(tileTitled(grid, "Ann"));
    EXPECT_TRUE(tileTitled(grid, ""));
    EXPECT_TRUE(grid.judgePic(2));
    // An id without a tile also gives true, so false is the answer that carries information.
    EXPECT_TRUE(grid.judgePic(99)) << "no tile: not a stranger";

    grid.AddSearchPic(vs.list, true);
    ASSERT_EQ(grid.faceTiles().size(), 3);
    EXPECT_FALSE(grid.judgePic(1)) << "the stranger";
    // Looked up after the second fill, because a fill replaces the tiles and a pointer from the
    // first would be out of date.
    BvFaceImageWidget *ann = tileTitled(grid, "Ann");
    ASSERT_TRUE(ann);
    // Toggling twice leaves the tile as it was; an unknown id changes nothing.
    grid.setChkStatus(2);
    EXPECT_TRUE(ann->isSel());
    grid.setChkStatus(2);
    EXPECT_FALSE(ann->isSel());
    grid.setChkStatus(42);
    grid.setChkStatus(2);
    // Unlike the toggle, this forces the check off. The toggle just before it had switched the
    // check on, so the call has something to undo.
    grid.setUnChecked(2);
    EXPECT_FALSE(ann->isSel());
    // A click outlines that tile alone.
    leftClick(ann);
    for (BvFaceImageWidget *t : grid.faceTiles())
        EXPECT_EQ(t->isSelectRes(), t == ann);
    // The same visitors without the flag: the tiles stay, but even the library person loses the
    // title.
    grid.AddSearchPic(vs.list, false);
    for (BvFaceImageWidget *t : grid.faceTiles())
        EXPECT_TRUE(t->getTitleText().isEmpty());
}

TEST(SearchPicGridTest, PersonsCheckedByIdAndTheManagementAddTile)
{
    const QList<QJsonObject> persons{{{"Id", 1}, {"Name", "xAByz"}}, {{"Id", 2}, {"Name", "xyz"}}};
    BvSearchPicWidget grid;
    // The second argument lists the Ids that come checked, here person 1. The last one switches
    // management mode, off for now.
    grid.AddPicPersonSerach(persons, {1}, false);
    BvFaceImageWidget *ab = tileTitled(grid, "xAByz");
    BvFaceImageWidget *xyz = tileTitled(grid, "xyz");
    ASSERT_TRUE(ab && xyz);
    EXPECT_TRUE(ab->isSel());
    EXPECT_FALSE(xyz->isSel());
    // The filter finds "ab" inside "xAByz", so it matches anywhere in the name and ignores case.
    // Tiles that do not match are hidden, not removed.
    grid.compareName("ab");
    EXPECT_FALSE(ab->isHidden());
    EXPECT_TRUE(xyz->isHidden());
    grid.compareName("");
    EXPECT_FALSE(xyz->isHidden());
    QList<QJsonObject> chosen;
    grid.getSelPic(chosen);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().value("Name").toString(), "xAByz");

    QSignalSpy info(&grid, &BvSearchPicWidget::showinfo);
    QSignalSpy sel(&grid, &BvSearchPicWidget::picSelReq);
    QSignalSpy done(&grid, &BvSearchPicWidget::addPicFinish);
    // Two persons give three tiles in management mode, the extra one being the add tile.
    grid.AddPicPersonSerach(persons, {1}, true);
    ASSERT_EQ(grid.faceTiles().size(), 3);
    EXPECT_EQ(sel.count(), 0) << "management mode ends with addPicFinish alone";
    EXPECT_EQ(done.count(), 1);
    BvFaceImageWidget *add = nullptr;
    for (BvFaceImageWidget *t : grid.faceTiles()) {
        EXPECT_EQ(t->kind(), 6);
        // The add tile has no person behind it, so its empty record is what tells it from the
        // others.
        if (grid.recordOf(t).isEmpty())
            add = t;
        else
            EXPECT_FALSE(t->isSel()) << "no checks from the id list in management mode";
    }
    ASSERT_TRUE(add);
    leftClick(add);
    ASSERT_EQ(info.count(), 1);
    EXPECT_TRUE(info.first().at(0).toJsonObject().isEmpty()) << "the add tile asks for a new person";
    // Checks everything at once. The add tile must not turn up among the chosen records, hence 2
    // and not 3 below.
    grid.setAllPicChkStates(true);
    chosen.clear();
    grid.getSelPic(chosen);
    EXPECT_EQ(chosen.size(), 2) << "never the add tile's empty record";
    // DelSelPic removes the checked tiles, so the add tile is unchecked first in order to survive
    // it.
    add->setChkState(false);
    grid.DelSelPic();
    EXPECT_EQ(grid.faceTiles(), QList<BvFaceImageWidget *>{add}) << "the checked tiles went";
    // Takes the add tile too, although it is not checked.
    grid.DelAllPic();
    EXPECT_TRUE(grid.faceTiles().isEmpty());
}

#include "base/XmlLanguage.h"
#include "face/PreViewFaceListItem.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QLabel>

// Results, objects and group members: each fill's kind, texts, identifier, checks and end signals.
TEST(SearchPicGridTest, ResultObjectAndMemberFillsShowTheirRecords)
{
    // Picks which of the grid's three fill methods a row goes through.
    enum Fill { Faces, Objects, Members };
    struct Case
    {
        Fill fill;
        int engine;
        QJsonObject record;
        int kind;
        QString title, channel, similarity;
        QVariant id;
        bool checked;
        int selSignals;
    };
    const QList<QJsonObject> chosen{{{"Id", 5}}};
    // Chn counts from 0 and the label from 1, so 2 reads "Ch3" and a missing Chn reads "Ch1". A
    // missing StartTime shows the start of 1970. The value 4294967295 is the largest unsigned
    // 32-bit number and must not turn negative. JSON numbers are doubles, so UUId 7 comes back as
    // 7.0.
    const Case cases[] = {
        {Faces, 0, {{"UUId", "u1"}, {"StartTime", 100}, {"Chn", 2}, {"Similarity", 87.5}}, 1, "1970-01-01 00:01:40", "Ch3",
         "87.5%", QVariant("u1"), false, 1},
        {Faces, 0, {{"UUId", 7}, {"Similarity", 90}}, 1, "1970-01-01 00:00:00", "Ch1", "90%", QVariant(7.0), false, 1},
        {Faces, 1, {{"UUId", "u2"}, {"StartTime", 4294967295.0}}, 2, "2106-02-07 06:28:15", "Ch1", "", QVariant("u2"), false,
         1},
        {Objects, 0, {{"UUId", "o1"}, {"Chn", 0}, {"Similarity", 50}}, 4, "1970-01-01 00:00:00", "CH1", "", QVariant("o1"),
         false, 1},
        {Members, 0, {{"Id", 5}, {"Name", "Ann"}, {"Chn", 3}}, 3, "Ann", "", "", QVariant(), true, 0},
        {Members, 0, {{"Id", 6}, {"Name", "Bo"}}, 3, "Bo", "", "", QVariant(), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The engine type is static and shared by all tests. It is set before the fill that
        // depends on it, and put back before the first ASSERT, which could leave the test early.
        FaceOperateObj::s_EngineType = c.engine;
        BvSearchPicWidget grid;
        QSignalSpy sel(&grid, &BvSearchPicWidget::picSelReq);
        QSignalSpy done(&grid, &BvSearchPicWidget::addPicFinish);
        if (c.fill == Faces)
            grid.AddPicWidget({c.record});
        else if (c.fill == Objects)
            grid.AddHVPicWidget({c.record});
        else
            grid.AddGrpFacePic({c.record}, chosen);
        FaceOperateObj::s_EngineType = 0;
        ASSERT_EQ(grid.faceTiles().size(), 1);
        BvFaceImageWidget *tile = grid.faceTiles().first();
        EXPECT_EQ(tile->kind(), c.kind);
        EXPECT_EQ(tile->getTitleText(), c.title);
        // The label is found by its object name, so renaming it in the widget breaks this lookup.
        EXPECT_EQ(tile->findChild<QLabel *>("m_pLabCh")->text(), c.channel);
        EXPECT_EQ(tile->similarityLabel()->text(), c.similarity);
        EXPECT_EQ(tile->m_id, c.id);
        EXPECT_EQ(tile->isSel(), c.checked) << "members already chosen come checked";
        // A member fill ends with addPicFinish alone, while results and objects raise picSelReq as
        // well.
        EXPECT_EQ(sel.count(), c.selSignals);
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(grid.recordOf(tile), c.record);

        // A check change reports the record with where its picture is.
        QSignalSpy picked(&grid, &BvSearchPicWidget::selPicObj);
        QSignalSpy clicks(&grid, &BvSearchPicWidget::picClickReq);
        // Flips the tile away from its starting state so that a change is certain to be reported.
        // With a single tile the grid is then fully checked (2) or not at all (0).
        tile->setChkState(!c.checked);
        ASSERT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.first().at(0).toInt(), c.checked ? 0 : 2);
        // The test records carry no picture, so the report says there is no face image.
        EXPECT_FALSE(picked.first().at(1).toJsonObject().value("bFaceImage").toBool());
        EXPECT_EQ(grid.selState(), c.checked ? 0 : 2);
        leftClick(tile);
        EXPECT_EQ(clicks.count(), c.fill == Members ? 0 : 1) << "a member's click asks for nothing";
        EXPECT_TRUE(tile->isSelectRes());
    }
}

TEST(SearchPicGridTest, AFaceResultsRightPressOffersItsQuickComparison)
{
    BvSearchPicWidget grid;
    QSignalSpy compares(&grid, &BvSearchPicWidget::quickCompareReq);
    // Triggered before any tile exists, so the handler has to cope with having no remembered tile.
    grid.quickCompareMenu()->actions().first()->trigger();
    EXPECT_EQ(compares.count(), 0) << "without a tile the menu does nothing";
    EXPECT_EQ(grid.quickCompareMenu()->actions().first()->text(), LoadStringFromID(633));
    grid.AddPicWidget({QJsonObject{{"UUId", "u1"}}, QJsonObject{{"UUId", "u2"}}});
    // The second tile is pressed, so a menu that fell back on the first would report "u1" and
    // fail.
    BvFaceImageWidget *second = grid.faceTiles().at(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // The press stores the tile and opens the menu without waiting for a choice. The test hides
    // the menu and triggers the action itself.
    QApplication::sendEvent(second, &press);
    EXPECT_EQ(grid.menuTile(), second);
    grid.quickCompareMenu()->hide();
    grid.quickCompareMenu()->actions().first()->trigger();
    ASSERT_EQ(compares.count(), 1);
    EXPECT_EQ(compares.at(0).at(0).toString(), "u2");
    // A new page drops the remembered tile; objects offer no comparison.
    grid.AddHVPicWidget({QJsonObject{{"UUId", "o1"}}});
    // Tests the refill alone: the tile remembered from the old page must be gone. The right press
    // that follows then shows that an object tile is not remembered either.
    grid.quickCompareMenu()->actions().first()->trigger();
    QApplication::sendEvent(grid.faceTiles().first(), &press);
    grid.quickCompareMenu()->hide();
    grid.quickCompareMenu()->actions().first()->trigger();
    EXPECT_EQ(compares.count(), 1);
}

TEST(SearchPicGridTest, ATitleIsMeasuredAgainstTheLabelsRealWidthBeforeTheTileIsShown)
{
    BvSearchPicWidget grid;
    grid.AddPicWidget({QJsonObject{{"UUId", 1}, {"StartTime", 100}}});
    BvFaceImageWidget *tile = grid.faceTiles().first();
    const QLabel *title = tile->findChild<QLabel *>("m_pLabTime");
    // Read before show(), because the point is that the choice is already made by then.
    const bool elided = tile->isElided();
    grid.show();
    // Lets the pending show and layout events run, so that the label has its final width when it
    // is measured.
    QApplication::processEvents();
    // Decided before the tile was shown, against the width it is shown with.
    const bool fits = title->fontMetrics().horizontalAdvance("1970-01-01 00:01:40") <= title->width();
    EXPECT_EQ(elided, !fits);
    // Qt gives a child widget a width of 100 until something resizes it, so a larger value shows
    // that the layout has been applied.
    EXPECT_GT(title->width(), 100) << "not the label's first guess";
    // A second tile of the same look, titled before it is shown, decides alike.
    grid.AddPicWidget({QJsonObject{{"UUId", 2}, {"StartTime", 100}}});
    // The same title on a new tile, read straight after the fill with no events processed in
    // between.
    EXPECT_EQ(grid.faceTiles().first()->isElided(), elided);
}

#include "common/ThemeStyleSheet.h"
#include "faceui/BvComparePicWidget.h"

// The face wall (AI search's results, the repeat visitors' visitors) and the compare strip are
// panels of the theme's dark pages: under its style sheet they are dark, not the light face of
// the older light pages.
TEST(SearchPicGridTest, TheWallAndTheCompareStripAreDarkPanelsUnderTheTheme)
{
    // Declared before the panels, so it is destroyed after them and stays in force while they are
    // drawn.
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    BvSearchPicWidget wall;
    BvComparePicWidget strip;
    // The list type is spelled out because the two addresses have different pointer types and
    // could not be deduced as one.
    for (QWidget *panel : std::initializer_list<QWidget *>{&wall, &strip}) {
        panel->resize(600, 300);
        panel->show();
        const QImage shot = panel->grab().toImage();
        // Samples near two opposite corners and at the centre of the 600 by 300 panel. qGray runs
        // from 0 to 255, so below 64 means the darkest quarter.
        for (const QPoint at : {QPoint(5, 5), QPoint(300, 150), QPoint(590, 290)})
            EXPECT_LT(qGray(shot.pixel(at)), 64)
                << panel->metaObject()->className() << " " << QColor(shot.pixel(at)).name().toStdString();
    }
}
