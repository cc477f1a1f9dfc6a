// The record manager's channel model and its check-box delegate over the process's local
// recording service and a fresh "Local" database: the header's summary, status texts, a start
// that leaves running rows alone, late reports of removed channels, and the indicator's press.
#include "LocalRecordServiceFixture.h"
#include "localrecordpage/LocalRecDelegate.h"
#include "localrecordpage/LocalRecOperatModel.h"
#include "database/BvLocalManualRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordStrategy.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr quint64 kStrategy = 7001;

// Each test fills channels through makeChannels and drives model, which works on the process-wide
// service that openService prepares in SetUp. The model's source lambda reads channels, which is
// declared before model and so outlives it on destruction.
class LocalRecOperatModelTest : public LocalRecordServiceTest
{
protected:
    // The strategy goes in when the service opens because makeChannels gives its ID to every
    // channel, and column 6 shows its name.
    void SetUp() override
    {
        BvLocalRecordStrategy s;
        s.ID = kStrategy;
        s.Name = QStringLiteral("Nights");
        s.LocalRecordStreamType = 0;
        openService({s});
    }
    // The stops come first, then runPending works off what they left pending, and the database
    // fixture is torn down last, so that this work still finds it standing.
    void TearDown() override
    {
        for (const LocalRecChannel &c : channels)
            service->recorder()->stopRecordForDelChannel(c.id);
        service->recorder()->runPending();
        DatabaseTest::TearDown();
    }

    // Channels of IDs base+1..base+n with the strategy, each with its stored check and switch.
    void makeChannels(quint64 base, int n, bool started = false, bool checked = false)
    {
        for (int i = 1; i <= n; ++i) {
            // For base 6100 and i = 1 this is channel 6101 of device 90 with number 0 and the name
            // "ch1"; IDs count from base+1 while the channel number counts from 0.
            LocalRecChannel c{base + quint64(i), 90, i - 1, QStringLiteral("ch%1").arg(i), 0, kStrategy, started, "front"};
            channels << c;
            service->setChannelPlan(c, checked);
        }
        service->recorder()->runPending();
        // The source returns the whole list as it is at each call, so a second makeChannels adds
        // to the first one's rows: bases 6300 and 6310 with one channel each give two rows.
        model.setChannelSource([this] { return channels; });
        model.Initdata();
    }
    void check(int row, bool on) { model.setData(model.index(row, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole); }
    QString cell(int row, int col) const { return model.index(row, col).data().toString(); }

    QList<LocalRecChannel> channels;
    LocalRecOperatModel model{BvLocalRecordService::instance()};
};

TEST_F(LocalRecOperatModelTest, HeaderShowsNoneSomeOrAllChecked)
{
    // The spy is set up before the first Initdata because loading an empty list must already
    // report a header state.
    QSignalSpy header(&model, &LocalRecOperatModel::checkStateToHeaderView);
    model.setChannelSource([] { return QList<LocalRecChannel>(); });
    model.Initdata();
    // Has to stop the test on failure: last() on an empty spy is not allowed.
    ASSERT_FALSE(header.isEmpty());
    EXPECT_EQ(header.last().at(0).toInt(), 0) << "no rows";

    makeChannels(6100, 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(cell(0, 1), "1");
    EXPECT_EQ(cell(2, 3), "ch3");
    EXPECT_EQ(cell(0, 2), "front");
    EXPECT_EQ(cell(0, 4), LoadStringFromID(1062));
    EXPECT_EQ(cell(0, 6), "Nights");
    EXPECT_EQ(model.index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);

    // The header value is 0 for none, 1 for some and 2 for all, the numbers of Qt::CheckState. The
    // counts go up and down again, so each state is also reached by unchecking.
    const struct { int checked, header; } cases[] = {{0, 0}, {2, 1}, {3, 2}, {1, 1}, {0, 0}};
    for (const auto &c : cases) {
        // Checks the first rows and unchecks the rest: with 2 of 3, rows 0 and 1 are on and row 2
        // is off, so the header reads 1.
        for (int r = 0; r < 3; ++r)
            check(r, r < c.checked);
        EXPECT_EQ(header.last().at(0).toInt(), c.header) << c.checked << " of 3 checked";
        EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), c.checked > 0 ? 2 : 0);
    }
    // The header's own box sets every row and is told nothing back.
    const int before = header.size();
    // The last case left every row unchecked, so the 2 read back from each row below comes from
    // this call alone.
    model.onCheckStateChange(2);
    EXPECT_EQ(header.size(), before);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(model.index(r, 0).data(Qt::CheckStateRole).toInt(), 2);
    EXPECT_FALSE(model.setData(model.index(0, 1), "x", Qt::EditRole));
}

TEST_F(LocalRecOperatModelTest, StatusCodesReadAsTheirTexts)
{
    makeChannels(6200, 1);
    // The codes 7, 1 and 99 share text 1096: a code without a text of its own still fills the cell
    // and does not keep the previous code's text.
    const struct { int code, text; } cases[] = {{0, 1110},  {2, 1091},  {3, 1111},  {4, 1093},  {5, 1094},
                                                {6, 1095},  {8, 1112},  {9, 1113},  {10, 1109}, {11, 1114},
                                                {12, 1167}, {7, 1096},  {1, 1096},  {99, 1096}};
    for (const auto &c : cases) {
        model.localRecordStatusChanegeRes(6201, c.code);
        EXPECT_EQ(cell(0, 5), LoadStringFromID(c.text)) << c.code;
        // Equality alone would also hold if the lookup gave an empty string on both sides.
        EXPECT_FALSE(cell(0, 5).isEmpty()) << c.code;
    }
    EXPECT_NE(LoadStringFromID(1096), LoadStringFromID(1110));
}

TEST_F(LocalRecOperatModelTest, StartLeavesRowsThatAreOnAsTheyAre)
{
    makeChannels(6300, 1, true, true);   // 6301: on and recording
    makeChannels(6310, 1, false, true);  // 6311: checked, off
    ASSERT_EQ(model.rowCount(), 2);
    model.localRecordStatusChanegeRes(6301, LocalRecStatus::Recording);
    ASSERT_EQ(model.getRecordChs(), 1);

    model.StartCheckedRecord(QStringLiteral("/rec"));
    // 6301 is checked too, so the start reaches it; putting it back to Waiting would hide a
    // recording that is running.
    EXPECT_EQ(model.status(6301), LocalRecStatus::Recording);
    EXPECT_EQ(model.status(6311), LocalRecStatus::Waiting);
    // A waiting channel counts as well: 6301 records and 6311 waits, which makes 2.
    EXPECT_EQ(model.getRecordChs(), 2);
    EXPECT_EQ(model.savePath(), "/rec");
    // The model showed Waiting before the recorder's pending work ran; afterwards the recorder's
    // own status and the service's plan must agree with it.
    service->recorder()->runPending();
    EXPECT_EQ(service->recorder()->status(6311), LocalRecStatus::Waiting);
    EXPECT_TRUE(planOf(service->plans(), 6311)->IsStart);

    // A second start changes nothing at all.
    model.StartCheckedRecord(QStringLiteral("/rec"));
    EXPECT_EQ(model.status(6301), LocalRecStatus::Recording);
    EXPECT_EQ(model.status(6311), LocalRecStatus::Waiting);
    EXPECT_EQ(model.getRecordChs(), 2);

    // The user's stop switches them off and is complete once the recorder has ended the files.
    QSignalSpy done(&model, &LocalRecOperatModel::StopRecordComplete);
    model.StopCheckedRecord(false);
    // The count falls at once, while the completion signal and the Stopped status come later and
    // are waited for.
    EXPECT_EQ(model.getRecordChs(), 0);
    service->recorder()->runPending();
    // Two channels stop, but the signal is expected once for the whole stop.
    EXPECT_TRUE(waitFor([&] { return done.size() == 1; }, 5000));
    EXPECT_TRUE(waitFor([&] { return model.status(6311) == LocalRecStatus::Stopped; }, 5000));
    EXPECT_FALSE(planOf(service->plans(), 6301)->IsStart);
}

TEST_F(LocalRecOperatModelTest, ReportsAddOnlyChannelsThatMayHaveARow)
{
    makeChannels(6400, 2);
    ASSERT_EQ(model.rowCount(), 2);
    // 6401 loses its strategy, 6402 its row only (as when the tree handed it over late).
    LocalRecChannel gone = channels[0];
    // quint64(-1) is the ID that stands for no strategy. Only this copy changes: the source still
    // hands out 6401 with its old strategy, so the row goes because of the plan stored next.
    gone.strategyId = quint64(-1);
    service->setChannelPlan(gone, false);
    model.Initdata();
    model.removeitem(6402);
    model.removeitem(6402);  // no row: nothing
    ASSERT_EQ(model.rowCount(), 0);

    // The rows carry over from case to case, so the one report that adds a row comes last.
    const struct { quint64 id; int rows; const char *why; } cases[] = {
        {6401, 0, "removed channel without strategy"},
        {6499, 0, "channel the source no longer gives"},
        {6402, 1, "channel with a strategy and no row yet"},
    };
    for (const auto &c : cases) {
        model.localRecordStatusChanegeRes(c.id, LocalRecStatus::Stopped);
        EXPECT_EQ(model.rowCount(), c.rows) << c.why;
    }
    EXPECT_EQ(model.channelAt(0), 6402u);
    EXPECT_EQ(model.status(6402), LocalRecStatus::Stopped);

    // A channel the user may not schedule has no row and gets none by a report.
    model.setChannelRight([](const LocalRecChannel &c) { return c.id != 6402; });
    // The rebuild applies the new right: the row that the report added for 6402 above is dropped.
    model.Initdata();
    EXPECT_EQ(model.rowCount(), 0);
    model.localRecordStatusChanegeRes(6402, LocalRecStatus::Recording);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(LocalRecOperatModelTest, DelegateTogglesOnALeftPressInsideTheIndicator)
{
    makeChannels(6500, 1);
    QTableView view;
    LocalRecDelegate delegate;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.resize(600, 200);
    view.show();
    // The cell rectangles used below come from the view's layout, so the window has to be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // The check state carries over too: the first press turns it on, the second off, and the other
    // four must leave it off.
    const struct { int column; Qt::MouseButton button; bool inside; QEvent::Type type; bool toggles; } cases[] = {
        {0, Qt::LeftButton, true, QEvent::MouseButtonPress, true},
        {0, Qt::LeftButton, true, QEvent::MouseButtonPress, true},  // and back
        {0, Qt::LeftButton, false, QEvent::MouseButtonPress, false},
        {0, Qt::RightButton, true, QEvent::MouseButtonPress, false},
        {0, Qt::LeftButton, true, QEvent::MouseButtonRelease, false},
        {1, Qt::LeftButton, true, QEvent::MouseButtonPress, false},
    };
    for (const auto &c : cases) {
        const QModelIndex idx = model.index(0, c.column);
        QStyleOptionViewItem opt;
        opt.initFrom(view.viewport());
        opt.rect = view.visualRect(idx);
        opt.widget = &view;
        // The box is worked out with the index of column 0 but inside the rectangle of the column
        // under test. For column 1 the press therefore lands where an indicator would be, and only
        // the column can be the reason for refusing it.
        const QRect box = delegate.checkRect(opt, model.index(0, 0));
        ASSERT_TRUE(opt.rect.contains(box.center()) || c.column != 0);
        // The outside point lies 2 pixels from the cell's right edge at mid height: still in the
        // cell, but off the indicator.
        const QPoint at = c.inside ? box.center() : QPoint(opt.rect.right() - 2, opt.rect.center().y());
        const int before = model.index(0, 0).data(Qt::CheckStateRole).toInt();
        QMouseEvent ev(c.type, at, c.button, c.button, Qt::NoModifier);
        EXPECT_EQ(delegate.editorEvent(&ev, &model, opt, idx), c.toggles);
        // Read from column 0 even when column 1 was pressed, so a press that toggled the row from
        // the wrong column would show.
        const int after = model.index(0, 0).data(Qt::CheckStateRole).toInt();
        EXPECT_EQ(after != before, c.toggles) << c.column << " " << c.inside << " " << int(c.button);
    }

    // Through the view as a person clicks.
    const int before = model.index(0, 0).data(Qt::CheckStateRole).toInt();
    QStyleOptionViewItem opt;
    opt.initFrom(view.viewport());
    opt.rect = view.visualRect(model.index(0, 0));
    opt.widget = &view;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, delegate.checkRect(opt, model.index(0, 0)).center());
    // A click is a press and a release; if both toggled, the state would be back at its old value.
    EXPECT_NE(model.index(0, 0).data(Qt::CheckStateRole).toInt(), before);
}

}  // namespace

namespace {

// A clip the operator finished marks its channel as having recordings outside any schedule:
// once in the manager's list, and stored for the next start.
TEST_F(LocalRecOperatModelTest, AFinishedClipMarksItsChannelOnce)
{
    // Counts entries instead of looking for one, so a channel noted twice would give 2.
    const auto marked = [this] {
        int n = 0;
        for (const BvLocalRecordPlan &p : service->strategies()->alarmManualPlans())
            n += p.ChannelID == 6901 ? 1 : 0;
        return n;
    };
    ASSERT_EQ(marked(), 0);
    BvLocalManualRecordFileInfoTable *index = BvLocalManualRecordFileInfoTable::instance();
    for (int i = 0; i < 2; ++i) {
        auto *row = new BvLocalRecordFileInfo;
        row->ChannelId = 6901;
        row->GroupDevId = 90;
        row->filePath = QStringLiteral("/tmp/clip%1.mp4").arg(i);
        row->StartTime = QDateTime(QDate(2026, 12, 19), QTime(8, i));
        index->AddLocalManualRecordToList(row);
        // For the first clip i is 0 and nothing is marked yet; for the second it is 1, the mark
        // the first clip left, which finishing the second must not double.
        EXPECT_EQ(marked(), i);  // not before it is finished
        index->getChannelToDb(6901, QDateTime(QDate(2026, 12, 19), QTime(8, i, 30)));
        EXPECT_EQ(marked(), 1);
    }
    // A new manager has only what init reads from the database, so this count does not rest on the
    // service's list in memory.
    localrecordscheduleModelMng reloaded;
    reloaded.init();
    int stored = 0;
    for (const BvLocalRecordPlan &p : reloaded.alarmManualPlans())
        stored += p.ChannelID == 6901 && p.IsChecked ? 1 : 0;
    EXPECT_EQ(stored, 1);
}

}  // namespace
