// Page 10 headless: the weekly grid's drags, and the page over a fresh "Local" database: a save
// folder asked for when none is in use, a painted strategy given to a channel, its row started.
#include "common/SettingsFileSupport.h"
#include "common/TestSupport.h"
#include "database/DatabaseFixture.h"
#include "database/bvDatabaseSetup.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordService.h"
#include "localrecord/bvLocalDiskMng.h"
#include "localrecord/bvLocalRecDiskModel.h"
#include "localrecordpage/BvScheduleGrid.h"
#include "localrecordpage/LocalRecOperatModel.h"
#include "localrecordpage/bvLocalRecordSchedule.h"
#include "localrecordpage/bvLocalSetRecPath.h"
#include "localrecordpage/bvlocaldiskdelegate.h"
#include "base/BvPageDescriptor.h"
#include "settings/BvAppSettings.h"
#include "tree/BvEquipmentHeadView.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QComboBox>
#include <QDir>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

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

QPoint centre(const BvScheduleGrid &g, int row, int col) { return g.cellRect(row, col).center(); }

void drag(BvScheduleGrid &g, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(&g, button, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, to, button, button, Qt::NoModifier);
    QApplication::sendEvent(&g, &move);
    QTest::mouseRelease(&g, button, Qt::NoModifier, to);
}

TEST(LocalScheduleGrid, DragsFlipTheCellsTheyTouchInOneLayer)
{
    BvScheduleGrid g;
    g.resize(40 + 48 * 10, 18 + 7 * 20);
    const auto at = [&](int row, int col, int dx = 0) { return g.cellRect(row, col).topLeft() + QPoint(dx, 5); };
    // Monday 08:10 to Tuesday 09:50: rows 1 and 2, columns 16 to 19.
    drag(g, at(1, 16, 3), at(2, 19, 7));
    EXPECT_EQ(countBits(g.cells(), 1), 8);
    for (int idx : {1 * 48 + 16, 1 * 48 + 19, 2 * 48 + 16, 2 * 48 + 19})
        EXPECT_EQ(g.cells()[size_t(idx)], 1) << idx;
    EXPECT_EQ(g.cells()[size_t(1 * 48 + 20)], 0);

    // The alarm layer over a mixed area leaves the normal layer as it is.
    g.setLayer(1);
    drag(g, centre(g, 2, 0), centre(g, 2, 47));
    EXPECT_EQ(countBits(g.cells(), 2), 48);
    EXPECT_EQ(countBits(g.cells(), 1), 8);
    EXPECT_EQ(g.cells()[size_t(2 * 48 + 17)], 3);

    // Past the edge: stops at the last column and row; dragged twice, the cells are restored.
    g.setLayer(0);
    const Cells before = g.cells();
    drag(g, centre(g, 5, 40), QPoint(g.width() + 50, g.height() + 50));
    EXPECT_EQ(countBits(g.cells(), 1), 8 + 2 * 8);
    EXPECT_EQ(g.cells()[size_t(6 * 48 + 47)], 1);
    drag(g, centre(g, 5, 40), QPoint(g.width() + 50, g.height() + 50));
    EXPECT_EQ(g.cells(), before);

    // A right-button drag and a press outside the cells change nothing.
    drag(g, centre(g, 0, 0), centre(g, 6, 47), Qt::RightButton);
    drag(g, QPoint(2, 2), centre(g, 6, 47));
    EXPECT_EQ(g.cells(), before);

    g.clearLayer();
    EXPECT_EQ(countBits(g.cells(), 1), 0);
    EXPECT_EQ(countBits(g.cells(), 2), 48);
}

class LocalRecordPageTest : public DatabaseTest
{
protected:
    static void SetUpTestSuite() { bvtest::processSettingsFolder(); }
    void SetUp() override
    {
        DatabaseTest::SetUp();
        ASSERT_TRUE(openMain());
        QString error;
        ASSERT_TRUE(bvDatabaseSetup::openLocal(paths(), &error)) << error.toStdString();
        service = BvLocalRecordService::instance();
        ASSERT_NE(service, nullptr);
        service->strategies()->set({});
        service->applySavePaths({}, 0);
        service->recorder()->runPending();
        // The page module's rights check needs a logged-in user; these pages have none.
        if (LocalRecOperatModel *model = LocalRecOperatModel::getLocalReModel())
            model->setChannelRight(nullptr);
    }

    BvLocalRecordService *service = nullptr;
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
    const QList<LocalRecChannel> channels = {{31, 7, 0, "Gate", 0, quint64(-1), false, "front"}, {32, 7, 1, "Yard", 0, quint64(-1), false, "front"}};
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

    // The empty strategy list gets its first strategy, stored at once.
    BvLocalStrategyEditor *editor = page.editor();
    ASSERT_EQ(editor->strategyList()->count(), 1);
    ASSERT_EQ(BvLocalRecordStrategyTable::getAllStrategys().size(), 1);

    // Paint this half hour for the whole day and give it to the first channel.
    page.tabs()->setCurrentIndex(1);
    BvScheduleGrid *grid = editor->grid();
    const int today = QDate::currentDate().dayOfWeek() % 7;
    drag(*grid, centre(*grid, today, 0), centre(*grid, today, 47));
    ASSERT_EQ(editor->channelList()->count(), 2);
    editor->channelList()->item(0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(editor->saveStrategy());
    const QList<BvLocalRecordStrategy> stored = BvLocalRecordStrategyTable::getAllStrategys();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].wantsRecording(QDateTime::currentDateTime()));
    const QList<BvLocalRecordPlan> plans = BvLocalRecordStrategyTable::getAllLocalRecordSchedules();
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].ChannelID, 31u);
    EXPECT_EQ(plans[0].StrategyID, stored[0].ID);

    // The manager lists the channel; Start switches it on and waits for the next pass.
    auto *table = page.manager()->findChild<QTableView *>("m_pTableRecord");
    ASSERT_NE(table, nullptr);
    LocalRecOperatModel *model = page.manager()->recordModel();
    ASSERT_EQ(table->model(), model);
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_TRUE(page.manager()->isConfigLocalChn());
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(page.manager()->recordHeader()->state(), 2);
    auto *start = page.manager()->findChild<QPushButton *>("m_pStartRecord");
    auto *stop = page.manager()->findChild<QPushButton *>("m_pStopRecord");
    start->click();
    EXPECT_EQ(model->index(0, 5).data().toString(), LocalRecOperatModel::statusText(LocalRecStatus::Waiting));
    service->recorder()->runPending();
    EXPECT_EQ(service->recorder()->status(31), LocalRecStatus::Waiting);
    EXPECT_TRUE(BvLocalRecordStrategyTable::getAllLocalRecordSchedules()[0].IsStart);

    // Stop: both buttons wait for the recorder to have ended the files.
    stop->click();
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(BvLocalRecordStrategyTable::getAllLocalRecordSchedules()[0].IsStart);
    service->recorder()->runPending();
    EXPECT_TRUE(bvtest::waitUntil([&] { return start->isEnabled() && stop->isEnabled(); }, 5000));
    start->click();
    service->recorder()->runPending();

    // Deleting the strategy lets the channel go first; its late stop report brings no row back.
    editor->strategyList()->setCurrentRow(0);
    ASSERT_TRUE(editor->deleteStrategy());
    service->recorder()->runPending();
    EXPECT_EQ(service->recorder()->status(31), LocalRecStatus::Stopped);
    for (const BvLocalRecordPlan &p : BvLocalRecordStrategyTable::getAllLocalRecordSchedules())
        EXPECT_EQ(p.StrategyID, quint64(-1));
    QTest::qWait(50);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(page.manager()->isConfigLocalChn());
    bvLocalRecordSchedule::pathPrompt() = nullptr;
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
            auto *dialog = QApplication::activeModalWidget() ? QApplication::activeModalWidget()->findChild<bvLocalSetRecPath *>()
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

}  // namespace
