// The counting scenario's statistics page headless: channel and group choice, the replies the
// host hands over into pies, bars, lines and table, averages against an injected clock, and
// the export read back with its cell types.
#include "aiscenepage/bvSceneSearch.h"
#include "charts/BvStatsExport.h"
#include "charts/bvHollowPieChart.h"
#include "charts/selfMultiBarChart.h"

#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <qwt_plot.h>
#include <qwt_scale_div.h>

#include <QRadioButton>

namespace scene_statistics_test {

QJsonObject sceneJson(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

QJsonArray points(int n, std::function<QJsonObject(int)> at)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(at(i));
    return a;
}

class SceneStatistics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        page = std::make_unique<bvSceneSearch>();
        page->resize(1200, 800);
        page->show();
    }
    void click(QListWidget *list, int row)
    {
        QListWidgetItem *item = list->item(row);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        emit list->itemClicked(item);
    }
    QString toast()
    {
        Widget_Popup *p = Msg().toastPopup();
        return p && p->textLabel() ? p->textLabel()->text() : QString();
    }
    std::unique_ptr<bvSceneSearch> page;
};

TEST_F(SceneStatistics, ChannelsFromRealTimeRepliesAndTheEightChannelLimit)
{
    QJsonArray chans;
    for (int i = 0; i < 10; ++i)
        chans.append(QJsonObject{{"ChnId", i}});
    const QJsonObject reply{{"result", "success"},
                            {"data", QJsonObject{{"CCScenarioRTInfo", QJsonArray{QJsonObject{{"Channels", chans}}}}}}};
    page->analyseAppealobj(reply);
    ASSERT_EQ(page->channelList()->count(), 10);
    EXPECT_EQ(page->channelList()->item(2)->text(), LoadStringFromID(1573) + "3");
    for (int i = 0; i < 8; ++i)
        click(page->channelList(), i);
    EXPECT_FALSE(page->channelList()->item(9)->flags() & Qt::ItemIsEnabled);
    // The same channels again keep the marks; a failed or null reply changes nothing.
    page->analyseAppealobj(reply);
    page->analyseAppealobj(sceneJson(R"({"result":"failed","data":{"CCScenarioRTInfo":[]}})"));
    page->analyseAppealobj(sceneJson(R"({"result":"success","data":null})"));
    EXPECT_EQ(page->channelList()->item(0)->checkState(), Qt::Checked);
    click(page->channelList(), 0);
    EXPECT_TRUE(page->channelList()->item(9)->flags() & Qt::ItemIsEnabled);
    // Another list rebuilds unchecked; ids no recorder has are left out.
    page->analyseAppealobj(sceneJson(R"({"data":{"CCScenarioRTInfo":[{"Channels":[{"ChnId":1},{"ChnId":-3},{"ChnId":99999}]}]}})"));
    ASSERT_EQ(page->channelIds(), QList<int>({1}));
    EXPECT_EQ(page->channelList()->item(0)->checkState(), Qt::Unchecked);
}

TEST_F(SceneStatistics, GroupsFollowTheAllItem)
{
    QListWidget *groups = page->groupList();
    ASSERT_EQ(groups->count(), 9);
    click(groups, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(groups->item(i)->checkState(), Qt::Checked) << i;
    click(groups, 3);
    EXPECT_EQ(groups->item(0)->checkState(), Qt::Unchecked);
    click(groups, 3);
    EXPECT_EQ(groups->item(0)->checkState(), Qt::Checked);
}

TEST_F(SceneStatistics, SearchNeedsADeviceAndAChoice)
{
    page->searchButton()->click();
    EXPECT_EQ(toast(), LoadStringFromID(485));
}

TEST_F(SceneStatistics, ReplyFillsPiesSeriesTableAndAxes)
{
    page->setNow(QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
    // What a search of a day records before the reply comes.
    page->setSearch(QDate(2024, 5, 6), 24);
    page->analyseAppealobj(sceneJson(R"({"data":{"CCScenarioRTInfo":[{"Channels":[{"ChnId":0},{"ChnId":2}]}]}})"));
    QJsonObject reply{{"data", QJsonObject{{"Channels", QJsonArray{
        QJsonObject{{"ChnId", 0}, {"Num", points(24, [](int i) {
                        return QJsonObject{{"EnterCnt", i == 5 ? 7 : 0}, {"ExitCnt", 1}, {"StayCnt", i == 0 ? 2 : i == 1 ? 4 : 0}};
                    })}},
        QJsonObject{{"ChnId", 2}, {"Num", points(24, [](int) { return QJsonObject{{"EnterCnt", 0}}; })}}}}}}};
    page->analyseSearchCCScenario(reply);
    ASSERT_EQ(page->seriesBox()->count(), 2);
    EXPECT_EQ(page->seriesBox()->itemText(1), LoadStringFromID(1573) + "3");
    ASSERT_EQ(page->enterSeries().size(), 24);
    EXPECT_EQ(page->enterSeries().at(5), 7);
    // Staying is an average per point: (2 + 4) / 24 for a past day.
    EXPECT_DOUBLE_EQ(page->stayPie()->data().value(0), 0.25);
    EXPECT_EQ(page->enterPie()->data().value(0), 7.0);
    EXPECT_EQ(page->exitPie()->data().value(0), 24.0);
    EXPECT_EQ(page->enterPie()->legendLines().first(), LoadStringFromID(808) + "1(7)");
    // Largest count 7: 0 to 10 in steps of 2; the bars stand at 1 … 24.
    EXPECT_EQ(page->barPlot()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 10.0);
    EXPECT_EQ(page->barPlot()->axisScaleDiv(QwtPlot::xBottom).lowerBound(), 1.0);
    EXPECT_EQ(page->barPlot()->axisScaleDiv(QwtPlot::xBottom).upperBound(), 24.0);
    EXPECT_EQ(page->barChart()->dataSize(), size_t(25));
    auto *model = qobject_cast<QStandardItemModel *>(page->table()->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rowCount(), 24);
    EXPECT_EQ(model->item(7, 0)->text(), "2024-05-06 7:00");
    // The second channel: all zero, the axis runs from 0 to 1.
    page->seriesBox()->setCurrentIndex(1);
    EXPECT_EQ(page->enterSeries(), QList<int>(QVector<int>(24, 0).toList()));
    EXPECT_EQ(page->barPlot()->axisScaleDiv(QwtPlot::yLeft).upperBound(), 1.0);
    // A reply without elements empties chooser, table and charts; the pies keep their picture.
    page->analyseSearchCCScenario(sceneJson(R"({"data":{}})"));
    EXPECT_EQ(page->seriesBox()->count(), 0);
    EXPECT_TRUE(page->enterSeries().isEmpty());
    EXPECT_EQ(page->enterPie()->data().value(0), 7.0);
}

TEST_F(SceneStatistics, AveragesFollowTheClock)
{
    struct Case
    {
        QDate searched;
        int points;
        QDateTime now;
        double value, average;
    } cases[] = {
        {QDate(2024, 5, 20), 24, QDateTime(QDate(2024, 5, 20), QTime(14, 30)), 150, 10},
        {QDate(2024, 5, 20), 24, QDateTime(QDate(2024, 5, 20), QTime(14, 0)), 140, 10},
        {QDate(2024, 5, 20), 24, QDateTime(QDate(2024, 5, 20), QTime(0, 0)), 5, 5},
        {QDate(2024, 5, 19), 24, QDateTime(QDate(2024, 5, 20), QTime(14, 0)), 48, 2},
        {QDate(2024, 5, 20), 7, QDateTime(QDate(2024, 5, 22), QTime(9, 0)), 120, 40},
        {QDate(2024, 5, 13), 7, QDateTime(QDate(2024, 5, 22), QTime(9, 0)), 140, 20},
        {QDate(2024, 5, 2), 12, QDateTime(QDate(2024, 5, 22), QTime(9, 0)), 50, 10},
        {QDate(2023, 5, 2), 12, QDateTime(QDate(2024, 5, 22), QTime(9, 0)), 120, 10},
        {QDate(2024, 2, 10), 29, QDateTime(QDate(2024, 5, 22), QTime(9, 0)), 58, 2},
        {QDate(2024, 2, 10), 29, QDateTime(QDate(2024, 5, 22), QTime(9, 0)), 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.searched.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.points));
        page->setNow(c.now);
        page->setSearch(c.searched, c.points);
        EXPECT_DOUBLE_EQ(page->setAverage(c.value, c.points), c.average);
    }
    // The entries chart in average mode asks, and shows what the page computes.
    page->setNow(QDateTime(QDate(2024, 5, 22), QTime(9, 0)));
    page->setSearch(QDate(2024, 5, 13), 7);
    page->enterPie()->averageButton()->click();
    page->enterPie()->setData({{0, 70}, {1, 0}}, 70, true);
    EXPECT_EQ(page->enterPie()->data().value(0), 10.0);
    EXPECT_EQ(page->enterPie()->data().value(1), 0.0);
    // Row texts of a week start on Monday, a year's months have two digits.
    page->setSearch(QDate(2024, 5, 9), 7);
    EXPECT_EQ(page->getTypeTime(7).first(), "2024-05-06");
    EXPECT_EQ(page->getTypeTime(7).last(), "2024-05-12");
    EXPECT_EQ(page->getTypeTime(12).at(0), "2024-01");
    EXPECT_EQ(page->getTypeTime(29).last(), "2024-05-29");
    EXPECT_TRUE(page->getTypeTime(0).isEmpty());
}

TEST_F(SceneStatistics, ExportWritesTheShownSeries)
{
    QTemporaryDir dir;
    BvStatsExport::pathSeam() = [&] { return dir.path() + "/stat.old.xls"; };
    page->exportButton()->click();
    QProcess py;
    const QString head = "import openpyxl,sys\nws=openpyxl.load_workbook(sys.argv[1]).active\n";
    py.start("/usr/bin/python3", {"-c", head + "print(ws.max_row, ws['A1'].data_type)", dir.path() + "/stat.xlsx"});
    ASSERT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), "1 s");
    BvStatsExport::pathSeam() = nullptr;
}

}  // namespace scene_statistics_test
