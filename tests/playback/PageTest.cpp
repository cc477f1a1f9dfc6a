// The remote playback page without a device: its windows in the page's layouts, the swap of
// two windows by a drag, the one-window toggle, full screen with Escape, and the drag payload
// that only the same page takes.
#include "playback/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "playback/Widget_Playback_Controlbar.h"
#include "playback/Widget_Playback_Option.h"
#include "playback/BvPlayBackModelDelege.h"
#include "model/bvTreeKinds.h"
#include <QStandardItemModel>
#include <QStyle>
#include "widgets/datetime/periodDateTimeEdit.h"
#include "widgets/datetime/periodDateTimePopup.h"
#include "widgets/filters/Widget_Playback_CheckBox.h"
#include "widgets/switches/BvSwitchControl.h"
#include <QCheckBox>
#include <QRadioButton>
#include <QTimeEdit>
#include "videowindow/Widget_Video_Controlbar.h"
#include "playback/Widget_Playback_TimeCtrl.h"
#include "playback/Widget_Playback_Video.h"
#include "videowindow/Widget_Playback_PlayControl.h"
#include "widgets/buttons/SSToolButton.h"
#include "base/XmlLanguage.h"
#include "model/bvNodeEnv.h"
#include "users/BvSession.h"
#include "widgets/calendar/BvCalendar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

struct PlaybackPageTest : ::testing::Test
{
    void SetUp() override
    {
        PlaybackEnv::seams().toast = [this](int id) { toasts << id; };
        page = std::make_unique<Widget_Playback>();
        page->resize(1280, 800);
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        PlaybackEnv::seams() = PlaybackEnv::Seams();
    }
    int shown() const
    {
        int n = 0;
        for (Widget_Playback_Video *w : page->windows())
            n += w->isVisibleTo(page.get()) || w->isVisible() ? 1 : 0;
        return n;
    }
    std::unique_ptr<Widget_Playback> page;
    QList<int> toasts;
};

TEST_F(PlaybackPageTest, LayoutsShowTheirWindowCountAndTheBarItsRows)
{
    EXPECT_EQ(page->windows().size(), 16);
    const QVector<int> counts = Widget_Playback::layoutCounts();
    ASSERT_EQ(counts, (QVector<int>{1, 4, 6, 8, 9, 10, 10, 13, 13, 14, 16}));
    for (int i = counts.size() - 1; i >= 0; --i) {
        page->SetScreenLayout(i);
        EXPECT_EQ(shown(), counts[i]) << i;
        EXPECT_EQ(page->timeBar()->rowsSetting(), i == 0 ? 1 : 4) << i;
    }
}

TEST_F(PlaybackPageTest, ADoubleClickTogglesOneWindowAndBack)
{
    page->SetScreenLayout(4);
    Widget_Playback_Video *third = page->window(2);
    third->setSelected(true);
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 0);
    EXPECT_EQ(third->getWndIndex(), 0) << "the chosen window takes the one cell";
    EXPECT_TRUE(third->isVisible());
    page->mouseDoubleRes();
    EXPECT_EQ(page->currentLayout(), 4);
    EXPECT_EQ(shown(), 9);
}

TEST_F(PlaybackPageTest, ADragSwapsTwoWindowsOfThisPageOnly)
{
    Widget_Playback_Video *a = page->window(0);
    Widget_Playback_Video *b = page->window(3);
    _recfile_info_t s;
    s.detail.begin = PlaybackRecords::toDateTime(QDateTime(QDate(2024, 5, 3), QTime(1, 0), Qt::UTC));
    s.detail.end = PlaybackRecords::toDateTime(QDateTime(QDate(2024, 5, 3), QTime(2, 0), Qt::UTC));
    page->timeBar()->AddWndRecTime(0, s, 1);
    std::unique_ptr<QMimeData> mime(a->swapDragData());
    ASSERT_TRUE(b->takeSwapDrop(mime.get(), a));
    EXPECT_EQ(a->getWndIndex(), 3);
    EXPECT_EQ(b->getWndIndex(), 0);
    EXPECT_EQ(page->window(3), a);
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(3), 1) << "the row moves with its window";
    EXPECT_EQ(page->timeBar()->getAllRecFilesCount(0), 0);

    // Another page's window, a payload naming another window, or no source: refused.
    Widget_Playback other;
    std::unique_ptr<QMimeData> foreign(other.window(1)->swapDragData());
    EXPECT_FALSE(b->takeSwapDrop(foreign.get(), other.window(1)));
    std::unique_ptr<QMimeData> stale(page->window(1)->swapDragData());
    EXPECT_FALSE(b->takeSwapDrop(stale.get(), page->window(2)));
    EXPECT_FALSE(b->takeSwapDrop(stale.get(), nullptr));
    QMimeData junk;
    junk.setData(Widget_Playback_Video::kDragFormat, "x:y");
    EXPECT_FALSE(b->takeSwapDrop(&junk, a));
    EXPECT_EQ(b->getWndIndex(), 0);
}

TEST_F(PlaybackPageTest, TheMenuOfAnEmptyWindowOffersOnlyFullScreen)
{
    page->window(0)->setSelected(true);
    QMenu menu;
    page->fillContextMenu(menu);
    const QList<QAction *> a = menu.actions();
    // Play, stop, snapshot, local record, a separator and full screen.
    ASSERT_EQ(a.size(), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(a[i]->isEnabled()) << i;
    EXPECT_EQ(a[3]->text(), LoadStringFromID(263));
    EXPECT_TRUE(a[4]->isSeparator());
    EXPECT_TRUE(a[5]->isEnabled());
    EXPECT_EQ(a[5]->text(), LoadStringFromID(99));
    page->FullScreen();
    QMenu again;
    page->fillContextMenu(again);
    EXPECT_EQ(again.actions()[5]->text(), LoadStringFromID(205));
    again.actions()[5]->trigger();
    EXPECT_FALSE(page->videos()->isFullScreenMode());
}

TEST(PlaybackControlbarTest, ThePlacedRowAndAnIdleWindow)
{
    Widget_Playback_Video w(nullptr, nullptr);
    w.resize(400, 300);
    Widget_Playback_Controlbar *bar = w.controlBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->row()->isHidden());
    bar->row()->setFixedHeight(30);
    bar->locateControlBar(&w);
    EXPECT_EQ(bar->row()->parentWidget(), &w);
    EXPECT_EQ(bar->row()->geometry(), QRect(1, 269, 398, 30));
    EXPECT_TRUE(bar->row()->isHidden()) << "placing does not show";
    bar->locateControlBar(nullptr);
    EXPECT_EQ(bar->row()->parentWidget(), &w);
    // An idle window without records keeps the row hidden on entry.
    w.show();
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&w, &enter);
    EXPECT_TRUE(bar->row()->isHidden());
    EXPECT_FALSE(w.isControlBarShown());
    // The record button's picture follows the recording state it is told.
    bar->updateRecordState(true);
    EXPECT_EQ(bar->recordPicture(), "playback/Controlbar_recording");
    bar->updateRecordState(false);
    EXPECT_EQ(bar->recordPicture(), "playback/Controlbar_record");
    // A bar without a window ignores show requests and clicks.
    Widget_Playback_Controlbar lone;
    lone.hideControlbar(false);
    EXPECT_TRUE(lone.row()->isHidden());
    lone.button(Widget_Playback_Controlbar::Capture)->click();
}

TEST(PlaybackOptionTest, RecordTypesTimesAndStreamOfTheCheckBoxPanel)
{
    using O = Widget_Playback_Option;
    O p;
    auto click = [&](O::Box b) { p.box(b)->box()->click(); };
    EXPECT_EQ(p.getRecordType(false), 0xFFFFFFFFull);
    EXPECT_EQ(p.getRecordType(true), 0xFFFFFFFFull);
    EXPECT_EQ(p.getStartTime(), "00:00:00");
    EXPECT_EQ(p.getEndTime(), "23:59:59");
    EXPECT_EQ(p.getStreamType(true), "main stream");
    p.subStream()->setChecked(true);
    EXPECT_EQ(p.getStreamType(false), "main stream");
    EXPECT_EQ(p.getStreamType(true), "sub stream");
    EXPECT_FALSE(p.box(O::Sensor)->isVisibleTo(&p));
    EXPECT_TRUE(p.box(O::Person)->isVisibleTo(&p));

    // Normal off: the all box is partial and the hidden boxes keep their bits.
    click(O::Normal);
    EXPECT_EQ(p.box(O::All)->checkState(), Qt::PartiallyChecked);
    const quint64 rec = p.getRecordType(false);
    EXPECT_EQ(rec & 0x1, 0u);
    EXPECT_EQ(rec & (0x100 | 0x10 | 0x20 | 0x40 | 0x7927270), quint64(0x100 | 0x10 | 0x20 | 0x40 | 0x7927270));

    // The all box off unchecks every other box, hidden ones included.
    click(O::All);
    if (p.box(O::All)->checkState() != Qt::Unchecked)
        click(O::All);
    EXPECT_EQ(p.getRecordType(false), 0u);
    EXPECT_EQ(p.getRecordType(true), 0u);
    struct Case { O::Box box; quint64 recorder, ipc; };
    for (const Case &c : {Case{O::Alarm, 0x2, 0x1402}, Case{O::Smart, 0x80, 0x3E8}, Case{O::Manual, 0x40000, 0x40000},
                          Case{O::IO, 0x8, 0x4}}) {
        click(c.box);
        EXPECT_EQ(p.getRecordType(false), c.recorder) << c.box;
        EXPECT_EQ(p.getRecordType(true), c.ipc) << c.box;
        EXPECT_EQ(p.box(O::All)->checkState(), Qt::PartiallyChecked) << c.box;
        click(c.box);
        EXPECT_EQ(p.box(O::All)->checkState(), Qt::Unchecked) << c.box;
    }
    // Checking every deciding box by hand makes the all box whole again.
    for (O::Box b : {O::Normal, O::IO, O::Motion, O::Alarm, O::Smart, O::PIR, O::Manual, O::SD, O::Person})
        click(b);
    EXPECT_EQ(p.box(O::All)->checkState(), Qt::Checked);

    // An edited end time keeps its 59 seconds; a close only hides.
    p.endEdit()->setTime(QTime(18, 30, 59));
    EXPECT_EQ(p.getEndTime(), "18:30:59");
    p.show();
    p.close();
    EXPECT_TRUE(p.isHidden());
    QSignalSpy stream(&p, &Widget_Playback_SearchConfig::SwitchstreamType);
    p.mainStream()->click();
    EXPECT_EQ(stream.count(), 1);
    p.setRemotePlayWay(true);
    EXPECT_TRUE(p.syncSwitch()->isChecked());
}

TEST(PlaybackTreeDelegateTest, ChannelRowsOnlyAndAPressInTheBoxToggles)
{
    struct Exposed : BvPlayBackModelDelege
    {
        using BvPlayBackModelDelege::BvPlayBackModelDelege;
        QStyleOptionViewItem optionFor(const QModelIndex &i) const
        {
            QStyleOptionViewItem o;
            o.rect = QRect(0, 0, 200, 20);
            initStyleOption(&o, i);
            return o;
        }
    };
    const int roles[] = {369, 359, 378};
    for (int kind : {0, 1, 2})
        EXPECT_EQ(BvPlayBackModelDelege(kind).role(), roles[kind]) << kind;
    QStandardItemModel model;
    auto *device = new QStandardItem(QStringLiteral("dev"));
    device->setData(QStringLiteral("UnShowCheckBox"), PlaybackCheckRole);
    device->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    auto *channel = new QStandardItem(QStringLiteral("ch"));
    channel->setData(int(Qt::Unchecked), PlaybackCheckRole);
    channel->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    model.appendRow(device);
    model.appendRow(channel);
    Exposed d(1);
    const QModelIndex dev = device->index(), ch = channel->index();
    EXPECT_FALSE(d.optionFor(dev).features & QStyleOptionViewItem::HasCheckIndicator);
    const QStyleOptionViewItem o = d.optionFor(ch);
    ASSERT_TRUE(o.features & QStyleOptionViewItem::HasCheckIndicator);
    const QPoint in = QApplication::style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, nullptr).center();
    auto send = [&](QEvent::Type t, Qt::MouseButton b, const QModelIndex &i, QPoint at) {
        QMouseEvent e(t, at, b, b, Qt::NoModifier);
        return d.editorEvent(&e, &model, o, i);
    };
    EXPECT_FALSE(send(QEvent::MouseButtonPress, Qt::LeftButton, dev, in));
    // A press toggles at once; the release changes nothing.
    EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::LeftButton, ch, in));
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
    EXPECT_TRUE(send(QEvent::MouseButtonRelease, Qt::LeftButton, ch, in));
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
    // A double click toggles on its press and on the double-click event: back where it was.
    send(QEvent::MouseButtonPress, Qt::LeftButton, ch, in);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, ch, in);
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
    // A right press or a press beside the box is taken but changes nothing.
    EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::RightButton, ch, in));
    EXPECT_TRUE(send(QEvent::MouseButtonPress, Qt::LeftButton, ch, QPoint(190, 10)));
    EXPECT_EQ(ch.data(PlaybackCheckRole).toInt(), int(Qt::Checked));
}

TEST_F(PlaybackPageTest, FullScreenAndEscape)
{
    Widget_Playback_Videos *wall = page->videos();
    page->FullScreen();
    EXPECT_TRUE(wall->isFullScreenMode());
    EXPECT_EQ(wall->parentWidget(), nullptr);
    EXPECT_TRUE(wall->isWindow());
    // Closing it alone is refused with a message.
    EXPECT_FALSE(wall->close());
    EXPECT_EQ(toasts.value(0), 1914);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(wall, &esc);
    EXPECT_FALSE(wall->isFullScreenMode());
    EXPECT_NE(wall->parentWidget(), nullptr);
    EXPECT_FALSE(wall->isWindow());
    // Escape toggles: on the embedded wall it enters full screen.
    QKeyEvent esc2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(wall, &esc2);
    EXPECT_TRUE(wall->isFullScreenMode());
    QApplication::sendEvent(wall, &esc2);
    EXPECT_FALSE(wall->isFullScreenMode());
    // The main window's closing brings a full-screen wall home first.
    page->FullScreen();
    page->closeVideos();
    EXPECT_FALSE(wall->isFullScreenMode());
    EXPECT_FALSE(wall->isWindow());
}

TEST_F(PlaybackPageTest, TheSingleDeviceLayoutPutsTheCalendarFirst)
{
    const int saved = BvSession::loginType;
    const auto savedFlag = bvNodeEnv::get().editionFlag;
    BvSession::loginType = 1;
    for (bool edition2 : {false, true}) {
        bvNodeEnv::get().editionFlag = [edition2](int flag) { return edition2 && flag == 2; };
        Widget_Playback single;
        EXPECT_EQ(single.tree(), nullptr);
        if (!edition2) {
            // The period editor holds the day and the times.
            ASSERT_NE(single.periodEdit(), nullptr);
            EXPECT_EQ(single.periodEdit()->objectName(), "periodLineEdit");
            EXPECT_EQ(single.calendar(), single.periodEdit()->popup()->calendar());
            EXPECT_TRUE(single.optionsPanel()->isHidden());
            continue;
        }
        // Its own calendar first, the options panel below it giving the times.
        EXPECT_EQ(single.periodEdit(), nullptr);
        auto *column = single.calendar()->parentWidget();
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->layout()->indexOf(single.calendar()), 0);
        EXPECT_EQ(column->layout()->indexOf(single.optionsPanel()), 1);
        EXPECT_FALSE(single.optionsPanel()->isHidden());
    }
    bvNodeEnv::get().editionFlag = savedFlag;
    BvSession::loginType = saved;
}

TEST(PlaybackSpeedPopupTest, ButtonsReportTheirCodeAndMarksAreSilent)
{
    Widget_Playback_PlayControl popup;
    QSignalSpy spy(&popup, &Widget_Playback_PlayControl::updatePlaySpeed);
    EXPECT_EQ(popup.currentSpeed(), 5);
    for (uchar code = 1; code <= 9; ++code) {
        popup.button(code)->click();
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.takeFirst()[0].value<uchar>(), code);
        EXPECT_EQ(popup.currentSpeed(), code);
    }
    popup.button(9)->click();
    EXPECT_EQ(spy.count(), 1) << "the checked button reports again";
    spy.clear();
    for (uchar code : {uchar(0), uchar(10), uchar(3)}) {
        popup.SetCurPlaySpeed(code);
        EXPECT_EQ(popup.currentSpeed(), code == 3 ? 3 : 5);
    }
    EXPECT_EQ(spy.count(), 0);
    popup.show();
    EXPECT_FALSE(popup.close());
    EXPECT_FALSE(popup.isVisible());
}
