// A playback window's tools without a device: the zoom and snapshot rectangles' arithmetic,
// the smart-search overlay's grid and drags, the tag requests and answers, the tag table's
// keys and the snapshot preview's results.
#include "videowindow/widget_playback_SmartRect.h"
#include "videowindow/PlaybackTagRequests.h"
#include "videowindow/tagInfoModel.h"
#include "videowindow/BvPlayBackScreenShotPic.h"
#include "videowindow/PlaybackToolGeometry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>


namespace G = PlaybackToolGeometry;

namespace {

// Left, top, right, bottom: the rectangles as the tools write them.
QRect ltrb(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r, b)); }

}  // namespace

// Selections are in surface pixels and views in picture pixels of the same 400 x 300 range. Each
// zoom is mapped through the view before it, and the final view goes out as fractions of the
// surface.
TEST(PlaybackToolGeometry, ZoomViewsAndWhatIsSent)
{
    const QSize surface(400, 300);
    // The corners may come in any order. The size is the plain difference, 30 - 10 = 20, not the
    // 21 that QRect's two-point constructor would give.
    EXPECT_EQ(G::spanned(QPoint(30, 40), QPoint(10, 20)), QRect(10, 20, 20, 20));

    struct Case
    {
        const char *what;
        QRect view, selection;
        bool taken;
        QRect next;
    };
    // With no view yet the selection becomes the view unchanged, and even 5 x 5 is taken. Inside a
    // view it is scaled and offset: 200 / 400 = 0.5, so x = 100 + 40 * 0.5 = 120 and width = 100 *
    // 0.5 = 50. The 10 pixel limit applies to the scaled size: 19 gives 9.5 and is refused, 20
    // gives 10 and is taken.
    const Case cases[] = {
        {"a first zoom of any size", QRect(), QRect(5, 5, 5, 5), true, QRect(5, 5, 5, 5)},
        {"a first zoom of half the picture", QRect(), QRect(0, 0, 200, 150), true, QRect(0, 0, 200, 150)},
        // Within a view of half the picture each surface pixel is half a picture pixel.
        {"a second zoom maps into the first view", QRect(100, 50, 200, 150), QRect(40, 20, 100, 60), true,
         QRect(120, 60, 50, 30)},
        {"below 10 pixels further in", QRect(100, 50, 200, 150), QRect(0, 0, 19, 100), false, QRect()},
        {"10 pixels further in", QRect(100, 50, 200, 150), QRect(0, 0, 20, 20), true, QRect(100, 50, 10, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QRect next;
        ASSERT_EQ(G::nextZoomView(c.view, c.selection, surface, &next), c.taken);
        // A refused zoom promises nothing about the output rectangle, so it is compared only when
        // taken.
        if (c.taken) {
            EXPECT_EQ(next, c.next);
        }
    }

    bv_rect f{};
    ASSERT_TRUE(G::viewFractions(QRect(100, 75, 200, 150), surface, &f));
    EXPECT_FLOAT_EQ(f.x0, 0.25f);
    EXPECT_FLOAT_EQ(f.y0, 0.25f);
    // The far edges come from QRect's inclusive right() and bottom(): 100 + 200 - 1 = 299 and 75 +
    // 150 - 1 = 224. A view over the whole surface therefore ends just below 1.
    EXPECT_FLOAT_EQ(f.x1, 299.0f / 400);
    EXPECT_FLOAT_EQ(f.y1, 224.0f / 300);
    // Past the surface each value is capped at 1.
    ASSERT_TRUE(G::viewFractions(ltrb(200, 0, 900, 100), surface, &f));
    EXPECT_FLOAT_EQ(f.x1, 1.0f);
    struct Nothing
    {
        const char *what;
        QRect view;
    };
    // A refusal is judged on the capped values. In the first case left is 400 / 400 = 1 and right
    // is 500 / 400, capped to 1, so no width is left to send.
    for (const Nothing &n : {Nothing{"a line on the right edge", ltrb(400, 50, 500, 50)},
                             Nothing{"on the right edge above the picture", ltrb(400, -20, 450, -5)},
                             Nothing{"a column on the bottom edge", ltrb(30, 300, 30, 350)},
                             Nothing{"nothing above 0", ltrb(0, 0, 0, 0)},
                             Nothing{"all negative", ltrb(-9, -9, -1, -1)}}) {
        SCOPED_TRACE(n.what);
        EXPECT_FALSE(G::viewFractions(n.view, surface, &f));
    }
}

TEST(PlaybackToolGeometry, SnapshotLimitsAndTheCutInsideTheFrame)
{
    // One short side is enough to refuse a snapshot, however long the other is; 10 is the first
    // size kept.
    EXPECT_FALSE(G::shotKept(QRect(0, 0, 9, 50)));
    EXPECT_FALSE(G::shotKept(QRect(0, 0, 50, 9)));
    EXPECT_TRUE(G::shotKept(QRect(0, 0, 10, 10)));
    EXPECT_FALSE(G::shotKept(QRect()));
    // (left + 2, top + 2), (right - left - 3) x (bottom - top - 3).
    EXPECT_EQ(G::shotCut(ltrb(10, 20, 109, 69)), QRect(12, 22, 96, 46));
}

TEST(PlaybackSmartRect, GridCellsDragsAndClicks)
{
    widget_playback_SmartRect overlay(nullptr);
    overlay.QWidget::resize(441, 300);
    overlay.resize(QSize(441, 300));
    EXPECT_EQ(overlay.cellWidth(), 20);
    EXPECT_EQ(overlay.cellHeight(), 20);
    // 22 columns of 20 use 440 of the 441 pixels. The expected extra is two less than the 1 left
    // over, so a negative value is normal here.
    EXPECT_EQ(overlay.lastColumnExtra(), -1);
    EXPECT_EQ(overlay.lastRowExtra(), -2);
    QSignalSpy clicks(&overlay, &widget_playback_SmartRect::systree);

    // One pixel to the right is no drag: a click, no cell.
    overlay.mousePress(QPoint(5, 5));
    overlay.mouseMove(QPoint(6, 5));
    EXPECT_FALSE(overlay.isDragging());
    overlay.mouseRelease();
    EXPECT_EQ(clicks.count(), 1);
    for (int r = 0; r < widget_playback_SmartRect::kMasks; ++r)
        EXPECT_EQ(overlay.region()[r], 0u);

    // Cells (1, 2) to (2, 4), then (10, 21) alone: the drags add up.
    overlay.mousePress(QPoint(45, 25));
    overlay.mouseMove(QPoint(85, 45));
    overlay.mouseRelease();
    overlay.mousePress(QPoint(430, 205));
    overlay.mouseMove(QPoint(435, 215));
    overlay.mouseRelease();
    // A release after a drag does not emit the click signal, so the count stays at the one from
    // the first press.
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(overlay.region()[0], 0u);
    // Each entry is one row and bit n is column n, counted from the lowest bit: columns 2 to 4
    // give 4 + 8 + 16 = 0x1C.
    EXPECT_EQ(overlay.region()[1], 0x1Cu);
    EXPECT_EQ(overlay.region()[2], 0x1Cu);
    EXPECT_EQ(overlay.region()[10], 1u << 21);

    // Corner to corner: every drawn row has all 22 bits, the three extra entries stay 0.
    overlay.clearRect();
    overlay.mousePress(QPoint(1, 1));
    // The point lies far outside the widget. It has to be held to the last cell, as 2000 / 20
    // would be column 100, which a 32-bit mask cannot hold.
    overlay.mouseMove(QPoint(2000, 2000));
    overlay.mouseRelease();
    for (int r = 0; r < widget_playback_SmartRect::kRows; ++r)
        EXPECT_EQ(overlay.region()[r], 0x3FFFFFu) << r;
    for (int r = widget_playback_SmartRect::kRows; r < widget_playback_SmartRect::kMasks; ++r)
        EXPECT_EQ(overlay.region()[r], 0u) << r;
    overlay.fullRect();
    // fullRect sets all 32 bits of this entry, not just the 22 that a drag across the whole width
    // sets, so the two results do not compare equal.
    EXPECT_EQ(overlay.region()[17], 0xFFFFFFFFu);
}

TEST(PlaybackTags, RequestBodies)
{
    const QDateTime begin(QDate(2024, 5, 3), QTime(8, 0, 0)), end(QDate(2024, 5, 4), QTime(23, 59, 59));
    const QJsonObject search = PlaybackTagRequests::searchBody(begin, end, {"CH1", "CH3"}, QString());
    EXPECT_EQ(search.value("version").toString(), "1.0");
    const QJsonObject d = search.value("data").toObject();
    // The month comes first: 3 May is 05/03. Swapped, it would still be a valid date, but in
    // March.
    EXPECT_EQ(d.value("start_date").toString(), "05/03/2024");
    EXPECT_EQ(d.value("end_date").toString(), "05/04/2024");
    EXPECT_EQ(d.value("start_time").toString(), "08:00:00");
    EXPECT_EQ(d.value("end_time").toString(), "23:59:59");
    EXPECT_EQ(d.value("channel").toArray(), (QJsonArray{"CH1", "CH3"}));
    // The keyword goes along even when empty.
    ASSERT_TRUE(d.contains("Keyword"));
    // A missing member would also read as an empty string, so this line proves something only
    // after the contains check.
    EXPECT_EQ(d.value("Keyword").toString(), "");

    const QJsonObject add =
        PlaybackTagRequests::addBody("CH2", "Gate", QDateTime(QDate(2024, 5, 3), QTime(9, 5, 7))).value("data").toObject();
    // Whole objects are compared, so an extra member or a number sent as text fails too. The
    // operate value tells the requests apart: 0 adds, 1 deletes, 2 renames. An add sends both ids
    // as 0, while the other two take them from the tag.
    EXPECT_EQ(add, (QJsonObject{{"channel", QJsonArray{"CH2"}}, {"Tag_name", "Gate"}, {"Tag_date", "05/03/2024"},
                                {"Tag_time", "09:05:07"}, {"label_id", 0}, {"record_id", 0}, {"operate", 0}}));
    tagDevInfo_ t;
    t.channel = "CH2";
    t.labelId = 4;
    t.recordId = 9;
    EXPECT_EQ(PlaybackTagRequests::renameBody(t, "New").value("data").toObject(),
              (QJsonObject{{"channel", QJsonArray{"CH2"}}, {"label_id", 4}, {"record_id", 9}, {"Tag_name", "New"}, {"operate", 2}}));
    EXPECT_EQ(PlaybackTagRequests::deleteBody(t).value("data").toObject(),
              (QJsonObject{{"channel", QJsonArray{"CH2"}}, {"label_id", 4}, {"record_id", 9}, {"operate", 1}}));
}

TEST(PlaybackTags, AnswersAndKeysAfterADelete)
{
    const QByteArray text = R"({"result":"success","data":{"Pre-play":30,"Post-play":30,"all_tag_info":[
        {"tag_info":{"Tag_name":"A","channel":"CH1","Tag_date":"05/03/2024","Tag_time":"08:00:00","label_id":1,"record_id":0,"chNum":0}},
        {"tag_info":{"Tag_name":"B","channel":"CH2","Tag_date":"05/03/2024","Tag_time":"08:01:00","label_id":2,"record_id":5,"chNum":1}},
        {"tag_info":{"Tag_name":7,"channel":[],"label_id":"x"}}]}})";
    const QJsonObject reply = QJsonDocument::fromJson(text).object();
    // Success needs both the answer's "success" and a second argument of 0; either one alone is
    // not enough.
    EXPECT_TRUE(PlaybackTagRequests::succeeded(reply, 0));
    EXPECT_FALSE(PlaybackTagRequests::succeeded(reply, 2));
    EXPECT_FALSE(PlaybackTagRequests::succeeded(QJsonObject{{"result", "failed"}}, 0));
    const QList<tagDevInfo_> tags = PlaybackTagRequests::readSearchAnswer(reply, 7);
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[1].tagName, "B");
    EXPECT_EQ(tags[1].recordId, 5);
    EXPECT_EQ(tags[1].chNum, 1);
    // The device id is the caller's argument, not a member of the answer.
    EXPECT_EQ(tags[1].deviceId, 7u);
    // The key is the tag's position in the answer, counted from 0, and a malformed entry still
    // takes its place.
    EXPECT_EQ(tags[2].key, 2);
    // Members of the wrong type read as empty.
    EXPECT_EQ(tags[2].tagName, "");
    EXPECT_EQ(tags[2].labelId, 0);
    // An answer that succeeded but carries no data gives an empty list.
    EXPECT_TRUE(PlaybackTagRequests::readSearchAnswer(QJsonObject{{"result", "success"}}, 7).isEmpty());

    tagInfoModel model;
    EXPECT_EQ(model.columnCount(), 8);
    model.setTagInfo(tags);
    EXPECT_EQ(model.data(model.index(1, 0)).toInt(), 2);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "B");
    EXPECT_FALSE(model.data(model.index(1, 5)).isValid());
    EXPECT_EQ(model.data(model.index(0, 3), Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    // After the first row goes, row 0 is tag "B": the key still names "B", the row would not.
    model.delTag(0);
    ASSERT_EQ(model.rowCount(), 2);
    // Taken as a row, 1 would rename the third tag and leave row 0 as "B".
    model.ModifyTag(1, "Renamed");
    EXPECT_EQ(model.getCurRowInfo(0).tagName, "Renamed");
    // A key that no tag has removes nothing.
    model.delTag(42);
    EXPECT_EQ(model.rowCount(), 2);
}

TEST(PlaybackScreenShotPic, SaveIsZeroExitMinusOne)
{
    BvPlayBackScreenShotPic dialog;
    QList<int> results;
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject *) { results << r; });
    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    // The label needs its size before the picture is shown, because the picture is stretched to
    // fill it. Keeping the proportions of 40 x 30 would give 300 x 225 instead.
    dialog.pictureLabel()->resize(300, 300);
    dialog.showshotPic(picture);
    EXPECT_EQ(dialog.pictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(300, 300));
    dialog.saveButton()->click();
    dialog.exitButton()->click();
    // Each click reports exactly one result, in click order, and the dialog still answers the exit
    // button after a save.
    EXPECT_EQ(results, (QList<int>{0, -1}));
}
