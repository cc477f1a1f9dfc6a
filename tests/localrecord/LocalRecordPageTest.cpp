// Page 10 headless: the weekly grid's drags, and the page over a fresh "Local" database: a save
// folder asked for when none is in use, a painted strategy given to a channel, its row started.
#include "LocalRecordServiceFixture.h"
#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"
#include "database/bvDatabaseSetup.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalDiskMng.h"
#include "localrecord/bvLocalRecDiskModel.h"
#include "localrecordpage/LocalRecOperatModel.h"
#include "localrecordpage/LocalRecShowModel.h"
#include "videowindow/bvScheduleFrame.h"
#include "localrecordpage/bvLocalRecordSchedule.h"
#include "localrecordpage/bvLocalSetRecPath.h"
#include "localrecordpage/bvlocaldiskdelegate.h"
#include "base/BvPageDescriptor.h"
#include "base/ResFun.h"
#include "base/XmlLanguage.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipmentHeadView.h"

#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTabBar>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QComboBox>
#include <QDir>
#include <QTimer>
#include <QListWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QStorageInfo>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QTableView>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

BvPageList bvPages_localrecordpage();

namespace {

using Cells = BvLocalRecordStrategy::Cells;

int countBits(const Cells &c, unsigned char bit)
{
    int n = 0;
    for (unsigned char v : c)
        n += (v & bit) ? 1 : 0;
    return n;
}

// A point inside a cell of the board, dx pixels from its left edge.
QPoint at(const bvScheduleBoard &g, int row, int col, int dx = -1)
{
    const double w = g.cellWidth(), h = g.rowHeight();
    return QPoint(int(col * w) + (dx < 0 ? int(w / 2) : dx), int(row * h + h / 2));
}
QPoint centre(const bvScheduleBoard &g, int row, int col) { return at(g, row, col); }

void drag(QWidget &g, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(&g, button, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, button, button, Qt::NoModifier);
    QApplication::sendEvent(&g, &move);
    QTest::mouseRelease(&g, button, Qt::NoModifier, to);
}

// A board of 10 x 20 pixel cells.
struct Board
{
    bvScheduleFrame frame;
    bvScheduleBoard &g;
    int changes = 0;
    Board() : g(*frame.board())
    {
        frame.resize(frame.labelWidth() + 1 + 48 * 10, 30 + 1 + 7 * 20);
        frame.show();
        QObject::connect(&frame, &bvScheduleFrame::ChangeScheduleReq, [this](quint8 *cells) {
            EXPECT_EQ(cells, g.getDataPointer());
            ++changes;
        });
    }
};

TEST(LocalScheduleGrid, DragsFlipTheCellsTheyTouchInOneLayer)
{
    Board b;
    bvScheduleBoard &g = b.g;
    ASSERT_DOUBLE_EQ(g.cellWidth(), 10.0);
    ASSERT_DOUBLE_EQ(g.rowHeight(), 20.0);
    // Monday 08:10 to Tuesday 09:50: rows 1 and 2, columns 16 to 19.
    drag(g, at(g, 1, 16, 3), at(g, 2, 19, 7));
    EXPECT_EQ(countBits(g.cells(), 1), 8);
    for (int idx : {1 * 48 + 16, 1 * 48 + 19, 2 * 48 + 16, 2 * 48 + 19})
        EXPECT_EQ(g.cells()[size_t(idx)], 1) << idx;
    EXPECT_EQ(g.cells()[size_t(1 * 48 + 20)], 0);
    EXPECT_EQ(b.changes, 1);

    // The alarm layer over a mixed area leaves the normal layer as it is.
    b.frame.SetRecordType(1);
    drag(g, centre(g, 2, 0), centre(g, 2, 47));
    EXPECT_EQ(countBits(g.cells(), 2), 48);
    EXPECT_EQ(countBits(g.cells(), 1), 8);
    EXPECT_EQ(g.cells()[size_t(2 * 48 + 17)], 3);

    // Past the edge: stops at the last column and row; dragged twice, the cells are restored.
    b.frame.SetRecordType(0);
    const Cells before = g.cells();
    drag(g, centre(g, 5, 40), QPoint(g.width() + 50, g.height() + 50));
    EXPECT_EQ(countBits(g.cells(), 1), 8 + 2 * 8);
    EXPECT_EQ(g.cells()[size_t(6 * 48 + 47)], 1);
    drag(g, centre(g, 5, 40), QPoint(g.width() + 50, g.height() + 50));
    EXPECT_EQ(g.cells(), before);

    // A right-button drag, and a press on the frame's scale outside the board, change nothing.
    const int seen = b.changes;
    drag(g, centre(g, 0, 0), centre(g, 6, 47), Qt::RightButton);
    drag(b.frame, QPoint(2, 2), QPoint(200, 100));
    EXPECT_EQ(g.cells(), before);
    EXPECT_EQ(b.changes, seen);

    // setData copies in and emits nothing; an empty week clears both layers.
    bool modified = false;
    g.setData(before.data(), &modified);
    EXPECT_EQ(g.cells(), before);
    EXPECT_FALSE(modified);
    EXPECT_EQ(b.changes, seen);
    drag(g, centre(g, 0, 0), centre(g, 0, 0));
    EXPECT_TRUE(modified);
    const Cells empty{};
    b.frame.setData(empty.data());
    EXPECT_EQ(countBits(g.cells(), 1) + countBits(g.cells(), 2), 0);
}

// Drags at the board's corners and over a cell boundary: every cell the rectangle touches flips,
// and one a pixel short of the next cell does not.
TEST(LocalScheduleGrid, DragsAtCornersAndBoundaries)
{
    struct Case
    {
        const char *name;
        QPoint from, to;  // in cell units (x 10, y 20) plus pixels
        QList<int> flipped;
    };
    const QList<Case> cases = {
        {"click on cell 0", {5, 10}, {5, 10}, {0}},
        {"click on cell 335", {475, 130}, {475, 130}, {335}},
        {"26 to the left edge of 27", {265, 10}, {270, 10}, {26, 27}},
        {"26 to its last pixel", {261, 10}, {269, 10}, {26}},
        {"27 back to 26", {275, 10}, {262, 10}, {26, 27}},
        {"from above-left of the board into cell 0", {-40, -40}, {3, 3}, {0}},
        {"from cell 335 beyond the bottom right", {479, 139}, {900, 900}, {335}},
    };
    for (const Case &c : cases) {
        Board b;
        drag(b.g, c.from, c.to);
        QList<int> got;
        for (int i = 0; i < 336; ++i)
            if (b.g.cells()[size_t(i)] & 1)
                got << i;
        EXPECT_EQ(got, c.flipped) << c.name;
        EXPECT_EQ(b.changes, 1) << c.name;
    }
}

class LocalRecordPageTest : public LocalRecordServiceTest
{
protected:
    void SetUp() override
    {
        openService({});
        // The page module's rights check needs a logged-in user; these pages have none.
        if (LocalRecOperatModel *model = LocalRecOperatModel::getLocalReModel())
            model->setChannelRight(nullptr);
    }
    void TearDown() override
    {
        // The process's model outlives the page: it must not keep a test's channel list.
        if (LocalRecOperatModel *model = LocalRecOperatModel::getLocalReModel())
            model->setChannelSource(nullptr);
        LocalRecordServiceTest::TearDown();
    }
};

TEST_F(LocalRecordPageTest, SaveFolderStrategyAndStart)
{
    const QString folder = m_dir.filePath("rec");
    QDir().mkpath(folder);
    int asked = 0;
    bvLocalRecordSchedule::pathPrompt() = [&](QWidget *) {
        ++asked;
        return folder;
    };
    const QList<LocalRecChannel> channels = {{31, 7, 0, "Gate", 0, quint64(-1), false, "front"},
                                             {32, 7, 1, "Yard", 0, quint64(-1), false, "front"}};
    bvLocalRecordSchedule page(service, [&] { return channels; });
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(service->disks()->getRecrodDir(), folder);
    EXPECT_EQ(bvLocalRecDiskModel::initSaveVideoPath().size(), 1);
    EXPECT_EQ(page.tabs()->count(), 2);
    EXPECT_EQ(bvLocalRecordSchedule::openPage(), &page);

    // The free-space column follows the disk check, not only the moment the path was added.
    auto *disks = page.manager()->findChild<QTableView *>("m_pTableDisk");
    ASSERT_NE(disks, nullptr);
    ASSERT_EQ(disks->model()->rowCount(), 1);
    const auto measure = service->disks()->freeMiB;
    service->disks()->freeMiB = [](const QString &) { return qint64(4096) * 1024; };
    service->disks()->scanDisk();
    EXPECT_TRUE(bvtest::waitUntil([&] { return disks->model()->index(0, bvLocalRecDiskModel::FreeColumn).data().toString() == "4096.000"; }, 5000));
    service->disks()->freeMiB = measure;

    // No channel has a schedule yet: the empty channel list says how to get one into it.
    ASSERT_NE(page.manager()->emptyHint(), nullptr);
    EXPECT_TRUE(page.manager()->emptyHint()->isVisible());
    EXPECT_EQ(page.manager()->emptyHint()->text(), LoadStringFromID(9702));

    // The empty strategy list gets its first strategy, stored at once.
    localrecordscheduleWidget *editor = page.editor();
    ASSERT_EQ(editor->strategyList()->count(), 1);
    ASSERT_EQ(BvLocalRecordStrategyTable::getAllStrategys().size(), 1);

    // Paint this half hour for the whole day and give it to the first channel.
    page.tabs()->setCurrentIndex(1);
    bvScheduleBoard *grid = editor->scheduleFrame()->board();
    const int today = QDate::currentDate().dayOfWeek() % 7;
    drag(*grid, centre(*grid, today, 0), centre(*grid, today, 47));
    ASSERT_NE(editor->channelItem(32), nullptr);
    ASSERT_NE(editor->channelItem(31), nullptr);
    editor->channelItem(31)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(editor->SaveConcreteStrategy());
    const QList<BvLocalRecordStrategy> stored = BvLocalRecordStrategyTable::getAllStrategys();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].wantsRecording(QDateTime::currentDateTime()));
    const QList<BvLocalRecordPlan> plans = BvLocalRecordScheduleTable::getAllLocalRecordSchedules();
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].ChannelID, 31u);
    EXPECT_EQ(plans[0].StrategyID, stored[0].ID);

    // The manager lists the channel; Start switches it on and waits for the next pass.
    auto *table = page.manager()->findChild<QTableView *>("m_pTableRecord");
    ASSERT_NE(table, nullptr);
    LocalRecOperatModel *model = page.manager()->recordModel();
    ASSERT_EQ(table->model(), model);
    ASSERT_EQ(model->rowCount(), 1);
    page.tabs()->setCurrentIndex(0);
    EXPECT_FALSE(page.manager()->emptyHint()->isVisible()) << "the hint stays over a listed channel";
    EXPECT_TRUE(page.manager()->isConfigLocalChn());
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(page.manager()->recordHeader()->state(), 2);
    QPushButton *start = page.manager()->startButton();
    QPushButton *stop = page.manager()->stopButton();
    start->click();
    EXPECT_EQ(model->index(0, 5).data().toString(), LocalRecOperatModel::statusText(LocalRecStatus::Waiting));
    service->recorder()->runPending();
    EXPECT_EQ(service->recorder()->status(31), LocalRecStatus::Waiting);
    EXPECT_TRUE(BvLocalRecordScheduleTable::getAllLocalRecordSchedules()[0].IsStart);

    // Stop: both buttons wait for the recorder to have ended the files.
    stop->click();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(BvLocalRecordScheduleTable::getAllLocalRecordSchedules()[0].IsStart);
    service->recorder()->runPending();
    EXPECT_TRUE(bvtest::waitUntil([&] { return start->isEnabled() && stop->isEnabled(); }, 5000));
    start->click();
    service->recorder()->runPending();

    // Deleting the strategy lets the channel go first; its late stop report brings no row back.
    editor->strategyList()->setCurrentRow(0);
    localrecordscheduleWidget::deleteConfirm() = [](QWidget *) { return true; };
    ASSERT_TRUE(editor->delStraTegy());
    service->recorder()->runPending();
    EXPECT_EQ(service->recorder()->status(31), LocalRecStatus::Stopped);
    for (const BvLocalRecordPlan &p : BvLocalRecordScheduleTable::getAllLocalRecordSchedules())
        EXPECT_EQ(p.StrategyID, quint64(-1));
    QTest::qWait(50);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(page.manager()->isConfigLocalChn());
    bvLocalRecordSchedule::pathPrompt() = nullptr;
}

// The suffix numbers of the strategy list's names.
QList<int> strategyNumbers(const localrecordscheduleWidget &editor)
{
    QList<int> out;
    for (int i = 0; i < editor.strategyList()->count(); ++i)
        out << editor.strategyList()->item(i)->text().split('-').value(1).toInt();
    return out;
}

QModelIndex treeIndexOf(const QAbstractItemModel *m, quint64 channelId)
{
    for (int d = 0; d < m->rowCount(); ++d) {
        const QModelIndex dev = m->index(d, 0);
        for (int i = 0; i < m->rowCount(dev); ++i)
            if (m->index(i, 0, dev).data(Qt::UserRole).toULongLong() == channelId)
                return m->index(i, 0, dev);
    }
    return {};
}

// New strategies are numbered one above the highest number shown, also after a delete, and the
// list holds ten at most.
TEST_F(LocalRecordPageTest, NewStrategiesAreNumberedAndLimitedToTen)
{
    localrecordscheduleWidget editor(service, [] { return QList<LocalRecChannel>(); });
    localrecordscheduleWidget::deleteConfirm() = [](QWidget *) { return true; };
    ASSERT_EQ(strategyNumbers(editor), QList<int>{1});
    EXPECT_EQ(editor.shownStrategyId(), service->strategies()->all().at(0).ID);
    struct Step
    {
        const char *what;
        int deleteRow;  // -1: New
        bool ok;
        QList<int> numbers;
    };
    const QList<Step> steps = {
        {"second", -1, true, {1, 2}},
        {"third", -1, true, {1, 2, 3}},
        {"delete the second", 1, true, {1, 3}},
        {"above the highest", -1, true, {1, 3, 4}},
        {"up to ten", -1, true, {1, 3, 4, 5}},
        {"up to ten", -1, true, {1, 3, 4, 5, 6}},
        {"up to ten", -1, true, {1, 3, 4, 5, 6, 7}},
        {"up to ten", -1, true, {1, 3, 4, 5, 6, 7, 8}},
        {"up to ten", -1, true, {1, 3, 4, 5, 6, 7, 8, 9}},
        {"up to ten", -1, true, {1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"the tenth", -1, true, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"the eleventh refused", -1, false, {1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Step &st : steps) {
        if (st.deleteRow >= 0) {
            editor.strategyList()->setCurrentRow(st.deleteRow);
            EXPECT_EQ(editor.delStraTegy(), st.ok) << st.what;
        } else {
            EXPECT_EQ(editor.addStrategy(), st.ok) << st.what;
        }
        EXPECT_EQ(strategyNumbers(editor), st.numbers) << st.what;
        EXPECT_EQ(service->strategies()->count(), st.numbers.size()) << st.what;
    }
    EXPECT_EQ(BvLocalRecordStrategyTable::getAllStrategys().size(), 10);
    // A new strategy is shown at once: an empty week, the sub stream, 30 minutes.
    EXPECT_EQ(editor.shownStrategyId(), service->strategies()->all().last().ID);
    EXPECT_EQ(editor.scheduleFrame()->board()->cells(), Cells{});

    // Declined, nothing goes.
    localrecordscheduleWidget::deleteConfirm() = [](QWidget *) { return false; };
    EXPECT_FALSE(editor.delStraTegy());
    EXPECT_EQ(service->strategies()->count(), 10);
}

// The shown strategy keeps its unsaved grid when clicked again; Clear changes only the grid
// until Save stores the empty week.
TEST_F(LocalRecordPageTest, EditsStayInTheControlsUntilSaved)
{
    localrecordscheduleWidget editor(service, [] { return QList<LocalRecChannel>(); });
    editor.resize(1000, 628);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    ASSERT_TRUE(editor.addStrategy());
    bvScheduleBoard *board = editor.scheduleFrame()->board();
    drag(*board, centre(*board, 3, 10), centre(*board, 3, 12));
    editor.itemClickRes(editor.strategyList()->item(1));
    EXPECT_EQ(countBits(board->cells(), 1), 3);
    ASSERT_TRUE(editor.SaveConcreteStrategy());
    BvLocalRecordStrategy stored;
    ASSERT_TRUE(service->strategies()->SearchLocalRecordStrategyById(editor.shownStrategyId(), stored));
    EXPECT_EQ(countBits(stored.cells, 1), 3);

    editor.ClearSchedule();
    EXPECT_EQ(countBits(board->cells(), 1), 0);
    ASSERT_TRUE(service->strategies()->SearchLocalRecordStrategyById(editor.shownStrategyId(), stored));
    EXPECT_EQ(countBits(stored.cells, 1), 3);
    // Loading another strategy drops the unsaved clear; coming back shows the stored week.
    editor.itemClickRes(editor.strategyList()->item(0));
    editor.itemClickRes(editor.strategyList()->item(1));
    EXPECT_EQ(countBits(board->cells(), 1), 3);
    editor.ClearSchedule();
    ASSERT_TRUE(editor.SaveConcreteStrategy());
    for (const BvLocalRecordStrategy &s : BvLocalRecordStrategyTable::getAllStrategys())
        EXPECT_EQ(s.cells, Cells{});
}

// A strategy deleted while channels use it: they let go first (their recording stops, their rows
// name no strategy, the table drops them) and the strategy that becomes current is shown; a
// double click on a channel of another strategy shows that one.
TEST_F(LocalRecordPageTest, DeletingAStrategyReleasesItsChannelsFirst)
{
    const QList<LocalRecChannel> channels = {{41, 8, 0, "Dock", 0, quint64(-1), false, "rear"},
                                             {42, 8, 1, "Ramp", 0, quint64(-1), false, "rear"}};
    localrecordscheduleWidget editor(service, [&] { return channels; });
    localrecordscheduleWidget::deleteConfirm() = [](QWidget *) { return true; };
    LocalRecShowModel *shown = LocalRecShowModel::getRecShowModel();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(editor.addStrategy());
    const quint64 first = service->strategies()->all().at(0).ID, second = service->strategies()->all().at(1).ID;
    // 42 on the second strategy, then 41 on the first.
    editor.channelItem(42)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(editor.SaveConcreteStrategy());
    editor.itemClickRes(editor.strategyList()->item(0));
    ASSERT_EQ(editor.shownStrategyId(), first);
    EXPECT_EQ(editor.channelItem(42)->checkState(0), Qt::Unchecked);
    editor.channelItem(41)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(editor.SaveConcreteStrategy());
    service->recorder()->startChannels({41});
    service->recorder()->runPending();
    ASSERT_EQ(service->recorder()->status(41), LocalRecStatus::Waiting);
    const auto channelsShown = [&] {
        QStringList names;
        for (int r = 0; r < shown->rowCount(); ++r)
            names << shown->index(r, LocalRecShowModel::ColChannel).data().toString();
        return names;
    };
    EXPECT_EQ(channelsShown(), (QStringList{"Dock", "Ramp"}));

    // Double-clicking the channel of the other strategy shows that one; of the shown one, nothing.
    editor.clickTreeItemRes(treeIndexOf(editor.channelTree()->model(), 42));
    EXPECT_EQ(editor.shownStrategyId(), second);
    EXPECT_EQ(editor.strategyList()->currentRow(), 1);
    editor.clickTreeItemRes(treeIndexOf(editor.channelTree()->model(), 42));
    EXPECT_EQ(editor.shownStrategyId(), second);

    editor.strategyList()->setCurrentRow(0);
    ASSERT_TRUE(editor.delStraTegy());
    service->recorder()->runPending();
    EXPECT_EQ(service->recorder()->status(41), LocalRecStatus::Stopped);
    const QList<BvLocalRecordPlan> plans = BvLocalRecordScheduleTable::getAllLocalRecordSchedules();
    ASSERT_NE(planOf(plans, 41), nullptr);
    EXPECT_EQ(planOf(plans, 41)->StrategyID, quint64(-1));
    EXPECT_FALSE(planOf(plans, 41)->IsStart);
    EXPECT_EQ(planOf(plans, 42)->StrategyID, second);
    EXPECT_EQ(channelsShown(), QStringList{"Ramp"});
    BvLocalRecordStrategy gone;
    EXPECT_FALSE(service->strategies()->SearchLocalRecordStrategyById(first, gone));
    ASSERT_EQ(editor.strategyList()->count(), 1);
    EXPECT_EQ(editor.shownStrategyId(), second);
    EXPECT_EQ(editor.channelItem(42)->checkState(0), Qt::Checked);
    EXPECT_EQ(editor.channelItem(41)->checkState(0), Qt::Unchecked);
    shown->removeitem(42);
}

// Save hands the channels it gives the strategy to the recorder: a channel new to it is announced
// once with status 10 (the record manager's row comes from that report) and every one reaches the
// editor's table, also when a later Save only moves it to another strategy.
TEST_F(LocalRecordPageTest, SaveHandsItsChannelsToTheRecorder)
{
    const QList<LocalRecChannel> channels = {{51, 8, 0, "Quay", 0, quint64(-1), false, "rear"},
                                             {52, 8, 1, "Pier", 0, quint64(-1), false, "rear"}};
    localrecordscheduleWidget editor(service, [&] { return channels; });
    ASSERT_TRUE(editor.addStrategy());
    QSignalSpy statuses(service->recorder(), &BvLocalRecordOperator::localRecordStatusChanegeReq);
    QList<quint64> handed;
    QObject context;
    QObject::connect(service->recorder(), &BvLocalRecordOperator::InsertChannelInfo, &context,
                     [&](const LocalRecChannel &c) { handed << c.id; });
    const auto reported = [&](quint64 id) {
        int n = 0;
        for (const QList<QVariant> &a : statuses)
            n += a.at(0).toULongLong() == id && a.at(1).toInt() == LocalRecStatus::Added;
        return n;
    };

    editor.channelItem(51)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(editor.SaveConcreteStrategy());
    service->recorder()->runPending();
    EXPECT_EQ(handed, QList<quint64>{51});
    EXPECT_EQ(reported(51), 1);
    EXPECT_EQ(reported(52), 0);
    EXPECT_EQ(service->recorder()->status(51), LocalRecStatus::Added);

    // Moved to another strategy: the recorder knows it, so no second announcement.
    const quint64 first = editor.shownStrategyId();
    ASSERT_TRUE(editor.addStrategy());
    ASSERT_NE(editor.shownStrategyId(), first);
    const quint64 second = editor.shownStrategyId();
    editor.channelItem(51)->setCheckState(0, Qt::Checked);
    editor.channelItem(52)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(editor.SaveConcreteStrategy());
    service->recorder()->runPending();
    EXPECT_EQ(handed, (QList<quint64>{51, 51, 52}));
    EXPECT_EQ(reported(51), 1);
    EXPECT_EQ(reported(52), 1);
    EXPECT_EQ(planOf(service->plans(), 51)->StrategyID, second);
    LocalRecShowModel *shown = LocalRecShowModel::getRecShowModel();
    ASSERT_NE(shown, nullptr);
    QStringList names;
    for (int r = 0; r < shown->rowCount(); ++r)
        names << shown->index(r, LocalRecShowModel::ColChannel).data().toString();
    EXPECT_TRUE(names.contains("Quay") && names.contains("Pier")) << names.join(',').toStdString();
    service->recorder()->stopRecordForDelChannel(51);
    service->recorder()->stopRecordForDelChannel(52);
    service->recorder()->runPending();
    shown->removeitem(51);
    shown->removeitem(52);
}

// The filter field's search button is the only way to run the filter: it must show its picture
// (the theme's, not a desktop icon theme's, which this client never sets) and filter the channels.
TEST_F(LocalRecordPageTest, TheFilterButtonShowsItsPictureAndFiltersTheChannels)
{
    const QList<LocalRecChannel> channels = {{41, 8, 0, "Dock", 0, quint64(-1), false, "rear"},
                                             {42, 8, 1, "Ramp", 0, quint64(-1), false, "rear"}};
    localrecordscheduleWidget editor(service, [&] { return channels; });
    ASSERT_TRUE(editor.addStrategy());
    auto *search = editor.findChild<QAction *>(QStringLiteral("filterAction"));
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->icon().pixmap(QSize(16, 16)).isNull());
    auto *field = qobject_cast<QLineEdit *>(search->parent());
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("ramp"));
    search->trigger();
    EXPECT_TRUE(editor.channelItem(41)->isHidden());
    EXPECT_FALSE(editor.channelItem(42)->isHidden());
}

// The show model's rows: by ascending ID, one per channel, the strategy's stream and name, empty
// cells without a strategy; removing an unknown channel resets nothing.
TEST_F(LocalRecordPageTest, ShowModelRows)
{
    LocalRecShowModel *m = LocalRecShowModel::getRecShowModel();
    ASSERT_NE(m, nullptr);
    BvLocalRecordStrategy main, sub;
    ASSERT_TRUE(service->strategies()->addRecordStratrgy("Main-1", &main));
    main.LocalRecordStreamType = 0;
    ASSERT_TRUE(service->strategies()->SaveLocalRecordConfig(main));
    ASSERT_TRUE(service->strategies()->addRecordStratrgy("Sub-2", &sub));
    EXPECT_EQ(m->columnCount(), 5);
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), LoadStringFromID(1085));

    struct Row
    {
        LocalRecChannel ch;
        QStringList cells;  // number, device, channel, stream, strategy
    };
    const QList<Row> rows = {
        {{503, 9, 2, "C", 0, quint64(-1), false, "dev"}, {"1", "dev", "C", "", ""}},
        {{505, 9, 4, "E", 0, 987654, false, ""}, {"2", "9", "E", "", ""}},
        {{502, 9, 1, "B", 0, sub.ID, false, "dev"}, {"", "dev", "B", LoadStringFromID(1063), "Sub-2"}},
        {{501, 9, 0, "A", 0, main.ID, false, "dev"}, {"", "dev", "A", LoadStringFromID(1062), "Main-1"}},
    };
    for (const Row &r : rows)
        m->InsertRecChnInfo(r.ch);
    m->InsertRecChnInfo(rows[0].ch);  // again: still one row
    ASSERT_EQ(m->rowCount(), 4);
    const QList<quint64> order = {501, 502, 503, 505};
    for (const Row &r : rows) {
        const int row = order.indexOf(r.ch.id);
        for (int c = 0; c < 5; ++c) {
            const QString want = c == 0 ? QString::number(row + 1) : r.cells[c];
            EXPECT_EQ(m->index(row, c).data().toString(), want) << r.ch.id << " column " << c;
        }
        EXPECT_EQ(m->index(row, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        EXPECT_EQ(m->flags(m->index(row, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    int resets = 0;
    const QMetaObject::Connection c = QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++resets; });
    m->removeitem(999);
    EXPECT_EQ(resets, 0);
    for (quint64 id : order)
        m->removeitem(id);
    EXPECT_EQ(resets, 4);
    EXPECT_EQ(m->rowCount(), 0);
    QObject::disconnect(c);
}

// The save-path dialog: the default folder unchecked while none is stored, a chosen folder
// refused on another volume and taken on the same one, and Save storing the path in use and the
// policy, ending with the accept result.
TEST_F(LocalRecordPageTest, SavePathDialogSetsThePathInUse)
{
    bvLocalSetRecPath dialog(service);
    dialog.resize(1015, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    bvLocalRecDiskModel *model = dialog.model();
    ASSERT_EQ(dialog.table()->model(), model);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowPath(0), bvLocalRecDiskModel::defaultFolder());
    EXPECT_EQ(model->index(0, bvLocalRecDiskModel::CheckColumn).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    const QString same = m_dir.filePath("rec"), other = m_dir.filePath("elsewhere");
    QDir().mkpath(same);
    QDir().mkpath(other);
    auto &volume = BvLocalRecordFileInfoTable::volumeOf();
    const auto realVolume = volume;
    volume = [&](const QString &path) { return path == other ? QString("/mnt/other") : QString("/"); };
    QString start;
    QString answer = other;
    bvLocalSetRecPath::folderPrompt() = [&](QWidget *, const QString &from) {
        start = from;
        return answer;
    };
    dialog.ModifyVideoPath(0);
    EXPECT_EQ(start, bvLocalRecDiskModel::defaultFolder());
    EXPECT_EQ(model->rowPath(0), bvLocalRecDiskModel::defaultFolder());
    answer = same;
    dialog.ModifyVideoPath(0);
    EXPECT_EQ(model->rowPath(0), same);
    dialog.ModifyVideoPath(5);  // no such row: nothing asked
    volume = realVolume;
    bvLocalSetRecPath::folderPrompt() = nullptr;

    ASSERT_TRUE(model->setData(model->index(0, bvLocalRecDiskModel::CheckColumn), Qt::Checked, Qt::CheckStateRole));
    model->setData(model->index(0, bvLocalRecDiskModel::ReserveColumn), "3.000");
    dialog.policyBox()->setCurrentIndex(dialog.policyBox()->findData(7));
    QList<int> done;
    QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject *) { done << r; });
    dialog.findChild<QPushButton *>("tablebtn")->click();
    EXPECT_EQ(done, QList<int>{bvLocalSetRecPath::Accepted});
    EXPECT_EQ(service->disks()->getRecrodDir(), same);
    ASSERT_EQ(bvLocalRecDiskModel::initSaveVideoPath().size(), 1);
    EXPECT_EQ(bvLocalRecDiskModel::initSaveVideoPath()[0].status, 2);
    EXPECT_EQ(BvAppSettings::instance()->localRecordOverwriteIndex.value(), 7);
    BvAppSettings::instance()->localRecordOverwriteIndex.setValue(0);
}

// The save-path dialog at its least width shows every column title whole, as does the record
// manager's table, which is fitted the same way.
TEST_F(LocalRecordPageTest, SavePathTitlesAreShownWhole)
{
    bvLocalSetRecPath dialog(service);
    dialog.resize(dialog.minimumSize());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QHeaderView *header = dialog.table()->horizontalHeader();
    const QFontMetrics fm(header->font());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    ASSERT_EQ(header->count(), int(bvLocalRecDiskModel::ColumnCount));
    for (int c = bvLocalRecDiskModel::NumberColumn; c < header->count(); ++c) {
        const QString title = dialog.model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(c), fm.horizontalAdvance(title) + 2 * margin) << title.toStdString();
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
    }
}

// The save-path table's cells: the edit button and a double click on the path ask for the row's
// folder, a press on the check indicator turns the check over; other cells do neither.
TEST_F(LocalRecordPageTest, TheEditButtonAndADoubleClickOnThePathChooseTheFolder)
{
    bvLocalSetRecPath dialog(service);
    dialog.resize(1015, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTableView *table = dialog.table();
    bvLocalRecDiskModel *model = dialog.model();
    ASSERT_EQ(model->rowCount(), 1);
    QStringList asked;
    bvLocalSetRecPath::folderPrompt() = [&](QWidget *, const QString &from) {
        asked << from;
        return QString();
    };
    const auto checked = [&] { return model->index(0, bvLocalRecDiskModel::CheckColumn).data(Qt::CheckStateRole).toInt(); };
    const auto indicator = [&](const QRect &cell) {
        QStyleOptionViewItem opt;
        opt.initFrom(table->viewport());
        opt.rect = cell;
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        return table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, table->viewport()).center();
    };
    enum Gesture { Click, DoubleClick, PressIndicator };
    const struct { int column; Gesture gesture; int prompts; bool toggles; } cases[] = {
        {bvLocalRecDiskModel::EditColumn, Click, 1, false},
        {bvLocalRecDiskModel::PathColumn, DoubleClick, 1, false},
        {bvLocalRecDiskModel::PathColumn, Click, 0, false},
        {bvLocalRecDiskModel::TotalColumn, DoubleClick, 0, false},
        {bvLocalRecDiskModel::CheckColumn, PressIndicator, 0, true},
    };
    for (const auto &c : cases) {
        asked.clear();
        const int before = checked();
        const QRect cell = table->visualRect(model->index(0, c.column));
        QWidget *vp = table->viewport();
        if (c.gesture == Click)
            QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cell.center());
        else if (c.gesture == DoubleClick) {
            // As a person does it: a click, then the second press that makes it double.
            QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cell.center());
            QTest::mouseDClick(vp, Qt::LeftButton, Qt::NoModifier, cell.center());
        }
        else
            QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, indicator(cell));
        EXPECT_EQ(asked.size(), c.prompts) << c.column;
        if (c.prompts > 0) {
            EXPECT_EQ(asked.value(0), model->rowPath(0)) << c.column;
        }
        EXPECT_EQ(checked() != before, c.toggles) << c.column;
        QTest::qWait(QApplication::doubleClickInterval() + 50);  // no gesture joins the next
    }
    bvLocalSetRecPath::folderPrompt() = nullptr;
}

struct NoHost : BvPageHost
{
    QWidget *openPage(int) override { return nullptr; }
    BvEquipmentModel *deviceRegistry() const override { return nullptr; }
    QWidget *pageStackOf(QWidget *parent) const override { return parent; }
};

// Opening page 10 with no save path in use shows the save-path dialog first; closing it opens
// no page, saving it does.
TEST_F(LocalRecordPageTest, AFullPathKeepsItsReserveWhenTheDialogIsSavedAgain)
{
    // A reserve above the volume's free space, as once the disk has filled up.
    const QString dir = m_dir.filePath("full");
    QDir().mkpath(dir);
    const qint64 reserve = ((QStorageInfo(dir).bytesAvailable() >> 30) + 4) << 10;  // whole GiB: shown exactly
    const QVector<LocalSavePath> full{{dir, 2, reserve, 0}};
    service->applySavePaths(full, -1);
    bvLocalSetRecPath dialog(service);
    bvLocalRecDiskModel *model = dialog.model();
    ASSERT_EQ(model->rowCount(), 1);
    dialog.policyBox()->setCurrentIndex(dialog.policyBox()->findData(0));
    dialog.findChild<QPushButton *>("tablebtn")->click();
    EXPECT_EQ(service->disks()->policy(), 0);
    ASSERT_EQ(service->disks()->savePaths().size(), 1);
    EXPECT_EQ(service->disks()->savePaths()[0].reservedMiB, reserve);
    // A new reserve is still held to the free space: the edit is refused, the save keeps the old.
    EXPECT_FALSE(model->setData(model->index(0, bvLocalRecDiskModel::ReserveColumn),
                                QString::number(double(reserve + 4096) / 1024, 'f', 3)));
    EXPECT_EQ(model->rowReserve(0), reserve);
    dialog.policyBox()->setCurrentIndex(dialog.policyBox()->findData(-1));
    dialog.findChild<QPushButton *>("tablebtn")->click();
    EXPECT_EQ(service->disks()->policy(), -1);
    ASSERT_EQ(service->disks()->savePaths().size(), 1);
    EXPECT_EQ(service->disks()->savePaths()[0].reservedMiB, reserve);
    BvAppSettings::instance()->localRecordOverwriteIndex.setValue(0);
}

TEST_F(LocalRecordPageTest, PageOpensOnlyAfterTheSavePathDialogIsSaved)
{
    const BvPageList pages = bvPages_localrecordpage();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].id, 10);
    NoHost host;
    QWidget parent;
    const QString folder = m_dir.filePath("rec");
    QDir().mkpath(folder);
    bvLocalRecordSchedule::pathPrompt() = nullptr;
    for (const bool save : {false, true}) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = QApplication::activeModalWidget()
                               ? QApplication::activeModalWidget()->findChild<bvLocalSetRecPath *>()
                               : nullptr;
            seen = dialog != nullptr;
            if (!dialog)
                return;
            if (!save) {
                emit dialog->doneRequest(-1, nullptr);  // the frame's close button
                return;
            }
            bvLocalRecDiskModel *model = dialog->model();
            model->addPath(folder);  // in place of the default row, checked
            model->setData(model->index(0, bvLocalRecDiskModel::ReserveColumn), "3.000");
            dialog->findChild<QPushButton *>("tablebtn")->click();
        });
        std::unique_ptr<QWidget> page(pages[0].factory(&parent, host));
        EXPECT_TRUE(seen);
        EXPECT_EQ(page != nullptr, save);
    }
    EXPECT_EQ(service->disks()->getRecrodDir(), folder);
    // With a path in use the page opens at once.
    std::unique_ptr<QWidget> again(pages[0].factory(&parent, host));
    EXPECT_NE(again, nullptr);
}

TEST_F(LocalRecordPageTest, RecordButtonsStayReachableOnALowWindow)
{
    // The page's room at 1366 x 768 with the alarm list open, and lower still: the tallest tab
    // must not push Start and Stop out of the window.
    const struct
    {
        const char *name;
        QSize size;
    } cases[] = {
        {"1366 x 768 under the alarm list", QSize(1364, 478)},
        {"lower still", QSize(1364, 180)},
    };
    bvLocalRecordSchedule::pathPrompt() = nullptr;
    for (const auto &c : cases) {
        QWidget window;
        window.setFixedSize(c.size);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *page = new bvLocalRecordSchedule(service, [] { return QList<LocalRecChannel>(); }, &window);
        column->addWidget(page);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << c.name;
        EXPECT_LE(page->height(), c.size.height()) << c.name;
        for (QPushButton *button : {page->manager()->startButton(), page->manager()->stopButton()}) {
            auto *area = qobject_cast<QScrollArea *>(page->tabs()->currentWidget());
            ASSERT_NE(area, nullptr) << c.name;
            area->ensureWidgetVisible(button, 0, 0);
            QCoreApplication::processEvents();
            EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect())
                << c.name << ": " << button->objectName().toStdString();
        }
    }
}

}  // namespace

namespace {

QString pageToast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// The mark of a save's toast on each road to a save of the save paths: the page's first opening
// (the folder asked for), the manager's Save, the save-path dialog's Save; a save shows the
// success tick, a refusal keeps the neutral mark.
TEST_F(LocalRecordPageTest, ASavedPathToastsWithTheSuccessTick)
{
    const QImage tick = QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/success"), true)).toImage();
    const QImage neutral = QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/info"), true)).toImage();
    ASSERT_FALSE(tick.isNull());
    ASSERT_NE(tick, neutral);
    const QString folder = m_dir.filePath("rec");
    QDir().mkpath(folder);
    bvLocalRecordSchedule::pathPrompt() = [&](QWidget *) { return folder; };
    const auto shownMark = [] {
        Widget_Popup *p = Msg().toastPopup();
        return p && p->statusLabel() ? p->statusLabel()->pixmap(Qt::ReturnByValue).toImage() : QImage();
    };
    const auto clear = [] {
        if (Widget_Popup *p = Msg().toastPopup())
            if (p->textLabel())
                p->textLabel()->clear();
    };
    std::unique_ptr<bvLocalRecordSchedule> page;
    std::unique_ptr<bvLocalSetRecPath> dialog;
    const struct
    {
        const char *what;
        std::function<void()> road;
        int text;
    } roads[] = {
        {"the page's first opening",
         [&] {
             page = std::make_unique<bvLocalRecordSchedule>(service, [] {
                 return QList<LocalRecChannel>{{31, 7, 0, "Gate", 0, quint64(-1), false, "front"}};
             });
             page->resize(1000, 700);
             page->show();
         },
         bvLocalRecDiskModel::kSavedText},
        {"the manager's Save",
         [&] {
             QPushButton *save = nullptr;
             for (QPushButton *b : page->manager()->findChildren<QPushButton *>("tablebtn"))
                 if (b->text() == LoadStringFromID(224))
                     save = b;
             ASSERT_NE(save, nullptr);
             save->click();
         },
         bvLocalRecDiskModel::kSavedText},
        {"the save-path dialog's Save",
         [&] {
             dialog = std::make_unique<bvLocalSetRecPath>(service);
             auto *save = dialog->findChild<QPushButton *>("tablebtn");
             ASSERT_NE(save, nullptr);
             save->click();
         },
         bvLocalRecDiskModel::kSavedText},
        {"the strategy editor's Save",
         [&] {
             localrecordscheduleWidget *editor = page->editor();
             page->tabs()->setCurrentIndex(1);
             bvScheduleBoard *grid = editor->scheduleFrame()->board();
             const int today = QDate::currentDate().dayOfWeek() % 7;
             drag(*grid, centre(*grid, today, 0), centre(*grid, today, 47));
             ASSERT_NE(editor->channelItem(31), nullptr);
             editor->channelItem(31)->setCheckState(0, Qt::Checked);
             ASSERT_TRUE(editor->SaveConcreteStrategy());
         },
         1073},
        {"a refusal", [] { bvLocalSetRecPath::toastSaveResult(bvLocalRecDiskModel::kPathInUseText); },
         bvLocalRecDiskModel::kPathInUseText},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.what);
        clear();
        ASSERT_NO_FATAL_FAILURE(r.road());
        EXPECT_EQ(pageToast(), LoadStringFromID(r.text));
        EXPECT_EQ(shownMark(), r.text == bvLocalRecDiskModel::kSavedText || r.text == 1073 ? tick : neutral);
    }
    bvLocalRecordSchedule::pathPrompt() = nullptr;
}

// The page's frame as the user sees it: its tab bar, spacing and background; and the hot key's
// switch, which with no configured channel says so and changes nothing.
TEST_F(LocalRecordPageTest, ThePageFrameAndTheSwitchWithoutChannels)
{
    bvLocalRecordSchedule::pathPrompt() = [](QWidget *) { return QString(); };
    bvLocalRecordSchedule page(service, [] { return QList<LocalRecChannel>(); });
    QTabBar *bar = page.tabs()->tabBar();
    EXPECT_EQ(bar->objectName(), "tabbar");
    EXPECT_EQ(bar->styleSheet(), "QTabBar::tab{width:200}");
    EXPECT_EQ(page.tabs()->tabText(0), LoadStringFromID(1149));
    EXPECT_EQ(page.tabs()->tabText(1), LoadStringFromID(1150));
    ASSERT_NE(page.layout(), nullptr);
    EXPECT_EQ(page.layout()->spacing(), 2);
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(2, 2, 2, 2));
    EXPECT_TRUE(page.autoFillBackground());
    EXPECT_EQ(page.palette().color(QPalette::Window), QColor(245, 247, 248));
    // The manager's buttons have the style sheet's table-button look.
    EXPECT_EQ(page.manager()->startButton()->objectName(), "tablebtn");
    EXPECT_EQ(page.manager()->stopButton()->objectName(), "tablebtn");

    if (Widget_Popup *p = Msg().toastPopup())
        if (p->textLabel())
            p->textLabel()->clear();
    page.OpenOrCloseRecordSchedule();
    EXPECT_EQ(pageToast(), LoadStringFromID(1486));
}

}  // namespace
