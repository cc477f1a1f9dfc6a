// The map view headless: the thumbnail rectangle's arithmetic, the view's output rectangle and
// zoom steps, the frame position of a drop, drags that are refused, the object widget's alarm
// labels, and live video refused without the right.
#include "EmapFixture.h"

#include "base/MimeData.h"
#include "common/ShowsPicture.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "emap/BvEditEmapWidget.h"
#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/Widget_emap_Object.h"
#include "emap/Widget_emap_addHotRegion.h"
#include "emap/Widget_emap_movePanel.h"
#include "emap/widget_emap_thumbnails_preview.h"
#include "base/XmlLanguage.h"
#include "database/BvUser.h"
#include "users/BvChannelRightEnv.h"
#include "users/BvSession.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/dialogs/Dialog_Base.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QSlider>
#include <QScopeGuard>
#include <QTest>
#include <QTreeView>

namespace emap_view_test {

QString lastToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

class EmapViewTest : public EmapTest
{
protected:
    void SetUp() override
    {
        EmapTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    }
    // An editor of 840 x 720 showing a map of the given picture size.
    std::unique_ptr<BvEditEmapWidget> open(BvEmap *map)
    {
        auto e = std::make_unique<BvEditEmapWidget>();
        e->resize(840, 720);
        e->init(map, 840, 720);
        return e;
    }
    // A super user logged in, and devices that grant their channels' live view (until the
    // returned guard goes).
    static auto superUserWithLiveView()
    {
        static BvUser super;  // the session keeps it
        super.Type = 0;
        BvSession::setCurUser(&super);
        struct Granting : BvChannelRightEnv
        {
            BvChannelDeviceFacts deviceFacts(const bvChannelData *) const override
            {
                BvChannelDeviceFacts f;
                f.known = true;
                f.webMode = 0;
                return f;
            }
        };
        BvChannelRightEnv::install(std::make_shared<Granting>());
        return qScopeGuard([] { BvChannelRightEnv::install(nullptr); });
    }
};

}  // namespace emap_view_test

using emap_view_test::EmapViewTest;
using emap_view_test::lastToast;

TEST_F(EmapViewTest, TheVisibleRectangleKeepsInsideTheFrame)
{
    widget_emap_thumbnails_preview panel;
    EXPECT_EQ(panel.m_rect, QRectF(0, 0, 230, 180)) << "a new panel covers itself";
    const struct
    {
        QRectF before;
        double w, h, dx, dy;
        QRectF after;
    } cases[] = {
        {{0, 0, 230, 180}, 0, 0, 0, 0, {0, 0, 210, 180}},
        {{0, 0, 210, 180}, 300, 200, 0, 0, {0, 0, 210, 180}},
        {{150, 100, 40, 40}, 105, 90, 0, 0, {104, 89, 105, 90}},
        {{10, 10, 50, 50}, 50, 50, 3, 0, {13, 10, 50, 50}},
        {{150, 10, 58, 50}, 58, 50, 3, 0, {151, 10, 58, 50}},
        {{2, 2, 50, 50}, 50, 50, -3, -3, {0, 0, 50, 50}},
        {{20, 20, 50, 50}, 50, 50, 0, 200, {20, 129, 50, 50}},
        {{20, 20, 50, 50}, -1, 50, 5, 5, {20, 20, 50, 50}},
    };
    for (const auto &c : cases) {
        panel.m_rect = c.before;
        panel.setInputParam(c.w, c.h, c.dx, c.dy);
        EXPECT_EQ(panel.m_rect, c.after) << c.before.x() << "," << c.before.y() << " " << c.w << "x" << c.h << " by "
                                         << c.dx << "," << c.dy;
    }
}

TEST_F(EmapViewTest, DraggingTheRectanglePastAnEdgeDropsThatStepWhole)
{
    widget_emap_thumbnails_preview panel;
    panel.resize(230, 180);
    panel.show();
    QWidget *frame = panel.getFullWidgetWidget();
    panel.m_rect = QRectF(150, 50, 50, 50);
    QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, QPoint(160, 60));
    QMouseEvent move(QEvent::MouseMove, QPointF(175, 70), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &move);
    EXPECT_EQ(panel.m_rect, QRectF(150, 60, 50, 50)) << "x would pass 210: only y moves";
}

TEST_F(EmapViewTest, TheViewPlacesThePictureAndItsObjects)
{
    BvEmap *map = addMap(QStringLiteral("Hall"), 420, 360);
    ASSERT_NE(map, nullptr);
    BvEmapObject centre;
    centre.Type = BvEmapObject::HotSpot;
    centre.EmapID = map->ID;
    centre.ChannelID = 1001;
    centre.CoordinateX = 105;
    centre.CoordinateY = 90;
    ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&centre));
    auto e = open(map);
    EXPECT_DOUBLE_EQ(e->zoomRate(), 1.0);
    EXPECT_EQ(e->outputRect(), QRectF(210, 180, 420, 360));
    EXPECT_EQ(e->visibleRect(), QRectF(0, 0, 210, 180));
    EXPECT_EQ(e->sourceRect(), QRectF(0, 0, 420, 360));
    ASSERT_EQ(e->objectWidgets().size(), 1) << "a map never saved still shows its objects";
    EXPECT_EQ(e->objectWidgets()[0]->pos(), QPoint(400, 340));

    // Zoom steps through the slider: in, out, wheel, and the slider's floor.
    QSlider *slider = e->movePanel()->getSlider();
    const struct
    {
        int from;
        void (*act)(BvEditEmapWidget *);
        int to;
    } steps[] = {
        {100, [](BvEditEmapWidget *w) { w->largerres(); }, 107},
        {100, [](BvEditEmapWidget *w) { w->smaller(); }, 93},
        {93, [](BvEditEmapWidget *w) { w->largerres(); }, 99},
        {33, [](BvEditEmapWidget *w) { w->smaller(); }, 33},
        {100, [](BvEditEmapWidget *w) { w->fullScreen(); }, 200},
    };
    for (const auto &s : steps) {
        slider->setValue(s.from);
        s.act(e.get());
        EXPECT_EQ(slider->value(), s.to) << s.from;
        EXPECT_DOUBLE_EQ(e->zoomRate(), s.to / 100.0);
    }
    for (int delta : {120, -120}) {
        slider->setValue(100);
        QWheelEvent wheel(QPointF(400, 300), QPointF(400, 300), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(e.get(), &wheel);
        EXPECT_EQ(slider->value(), delta > 0 ? 110 : 90);
    }

    // A saved view comes back with its zoom and rectangle.
    slider->setValue(250);
    e->forwordToRight();
    const QRectF shown = e->visibleRect();
    e->saveStateToDB();
    e.reset();
    EXPECT_DOUBLE_EQ(map->ZoomRate, 2.5);
    auto again = open(map);
    EXPECT_EQ(again->movePanel()->getSlider()->value(), 250);
    EXPECT_EQ(again->visibleRect(), shown);
}

TEST_F(EmapViewTest, ADropIsStoredInFrameUnitsAndOnlyThisProcessesTreeDragsAreTaken)
{
    BvEmap *map = addMap(QStringLiteral("Hall"), 800, 600);
    ASSERT_NE(map, nullptr);
    // Drops come from the platform's drag manager; the test hands them in directly.
    struct Editor : BvEditEmapWidget
    {
        using BvEditEmapWidget::dropEvent;
    };
    auto e = std::make_unique<Editor>();
    e->resize(800, 600);
    e->init(map, 800, 600);
    ASSERT_EQ(e->outputRect(), QRectF(0, 0, 800, 600));
    // Frame units: V = (50, 40, 105, 90) over an output of 800 x 600 at the origin.
    e->thumbnails()->m_rect = QRectF(50, 40, 105, 90);
    EXPECT_EQ(e->framePointOf(QPointF(400, 300)), QPointF(102.5, 85));

    // Bytes that claim the format but come from elsewhere are no channel.
    QMimeData foreign;
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << qint64(1001);
    foreign.setData(QLatin1String(BvEditEmapWidget::kDragFormat), bytes);
    MimeData<quint64> ours(1001, QLatin1String(BvEditEmapWidget::kDragFormat));
    const struct
    {
        const char *what;
        const QMimeData *data;
        bool edit;
        bool taken;
    } cases[] = {{"another process's bytes", &foreign, true, false},
                 {"preview mode", &ours, false, false},
                 {"this tree's channel", &ours, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        e->m_bEditMode = c.edit;
        const int before = e->objectWidgets().size();
        QDropEvent d(QPointF(200, 150), Qt::MoveAction, c.data, Qt::LeftButton, Qt::NoModifier);
        e->dropEvent(&d);
        EXPECT_EQ(e->objectWidgets().size() - before, c.taken ? 1 : 0);
    }
    // The spot is stored where it was dropped, the channel is marked and paired with the map.
    ASSERT_EQ(e->objectWidgets().size(), 1);
    const BvEmapObject *o = e->objectWidgets()[0]->getEmapObject();
    EXPECT_EQ(o->ChannelID, 1001u);
    EXPECT_EQ(o->Name, ch(1001)->itemName());
    EXPECT_EQ(QPointF(o->CoordinateX, o->CoordinateY), QPointF(200 * 105 / 800.0 + 50, 150 * 90 / 600.0 + 40));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CoordinateX || ',' || CoordinateY FROM TEmapObject WHERE ID = %1").arg(o->ID)),
              QStringLiteral("76.25,62.5"));
    EXPECT_TRUE(ch(1001)->m_bOnEmap);
    EXPECT_EQ(maps->mapsOfChannel(1001), QList<quint64>{map->ID});
    EXPECT_EQ(e->objectWidgets()[0]->pos(), QPoint(180, 130));
}

// The label is opaque, so Qt paints nothing under it: each phase must cover the whole box, or
// the icon of the phase before (or the picture of a map shown earlier) stays on screen.
// A label draws its icon in the icon phase and nothing in the blank one: the box is not filled,
// so once the alarm has ended what lay beneath shows again.
TEST_F(EmapViewTest, AnAlarmLabelDrawsOnlyItsIconAndNothingOnceItsAlarmEnds)
{
    BvEmapObject o;
    o.Type = BvEmapObject::HotSpot;
    o.ChannelID = 1001;
    o.Name = QStringLiteral("entrance");
    Widget_emap_Object w(&o, nullptr);
    BvLabelForAlarm *motion = w.labelForType(0);
    ASSERT_NE(motion, nullptr);
    ASSERT_FALSE(QPixmap(motion->getPngPathByType()).isNull()) << "the motion icon is a theme picture";
    const QRgb marker = qRgb(255, 0, 255);
    auto paint = [&] {
        QImage img(motion->size(), QImage::Format_RGB32);
        img.fill(marker);
        QPainter p(&img);
        motion->paintBox(p);
        return img;
    };
    auto markerLeft = [&](const QImage &img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == marker;
        return n;
    };
    const int all = motion->width() * motion->height();

    for (int round = 0; round < 2; ++round) {  // the second round draws from the kept phase
        SCOPED_TRACE(round);
        w.setHotSpotWithLight(0, true);
        ASSERT_TRUE(motion->iconShown());
        const int left = markerLeft(paint());
        EXPECT_LT(left, all) << "the icon is drawn";
        motion->showIcon(false);
        EXPECT_EQ(markerLeft(paint()), all) << "the blank phase draws nothing";
        motion->showIcon(true);
        EXPECT_EQ(markerLeft(paint()), left);
        w.setHotSpotWithLight(0, false);  // the alarm ended: shown, blank
        ASSERT_FALSE(motion->isHidden());
        EXPECT_EQ(markerLeft(paint()), all) << "no trace of the icon or of a box once the alarm has ended";
    }
    EXPECT_FALSE(motion->testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_FALSE(motion->autoFillBackground());
}

// On the map view an alarm's blink ends with the map as it was: the place of the icon equals
// the view of the same spot without the alarm, whether it ended in the icon or the blank phase,
// by its end report or by a clear.
TEST_F(EmapViewTest, AnEndedBlinkGivesTheMapBackWhereTheIconWasDrawn)
{
    BvEmap *map = addMap(QStringLiteral("Yard"), 420, 360);
    ASSERT_NE(map, nullptr);
    BvEmapObject o;
    o.Type = BvEmapObject::HotSpot;
    o.EmapID = map->ID;
    o.ChannelID = 1001;
    o.Name = QStringLiteral("gate");
    o.CoordinateX = 90;
    o.CoordinateY = 80;
    ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&o));
    auto e = open(map);
    e->show();
    ASSERT_EQ(e->objectWidgets().size(), 1);
    Widget_emap_Object *spot = e->objectWidgets().first();
    ASSERT_TRUE(spot->paintedByView());
    BvLabelForAlarm *motion = spot->labelForType(0);
    const QRect box(motion->mapTo(e.get(), QPoint()), motion->size());
    auto area = [&] { return e->grab(box.adjusted(-2, -2, 2, 2)).toImage(); };
    const QImage without = area();

    const struct
    {
        const char *how;
        bool lastPhaseIcon;
        bool byClear;
    } cases[] = {{"end report after the icon phase", true, false},
                 {"end report after the blank phase", false, false},
                 {"clear after the icon phase", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        spot->setHotSpotWithLight(0, true);
        motion->timerStart(false);  // the phases by hand
        EXPECT_NE(area(), without) << "the icon shows";
        motion->showIcon(false);
        motion->showIcon(true);
        motion->showIcon(c.lastPhaseIcon);
        if (c.byClear)
            spot->clearAlarmLight();
        else
            spot->setHotSpotWithLight(0, false);
        EXPECT_FALSE(motion->isBlinking());
        EXPECT_EQ(area(), without);
    }
}

// The view draws its objects itself. What it shows must be what Qt shows for the same objects
// as plain child widgets over the same map: overlapping spots in their stacking order, a
// selected one's marks, a blinking label in either phase, and a spot hidden again.
TEST_F(EmapViewTest, TheViewDrawsItsObjectsAsQtDrawsTheSameWidgets)
{
    BvEmap *map = addMap(QStringLiteral("Hall"), 420, 360);
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 4; ++i) {
        BvEmapObject o;
        o.Type = i == 3 ? BvEmapObject::HotRegion : BvEmapObject::HotSpot;
        o.EmapID = map->ID;
        o.ChannelID = quint64(1001 + i);
        o.Name = QStringLiteral("spot %1").arg(i);
        o.CoordinateX = 60 + 30 * i;  // 60 view pixels apart: each box lies over the one before
        o.CoordinateY = 80 + 10 * i;
        ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&o));
    }
    auto e = open(map);
    e->show();
    const QList<Widget_emap_Object *> spots = e->objectWidgets();
    ASSERT_EQ(spots.size(), 4);
    spots[0]->setHotSpotWithLight(0, true);
    spots[1]->setHotSpotWithLight(9, true);
    spots[2]->mousePress();
    for (Widget_emap_Object *w : spots)
        for (BvLabelForAlarm *l : w->alarmLabels())
            l->timerStart(false);  // the phases are set by hand below

    // The reference: the map as the view shows it without objects, and the same objects as
    // child widgets of a plain widget over it.
    for (Widget_emap_Object *w : spots)
        w->hide();
    const QImage map0 = e->grab().toImage();
    for (Widget_emap_Object *w : spots)
        w->show();
    struct Stage : QWidget
    {
        QImage under;
        void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, under); }
    } stage;
    stage.under = map0;
    stage.resize(e->size());
    QList<Widget_emap_Object *> twins;
    for (Widget_emap_Object *w : spots) {
        auto *t = new Widget_emap_Object(w->getEmapObject(), &stage);
        t->move(w->pos());
        twins << t;
    }
    twins[0]->setHotSpotWithLight(0, true);
    twins[1]->setHotSpotWithLight(9, true);
    twins[2]->mousePress();
    for (Widget_emap_Object *t : twins) {
        EXPECT_FALSE(t->paintedByView());
        for (BvLabelForAlarm *l : t->alarmLabels())
            l->timerStart(false);
    }
    stage.show();
    EXPECT_TRUE(spots[0]->paintedByView());

    // Compared where the objects lie (the view's panels paint as the window's activation has it).
    QRect area;
    for (Widget_emap_Object *w : spots)
        area |= w->geometry().adjusted(-8, -8, 8, 8);
    ASSERT_FALSE(area.intersects(e->movePanel()->geometry()));
    auto part = [&](QWidget *w) { return w->grab(area).toImage(); };
    for (const bool shown : {true, false, true}) {
        spots[0]->labelForType(0)->showIcon(shown);
        twins[0]->labelForType(0)->showIcon(shown);
        const QImage view = part(e.get());
        EXPECT_TRUE(view == part(&stage)) << "icon shown " << shown;
        EXPECT_FALSE(view == map0.copy(area));
    }
    spots[1]->hide();
    twins[1]->hide();
    EXPECT_TRUE(part(e.get()) == part(&stage)) << "a hidden spot leaves the view";

    // A grab paints everything; on screen a blink must ask the view for its label's box.
    struct PaintRegions : QObject
    {
        QRegion painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } regions;
    e->installEventFilter(&regions);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();  // what is pending from the steps above
    BvLabelForAlarm *blinking = spots[0]->labelForType(0);
    const QRect box(blinking->mapTo(e.get(), QPoint()), blinking->size());
    for (int step = 0; step < 2; ++step) {
        regions.painted = QRegion();
        blinking->showIcon(!blinking->iconShown());
        QCoreApplication::processEvents();
        EXPECT_TRUE((QRegion(box) - regions.painted).isEmpty()) << step;
        EXPECT_EQ(regions.painted.boundingRect(), box) << "only what changed";
    }
}

TEST_F(EmapViewTest, EachAlarmKindBlinksItsLabelUntilItEndsOrIsCleared)
{
    BvEmapObject o;
    o.Type = BvEmapObject::HotSpot;
    o.ChannelID = 1001;
    o.Name = QStringLiteral("entrance");
    Widget_emap_Object w(&o, nullptr);
    const struct
    {
        int type;
        const char *label;
    } kinds[] = {{0, "m_motion"}, {1, "m_inputIO"}, {8, "m_PIR"}, {9, "m_covered"}, {5, "m_intelligent"},
                 {12, "m_intelligent"}};
    for (const auto &k : kinds) {
        BvLabelForAlarm *l = w.labelForType(k.type);
        ASSERT_NE(l, nullptr) << k.type;
        EXPECT_EQ(l->objectName(), QLatin1String(k.label));
    }
    for (int none : {2, 3, 4, 13, 17})
        EXPECT_EQ(w.labelForType(none), nullptr) << none;

    w.setHotSpotWithLight(0, true);
    BvLabelForAlarm *motion = w.labelForType(0);
    EXPECT_FALSE(motion->isHidden());
    EXPECT_TRUE(motion->isBlinking());
    EXPECT_TRUE(motion->iconShown()) << "the icon shows at once";
    // One AI label: the last report decides its icon; an end of any AI kind blanks it.
    w.setHotSpotWithLight(5, true);
    w.setHotSpotWithLight(11, true);
    BvLabelForAlarm *ai = w.labelForType(11);
    EXPECT_EQ(ai->getPngPathByType(), BvLabelForAlarm::pngPathForType(11));
    w.setHotSpotWithLight(5, false);
    EXPECT_FALSE(ai->isBlinking());
    EXPECT_FALSE(ai->iconShown());
    w.setHotSpotWithLight(2, true);  // no label: nothing changes
    EXPECT_TRUE(motion->isBlinking());
    w.clearAlarmLight();
    for (BvLabelForAlarm *l : w.alarmLabels()) {
        EXPECT_TRUE(l->isHidden());
        EXPECT_FALSE(l->isBlinking());
    }

    // Names: eight characters whole, more as five and "...".
    const struct
    {
        const char *name;
        const char *drawn;
    } names[] = {{"", ""}, {"abcdefgh", "abcdefgh"}, {"abcdefghi", "abcde..."}, {"Parking lot 2", "Parki..."}};
    for (const auto &n : names)
        EXPECT_EQ(Widget_emap_Object::elide(QLatin1String(n.name)), QLatin1String(n.drawn));
    // An empty text colour draws black on white whatever the box colour says.
    BvEmapObject plain;
    plain.ColorName.clear();
    plain.Reserve4 = QStringLiteral("red");
    Widget_emap_Object p(&plain, nullptr);
    EXPECT_EQ(p.textColor(), QColor(Qt::black));
    EXPECT_EQ(p.backgroundColor(), QColor(Qt::white));
}

TEST_F(EmapViewTest, AUserWithoutTheLiveViewRightGetsNoVideoAndIsTold)
{
    BvEmap *map = addMap(QStringLiteral("Hall"));
    ASSERT_NE(map, nullptr);
    BvEmapObject s;
    s.Type = BvEmapObject::HotSpot;
    s.EmapID = map->ID;
    s.ChannelID = 1001;
    s.CoordinateX = 50;
    s.CoordinateY = 50;
    ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&s));
    static BvUser operatorOnly;  // the session keeps it
    operatorOnly.Type = 1;
    BvSession::setCurUser(&operatorOnly);
    auto e = open(map);
    e->m_bEditMode = false;
    ASSERT_EQ(e->objectWidgets().size(), 1);
    e->openLiveVideo(e->objectWidgets()[0]);
    EXPECT_TRUE(e->liveDialogs().isEmpty());
    EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 0);
    EXPECT_EQ(lastToast(), LoadStringFromID(183));
}

TEST_F(EmapViewTest, AtMostSixLiveWindowsAndASecondDoubleClickRaisesTheFirst)
{
    BvEmap *map = addMap(QStringLiteral("Hall"));
    ASSERT_NE(map, nullptr);
    const quint64 channels[] = {1000, 1001, 1002, 1003, 2000, 2001, 2002};
    for (quint64 c : channels) {
        BvEmapObject s;
        s.Type = BvEmapObject::HotSpot;
        s.EmapID = map->ID;
        s.ChannelID = c;
        s.CoordinateX = 10 + double(c % 100) * 20;
        s.CoordinateY = c < 2000 ? 40 : 120;
        ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&s));
    }
    const auto restore = superUserWithLiveView();
    QWidget host;
    auto *e = new BvEditEmapWidget(&host);
    e->resize(840, 720);
    e->init(map, 840, 720);
    e->m_bEditMode = false;
    const QList<Widget_emap_Object *> spots = e->objectWidgets();
    ASSERT_EQ(spots.size(), 7);
    for (int i = 0; i < 6; ++i)
        e->openLiveVideo(spots[i]);
    EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 6);
    e->openLiveVideo(spots[0]);
    EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 6) << "the open one is raised";
    e->openLiveVideo(spots[6]);
    EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 6);
    EXPECT_EQ(lastToast(), LoadStringFromID(10001).arg(6)) << "the seventh says why";
    QList<Dialog_Base *> open = e->liveDialogs();
    ASSERT_EQ(open.size(), 6);
    open.first()->closeDialog();  // the title bar's close button
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 5);
    e->openLiveVideo(spots[6]);
    EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 6);
    for (Dialog_Base *d : e->liveDialogs())
        d->close();  // the window manager's close
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 0);
}

// The live windows belong to the map's frame, which Back deletes with its editor while they are
// still open: they must leave the count as they go, or the map refuses live video for good.
TEST_F(EmapViewTest, LiveWindowsThatGoWithTheirMapFrameLeaveTheCount)
{
    BvEmap *map = addMap(QStringLiteral("Yard"));
    ASSERT_NE(map, nullptr);
    for (quint64 c : {1000, 1001, 1002}) {
        BvEmapObject s;
        s.Type = BvEmapObject::HotSpot;
        s.EmapID = map->ID;
        s.ChannelID = c;
        s.CoordinateX = 10 + double(c % 100) * 20;
        s.CoordinateY = 40;
        ASSERT_TRUE(BvEmapObjectTable().addEmapObject(&s));
    }
    const auto restore = superUserWithLiveView();
    ASSERT_EQ(BvEditEmapWidget::liveDialogCount(), 0);
    for (int round = 0; round < 3; ++round) {
        auto frame = std::make_unique<QWidget>();  // the map's frame: the editor, then its windows
        auto *e = new BvEditEmapWidget(frame.get());
        e->resize(840, 720);
        e->init(map, 840, 720);
        e->m_bEditMode = false;
        const QList<Widget_emap_Object *> spots = e->objectWidgets();
        ASSERT_EQ(spots.size(), 3);
        for (Widget_emap_Object *w : spots)
            e->openLiveVideo(w);
        ASSERT_EQ(e->liveDialogs().size(), 3) << "round " << round;
        EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 3) << "round " << round;
        frame.reset();  // Back: the frame goes with its children
        EXPECT_EQ(BvEditEmapWidget::liveDialogCount(), 0) << "round " << round;
    }
}

// The hot region dialog edits through editors a click places: a chosen colour is committed when
// the cell is left, a second click opens the chooser afresh, a name being typed counts at once,
// and only ticked rows make regions.
TEST_F(EmapViewTest, TheHotRegionDialogCommitsClickPlacedEditorsAndReadsTickedRowsOnly)
{
    BvEmap a(QStringLiteral("hall"), QString()), b(QStringLiteral("yard"), QString()), c(QStringLiteral("roof"), QString());
    Widget_emap_addHotRegion dialog(nullptr, {&a, &b, &c});
    QTableWidget *t = dialog.getTableWidget();
    ASSERT_EQ(t->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(t->item(r, 0)->text(), dialog.getEmapList()[r]->Name);
        EXPECT_EQ(t->item(r, 1)->text(), dialog.getEmapList()[r]->Name);
        EXPECT_EQ(t->item(r, 2)->text(), LoadStringFromID(1206));
        EXPECT_EQ(t->item(r, 0)->checkState(), Qt::Unchecked);
    }
    auto click = [&](int r, int c) {
        t->setCurrentCell(r, c);
        dialog.clickItemResponse(t->item(r, c));
    };
    // Entry 2 (red) in row 0's colour cell, committed by moving to row 1.
    click(0, 2);
    auto *box = qobject_cast<QComboBox *>(t->cellWidget(0, 2));
    ASSERT_NE(box, nullptr);
    dialog.show();
    box->setCurrentIndex(2);
    t->setCurrentCell(1, 0);
    EXPECT_EQ(t->item(0, 2)->text(), LoadStringFromID(1208));
    EXPECT_EQ(t->cellWidget(0, 2), nullptr);
    const QImage red = t->item(0, 2)->icon().pixmap(16).toImage();
    // A second click opens the chooser on entry 0 and resets the text; the icon stays red.
    click(0, 2);
    ASSERT_NE(qobject_cast<QComboBox *>(t->cellWidget(0, 2)), nullptr);
    EXPECT_EQ(qobject_cast<QComboBox *>(t->cellWidget(0, 2))->currentIndex(), 0);
    EXPECT_EQ(t->item(0, 2)->text(), LoadStringFromID(1206));
    EXPECT_EQ(t->item(0, 2)->icon().pixmap(16).toImage(), red);
    qobject_cast<QComboBox *>(t->cellWidget(0, 2))->setCurrentIndex(2);
    // A name typed in row 2 and not committed before Yes still counts.
    click(2, 1);
    auto *edit = qobject_cast<QLineEdit *>(t->cellWidget(2, 1));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("to the roof"));
    t->item(0, 0)->setCheckState(Qt::Checked);
    t->item(2, 0)->setCheckState(Qt::Checked);
    const QList<Widget_emap_addHotRegion::Choice> chosen = dialog.choices();
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].map, &a);
    EXPECT_EQ(chosen[0].name, QStringLiteral("hall"));
    EXPECT_EQ(chosen[0].colour, QStringLiteral("red"));
    EXPECT_EQ(chosen[1].map, &c);
    EXPECT_EQ(chosen[1].name, QStringLiteral("to the roof"));
    EXPECT_EQ(chosen[1].colour, QStringLiteral("green"));
}

// Under the application's theme, whose buttons are padded for text, the thumbnail panel's
// 15-pixel collapse button still shows its arrow.
TEST_F(EmapViewTest, TheThumbnailPanelsCollapseButtonShowsItsArrowUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    widget_emap_thumbnails_preview panel;
    panel.show();
    QApplication::processEvents();
    EXPECT_TRUE(bvtest::drawsIcon(panel.hideShowButton()));
}
