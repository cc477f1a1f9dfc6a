// The attendance page's picture tiles and strip, headless: what each kind of tile shows and does
// on a click, the looks the theme draws from the tile's state, and the strip's numbering, ticks
// and removals.
#include "attendancepage/bvAttendanceCompareWidget.h"
#include "attendancepage/bvAttendanceFaceImageWidget.h"
#include "common/ThemeStyleSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tick key is inserted just for ticked faces, so an unticked object has no such key at all.
// Two calls with the same arguments give equal objects, which the unchanged check on face(7, true)
// relies on.
QJsonObject face(int id, bool ticked = false)
{
    QJsonObject o{{"Id", id}, {"Name", QStringLiteral("P%1").arg(id)}, {"Image1", QString()}};
    if (ticked)
        o.insert("bSelOnUi", true);
    return o;
}

QList<int> ids(const QList<QJsonObject> &list)
{
    QList<int> out;
    for (const QJsonObject &o : list)
        out << o.value("Id").toInt();
    return out;
}

TEST(AttendancePictureTile, EachKindShowsItsPartsAndTreatsAClick)
{
    // The visible box and the reaction to a press are separate: kinds 1 and 4 show a box that a
    // press on the picture leaves alone, while kind 5 toggles with its box hidden.
    struct Case { int kind; bool bottom, channel, similarity, box, toggles; };
    const Case cases[] = {
        {0, false, false, false, true, true}, {1, true, true, true, true, false}, {2, true, true, false, true, true},
        {3, false, false, false, true, true}, {4, true, true, true, true, false}, {5, true, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        bvAttendanceFaceImageWidget tile(QByteArray(), c.kind);
        tile.show();
        EXPECT_EQ(tile.bottomFrame()->isVisible(), c.bottom);
        EXPECT_EQ(tile.channelLabel()->isVisible(), c.channel);
        EXPECT_EQ(tile.similarityLabel()->isVisible(), c.similarity);
        EXPECT_EQ(tile.checkBox()->isVisible(), c.box);
        EXPECT_TRUE(tile.getTitleText().isEmpty());
        QSignalSpy checks(&tile, &bvAttendanceFaceImageWidget::sendChkStatus);
        QSignalSpy clicks(&tile, &bvAttendanceFaceImageWidget::LeftbtnClicked);
        const QPoint at(37, 60);  // on the picture
        // A new tile starts unticked, so after one press isSel() equals the toggles column. Press
        // and release are sent apart because the check changes on the first and the click signal
        // comes with the second.
        QTest::mousePress(&tile, Qt::LeftButton, {}, at);
        EXPECT_EQ(tile.isSel(), c.toggles) << "a press toggles the check, a hidden box too";
        EXPECT_EQ(checks.count(), c.toggles ? 1 : 0);
        if (c.toggles) {
            // 2 is Qt::Checked; the signal carries the check state as a number, not as a bool.
            EXPECT_EQ(checks.at(0).at(0).toInt(), 2);
        }
        EXPECT_EQ(clicks.count(), 0) << "the click is reported on the release";
        QTest::mouseRelease(&tile, Qt::LeftButton, {}, at);
        EXPECT_EQ(clicks.count(), 1);
        QTest::mouseClick(&tile, Qt::RightButton, {}, at);
        EXPECT_EQ(tile.isSel(), c.toggles) << "the right button does nothing";
        EXPECT_EQ(clicks.count(), 1);
    }
}

TEST(AttendancePictureTile, TheThemeDrawsTheUploadStateAndTheSelectedMark)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    // The sample lies near the right edge at half height, on the title's background. grab() paints
    // the frame anew, so the colour belongs to the state the tile has now.
    auto titleColour = [](bvAttendanceFaceImageWidget &t) {
        const QImage img = t.titleFrame()->grab().toImage();
        return img.pixelColor(img.width() - 3, img.height() / 2).name();
    };
    // Row 0 of the grabbed tile is its top border.
    auto borderColour = [](bvAttendanceFaceImageWidget &t) { return t.grab().toImage().pixelColor(37, 0).name(); };
    for (int kind : {0, 3}) {
        SCOPED_TRACE(kind);
        bvAttendanceFaceImageWidget tile(QByteArray(), kind);
        tile.show();
        EXPECT_EQ(titleColour(tile), "#d5e6ef");
        tile.setUploadSuccess(false);
        EXPECT_EQ(titleColour(tile), kind == 0 ? "#e43333" : "#d5e6ef") << "only kind 0 shows an upload state";
        EXPECT_EQ(borderColour(tile), "#9fc3d6");
        // Set twice here and cleared once below: the mark is an on/off state, so a repeated set
        // must not need a second clear.
        tile.setSelectRes(true);
        tile.setSelectRes(true);
        EXPECT_TRUE(tile.selectRes());
        EXPECT_EQ(borderColour(tile), "#9f9f9f");
        // sendEvent delivers at once, so both hover changes are over before the next grab.
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        QApplication::sendEvent(&tile, &enter);
        QApplication::sendEvent(&tile, &leave);
        EXPECT_EQ(borderColour(tile), "#9f9f9f") << "the selected mark outlasts a hover";
        tile.setSelectRes(false);
        EXPECT_EQ(borderColour(tile), "#9fc3d6");
    }
}

TEST(AttendancePictureStrip, TilesAreNumberedTickedAsTheirObjectsSayAndComeBackInOrder)
{
    bvAttendanceCompareWidget strip;
    // Both spies are attached before the faces go in, so signals sent while the strip fills are
    // counted too.
    QSignalSpy sel(&strip, &bvAttendanceCompareWidget::picSelReq);
    QSignalSpy done(&strip, &bvAttendanceCompareWidget::addPicFinish);
    strip.AddPicWidget({face(7, true), face(3), face(9, true), face(1)});
    ASSERT_EQ(strip.count(), 4);
    QStringList titles;
    for (bvAttendanceFaceImageWidget *t : strip.tiles())
        titles << t->getTitleText();
    EXPECT_EQ(titles, QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(strip.tiles().at(0)->kind(), 0);
    ASSERT_EQ(sel.count(), 1) << "only the closing report; the ticks from the objects are not";
    EXPECT_EQ(sel.at(0).at(0).toInt(), 0);
    EXPECT_EQ(done.count(), 1);
    // The list starts with a foreign face to show that getSelPic replaces its contents, whereas
    // delSelPic below appends to what it is given.
    QList<QJsonObject> out{face(99)};
    strip.getSelPic(out, true);
    EXPECT_EQ(ids(out), QList<int>({7, 9}));
    strip.getSelPic(out, false);
    EXPECT_EQ(ids(out), QList<int>({7, 3, 9, 1}));
    EXPECT_EQ(out.at(0), face(7, true)) << "objects come back unchanged";

    // Ticking the second tile, face 3, leaves 7, 3 and 9 ticked, so the removal takes these three
    // in strip order and keeps face 1.
    strip.tiles().at(1)->setChkState(true);
    EXPECT_EQ(sel.count(), 2) << "a tick is passed on";
    EXPECT_EQ(sel.last().at(0).toInt(), 2);

    QList<QJsonObject> removed{face(50)};
    strip.delSelPic(removed);
    EXPECT_EQ(ids(removed), QList<int>({50, 7, 3, 9})) << "appended to what was there";
    strip.getSelPic(out, false);
    EXPECT_EQ(ids(out), QList<int>({1}));
    removed.clear();
    strip.delSelPic(removed);
    EXPECT_TRUE(removed.isEmpty()) << "nothing ticked, nothing removed";
    EXPECT_EQ(strip.count(), 1);

    strip.setAllPicChkStates(true);
    strip.getSelPic(out, true);
    EXPECT_EQ(ids(out), QList<int>({1}));

    // The new type shows in tiles added afterwards. AddPicWidget replaces the strip's tiles, so an
    // empty list clears the remaining one and still ends with a report of 0 and a finish signal.
    strip.setType(2);
    strip.AddPicWidget({});
    EXPECT_EQ(strip.count(), 0);
    EXPECT_EQ(sel.last().at(0).toInt(), 0);
    EXPECT_EQ(done.count(), 2);
    strip.AddPicWidget({face(4)});
    EXPECT_EQ(strip.tiles().at(0)->kind(), 2);
}

}  // namespace
