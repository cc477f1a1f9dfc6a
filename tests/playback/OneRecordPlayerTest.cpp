// The one-record player without a device: its colour and speed-picture tables, how it keeps and
// clips a record to the searched range, its buttons by mode, and the fish-eye button's way back.
#include "common/TestSupport.h"

#include "videowindow/Widget_Playback_Fisheye.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"
#include "widgets/buttons/SSToolButton.h"
#include "widgets/volume/BvVolumeWidget.h"
#include "widgets/fisheye/BvFisheyeModeWidget.h"
#include "widgets/buttons/SSRadioButton.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

DateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return DateTime{quint16(y), quint8(mo), quint8(d), quint8(h), quint8(mi), quint8(s), 0};
}

QString text(const DateTime &t) { return PlaybackRecords::fromDateTime(t).toString("yyyy-MM-dd hh:mm:ss"); }

}  // namespace

TEST(OneRecordPlayer, ColourAndSpeedPictureTables)
{
    struct { int type; QColor colour; } colours[] = {
        {-1, QColor(16, 170, 16)},       {1, QColor(0, 255, 0)},          {2, QColor(255, 0, 0)},
        {4, QColor(255, 255, 0)},        {8, QColor(0, 129, 199)},        {16, QColor(0, 102, 178)},
        {64, QColor(0, 102, 178)},       {128, QColor(50, 160, 225)},     {256, QColor(177, 0, 0)},
        {0x10000, QColor(158, 51, 255)}, {0x40000, QColor(0, 255, 0)},    {0x80000, QColor(6, 6, 251)},
        {0x200000, QColor(71, 153, 218)}, {127038064, QColor(0, 102, 178)}, {0x7FFFFFFF, QColor(255, 120, 0)},
        // Compared as a whole, never bit by bit.
        {3, QColor(0, 255, 0)},          {0, QColor(0, 255, 0)},          {0x8000, QColor(0, 255, 0)}};
    for (const auto &c : colours)
        EXPECT_EQ(Widget_Playback_Fisheye::getRecordFileFillColor(c.type), c.colour) << c.type;
    struct { unsigned code; const char *picture; } speeds[] = {
        {0, "playback/faster_nor"}, {1, "playback/slower_16"}, {4, "playback/slower_2"},   {5, "playback/faster_nor"},
        {6, "playback/faster_2"},   {9, "playback/faster_16"}, {10, "playback/SingleShow"}, {11, "playback/faster_nor"}};
    for (const auto &s : speeds)
        EXPECT_EQ(Widget_Playback_Fisheye::speedPictureName(s.code), s.picture) << s.code;
}

TEST(OneRecordPlayer, RecordsAreKeptAndClippedToTheSearchedRange)
{
    const QDateTime b(QDate(2024, 5, 3), QTime(10, 0, 0), Qt::UTC), e(QDate(2024, 5, 3), QTime(12, 0, 0), Qt::UTC);
    const QDateTime day0(QDate(2024, 5, 3), QTime(0, 0, 0), Qt::UTC), day1(QDate(2024, 5, 3), QTime(23, 59, 59), Qt::UTC);
    struct Case
    {
        const char *what;
        QDateTime begin, end;
        DateTime recBegin, recEnd;
        bool kept;
        const char *expBegin, *expEnd;
    } cases[] = {
        {"around the range", b, e, at(2024, 5, 3, 9, 0, 0), at(2024, 5, 3, 13, 0, 0), true, "2024-05-03 10:00:00",
         "2024-05-03 12:00:00"},
        {"ends at the searched end", b, e, at(2024, 5, 3, 11, 0, 0), at(2024, 5, 3, 12, 0, 0), true,
         "2024-05-03 11:00:00", "2024-05-03 12:00:00"},
        {"ends a second earlier", b, e, at(2024, 5, 3, 11, 0, 0), at(2024, 5, 3, 11, 59, 59), true,
         "2024-05-03 11:00:00", "2024-05-03 11:59:59"},
        {"began the day before", day0, day1, at(2024, 5, 2, 23, 30, 0), at(2024, 5, 3, 0, 40, 0), true,
         "2024-05-03 00:00:00", "2024-05-03 00:40:00"},
        // Clipped as on the page, so that a day's last span does not vanish.
        {"runs past midnight", day0, day1, at(2024, 5, 3, 23, 50, 0), at(2024, 5, 4, 0, 10, 0), true,
         "2024-05-03 23:50:00", "2024-05-03 23:59:59"},
        {"another day", day0, day1, at(2024, 5, 4, 1, 0, 0), at(2024, 5, 4, 2, 0, 0), false, "", ""},
        {"no time at all", day0, day1, DateTime(), DateTime(), false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PbRecordDetail r;
        r.begin = c.recBegin;
        r.end = c.recEnd;
        ASSERT_EQ(Widget_Playback_Fisheye::compareTheRecFileTime(r, c.begin, c.end), c.kept);
        if (!c.kept)
            continue;
        EXPECT_EQ(text(r.begin), c.expBegin);
        EXPECT_EQ(text(r.end), c.expEnd);
    }
}

TEST(OneRecordPlayer, ButtonsByModeAndTheFisheyeButtonsWayBack)
{
    struct { qint64 mode; bool zoom, speed; const char *fisheyeTip; } modes[] = {{1, true, true, "88"}, {0, false, false, "222"}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode);
        Widget_Playback_Fisheye p(nullptr, m.mode);
        p.show();
        for (const char *hidden : {"downloadBtn", "clipVideoBtn", "pauseBtn"})
            EXPECT_FALSE(p.button(hidden)->isVisible()) << hidden;
        for (const char *shown : {"slowBtn", "playBtn", "stopBtn", "fastBtn", "single_stepBtn", "fisheyeBtn", "soundBtn",
                                  "captureBtn", "recordBtn"})
            EXPECT_TRUE(p.button(shown)->isVisible()) << shown;
        EXPECT_EQ(p.button("zoomBtn")->isVisible(), m.zoom);
        EXPECT_EQ(p.button("m_pBtnPlayControl")->isVisible(), m.speed);
        EXPECT_TRUE(p.sidePanel()->isVisible());
        EXPECT_EQ(p.timeCtrl()->rowsSetting(), 1);
        EXPECT_EQ(p.playPicture(), "playback/Play");
        EXPECT_EQ(p.soundPicture(), "playback/Mute");
        EXPECT_TRUE(p.volumePopup()->isHidden());
        // A speed step of a window that does not play leaves the normal picture.
        p.button("slowBtn")->click();
        EXPECT_EQ(p.speedPicture(), "playback/faster_nor");
        EXPECT_EQ(p.playPicture(), "playback/Play");
        // No device: no search, and the outcome (nothing found) is reported once, so whoever opened
        // the player does not wait for it.
        QSignalSpy found(&p, &Widget_Playback_Fisheye::getRecSuccess);
        bvChannelData orphan;
        p.searchRecFile(&orphan, 0, QDateTime(QDate(2024, 5, 3), QTime(10, 0, 0)), QDateTime());
        EXPECT_FALSE(p.isSearching());
        EXPECT_FALSE(p.button("fisheyeBtn")->isVisible());
        ASSERT_EQ(found.count(), 1);
        EXPECT_FALSE(found.first().first().toBool());
        // An event of no search of this player is dropped.
        QCoreApplication::postEvent(&p, new QDevDataEvent(DevEvent::RecordByDay, "", reinterpret_cast<void *>(quintptr(99))));
        QCoreApplication::processEvents();
        EXPECT_EQ(found.count(), 1);
        p.SetDisableLayout();
        EXPECT_FALSE(p.sidePanel()->isVisible());
    }

    // Page mode: the way back remembers the pointer and clears the row, once.
    Widget_Playback_Fisheye p(nullptr, 0);
    _WndInfo row;
    row.pointer = QTime(14, 5, 10);
    row.showPointer = true;
    _recfile_info_t seg;
    seg.detail.begin = at(2024, 5, 3, 14, 0, 0);
    seg.detail.end = at(2024, 5, 3, 14, 30, 0);
    row.segments << seg;
    p.SetRecordFile(&row);
    EXPECT_EQ(p.timeCtrl()->getAllRecFilesCount(0), 1);
    QSignalSpy back(&p, &Widget_Playback_Fisheye::restoreRequest);
    p.button("fisheyeBtn")->click();
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(p.m_restorePlayTime, QTime(14, 5, 10));
    EXPECT_EQ(p.timeCtrl()->getAllRecFilesCount(0), 0);
    // A handed-over row stops its pointer at the end of its last segment.
    Widget_Playback_Fisheye handed(nullptr, 0);
    handed.SetRecordFile(&row);
    QSignalSpy out(handed.timeCtrl(), &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
    handed.timeCtrl()->SetPointerPos(0, 14, 29, 59, false);
    EXPECT_EQ(out.count(), 0);
    handed.timeCtrl()->SetPointerPos(0, 14, 30, 0, false);
    ASSERT_EQ(out.count(), 1);
    EXPECT_EQ(out[0][0].toInt(), 0);
    EXPECT_EQ(handed.timeCtrl()->getCurPlayTime(0), QTime(14, 29, 59));
    EXPECT_EQ(handed.playPicture(), "playback/Play");
    // A page's bar has neither flag: its pointer goes on.
    Widget_Playback_TimeCtrl pageBar(nullptr, 4);
    pageBar.AddWndRecTime(0, seg, 1);
    QSignalSpy none(&pageBar, &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
    pageBar.SetPointerPos(0, 14, 30, 0, false);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(pageBar.getCurPlayTime(0), QTime(14, 30, 0));
    // Face mode's fish-eye button stays in the player.
    Widget_Playback_Fisheye face(nullptr, 1);
    QSignalSpy stays(&face, &Widget_Playback_Fisheye::restoreRequest);
    face.button("fisheyeBtn")->click();
    EXPECT_EQ(stays.count(), 0);
    EXPECT_FALSE(face.m_restorePlayTime.isValid());
}

TEST(OneRecordPlayer, PickerChoiceAndTheFisheyeMouseReports)
{
    Widget_Playback_Fisheye p(nullptr, 0);
    ASSERT_NE(p.picker(), nullptr);
    EXPECT_EQ(p.fisheyePlace()->objectName(), "fisheyeWidget");
    p.picker()->m_listCeilBtn[4]->click();  // four PTZ views; no session yet, nothing sent
    EXPECT_EQ(p.fisheyeMode(), 6);
    p.picker()->m_listMountBtn[1]->click();
    EXPECT_EQ(p.fisheyeMode(), 25);
    // The way back forgets the choice and restores the picker without a signal.
    p.button("fisheyeBtn")->click();
    EXPECT_EQ(p.fisheyeMode(), 0);
    EXPECT_TRUE(p.picker()->m_listMountBtn[0]->isChecked());
    EXPECT_TRUE(p.picker()->m_listCeilBtn[0]->isChecked());

    // The surface's mouse as the correction reads it: fractions of the surface, the release and
    // the wheel at the last press or move point, the wheel as a zoom factor.
    const QSize surface(400, 200);
    QPoint current;
    auto report = [&](const QEvent &e) {
        return QJsonDocument::fromJson(Widget_Playback_Video::fisheyeMouseReport(&e, &current, surface)).object();
    };
    QJsonObject o = report(QMouseEvent(QEvent::MouseButtonPress, QPointF(100, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(o.value("mouse flag").toString(), "mouse lbutton down");
    EXPECT_DOUBLE_EQ(o.value("mouse x").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(o.value("mouse y").toDouble(), 0.25);
    o = report(QMouseEvent(QEvent::MouseMove, QPointF(200, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier));
    EXPECT_EQ(o.value("mouse flag").toString(), "mouse move");
    o = report(QMouseEvent(QEvent::MouseButtonRelease, QPointF(300, 150), Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_EQ(o.value("mouse flag").toString(), "mouse lbutton up");
    EXPECT_DOUBLE_EQ(o.value("mouse x").toDouble(), 0.5);
    o = report(QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false));
    EXPECT_EQ(o.value("mouse flag").toString(), "mouse wheel");
    EXPECT_NEAR(o.value("mouse delta").toDouble(), 1.25, 1e-6);
    EXPECT_DOUBLE_EQ(o.value("mouse x").toDouble(), 0.5);
    o = report(QMouseEvent(QEvent::MouseButtonDblClick, QPointF(1, 1), Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    EXPECT_EQ(o.value("mouse flag").toString(), "mouse rbutton dbclick");
    const QMouseEvent middle(QEvent::MouseButtonDblClick, QPointF(1, 1), Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
    EXPECT_TRUE(Widget_Playback_Video::fisheyeMouseReport(&middle, &current, surface).isEmpty());
}
