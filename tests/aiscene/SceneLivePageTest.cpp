// The scenario's live page and set-up page fed with replies and pushes: the count panel, the
// group list and view, the hourly table, clearing without a choice, the set-up's time windows
// and its Set body.
#include "SceneTestSupport.h"

#include "aiscene/bvAISceneScreen.h"
#include "aiscene/bvScenePreview.h"
#include "aiscene/bvScenePopupWidget.h"
#include "aiscenepage/bvSceneGroupChannel.h"
#include "aiscenepage/bvSceneSetup.h"
#include "aiscenepage/bvSceneSetupModels.h"
#include "devices/DeviceIteminfo.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using scene_test::json;
using scene_test::lastToast;

namespace scene_live_test {

// Fixture with a fresh live page per test. Replies go straight into the page's analyse functions
// and the results are read from its labels, list and models, so no device or connection takes
// part.
class SceneLivePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        // The page is built here and not as a plain member because members are constructed before
        // SetUp() runs, which would be before the texts are loaded.
        page = std::make_unique<bvSceneGroupChannel>();
        page->resize(1200, 800);
        page->show();
    }
    // The label is used without a check, so the name has to be one that panelLabel() knows.
    QString text(const char *label) const { return page->panelLabel(label)->text(); }
    std::unique_ptr<bvSceneGroupChannel> page;
};

// The scenarios hold different numbers so that a test can tell whose data was used: the first has
// 5 entered, the second 8 for channel 2 and 1 for channel 3. The second also has a group without
// channels between two that have some, which sets list positions apart from group ids.
const char kTwoScenarios[] = R"({"result":"success","data":{"CCScenarioRTInfo":[
    {"Channels":[{"ChnId":0,"AvailableCnt":3,"EnterCnt":5,"ExitCnt":1,"StayCnt":4,"ObjType":1}],
     "Groups":[{"GroupId":7,"EnterCnt":1,"ChnDetail":[{"ChnId":0,"EnterCnt":1,"ExitCnt":0}]}]},
    {"Channels":[{"ChnId":2,"AvailableCnt":0,"EnterCnt":8,"ExitCnt":0,"StayCnt":8,"ObjType":1},
                 {"ChnId":3,"AvailableCnt":1,"EnterCnt":1,"ExitCnt":0,"StayCnt":1,"ObjType":2}],
     "Groups":[{"GroupId":0,"AvailableCnt":2,"EnterCnt":4,"ExitCnt":2,"StayCnt":2,"ObjType":1,
                "ChnDetail":[{"ChnId":2,"EnterCnt":3,"ExitCnt":1},{"ChnId":3,"EnterCnt":1,"ExitCnt":1}]},
               {"GroupId":1,"EnterCnt":0,"ChnDetail":[]},
               {"GroupId":2,"AvailableCnt":5,"EnterCnt":1,"ObjType":1,"ChnDetail":[{"ChnId":3,"EnterCnt":1}]}]}]}})";

TEST_F(SceneLivePageTest, RealTimeReplyFillsThePanelWithItsLastScenariosFirstChannelAndListsNamedGroups)
{
    page->analyseGetCCScenario(json(kTwoScenarios), true);
    // 8 belongs to channel 2, the first channel of the second scenario. Taking the first scenario
    // would show 5, and the second scenario's last channel 1.
    EXPECT_EQ(text("m_pIntEnter"), "8");
    EXPECT_EQ(text("m_pIntAvailable"), "0");
    // Ids count from 0 and names from 1, so ChnId 2 is shown as 3.
    EXPECT_EQ(text("m_pLabCh"), LoadStringFromID(1573) + "3");
    EXPECT_EQ(text("m_pLabPlease"), LoadStringFromID(1655));
    EXPECT_EQ(page->panelIcon(), "faceID/human_red");
    // Group 1 stays in the stored data although the list leaves it out, and group 7 of the first
    // scenario is gone.
    EXPECT_EQ(page->groupInfo().keys(), (QList<qint64>{0, 1, 2})) << "the second scenario's groups replace the first's";
    ASSERT_EQ(page->groupList()->count(), 2) << "a group without channels is not listed";
    // Entry 1 is group 2, whose name is its id plus 1. An entry's position must therefore not be
    // taken for a group id.
    EXPECT_EQ(page->groupList()->itemText(1), LoadStringFromID(1648) + "3");

    // A failed reply changes nothing.
    page->analyseGetCCScenario(json(R"({"result":"failed","data":{"CCScenarioRTInfo":[{"Channels":[{"ChnId":1,"EnterCnt":99}]}]}})"), true);
    // The failed reply carries a 99 that would show here if its data were read before its result.
    EXPECT_EQ(text("m_pIntEnter"), "8");

    // The second entry is group 2; the group view shows it.
    page->setCurScreen(1);
    page->groupList()->setCurrentIndex(1);
    // Group 2 has channel 3 alone, so the counts kept for the view are those of the chosen group
    // and not of the scenario.
    EXPECT_EQ(page->groupChannelCounts().keys(), QList<qint64>{3});
    page->setCurScreen(1);
    // Entering the view again drops the choice of entry 1 made above, and the label names group 0.
    EXPECT_EQ(text("m_pLabCh"), LoadStringFromID(1648) + "1") << "the group view opens on the first entry";
}

// The captions under the counts are drawn opaque enough to read on a dark page as on a light one.
TEST_F(SceneLivePageTest, CountCaptionsReadOnADarkPage)
{
    for (const char *name : {"m_pLabStay", "m_pLabEnter", "m_pLabExit"}) {
        QLabel *caption = page->panelLabel(name);
        ASSERT_NE(caption, nullptr) << name;
        QWidget dark;
        // The background has a grey level of 27, so a much brighter pixel has to come from the
        // label drawn on it.
        dark.setStyleSheet(QStringLiteral("background-color:#1b1b1b;"));
        dark.resize(200, 40);
        QLabel copy(QStringLiteral("WWWWWWWW"), &dark);
        // The caption's own sheet supplies the colour under test. The large font and the row of W
        // give strokes wide enough to reach that colour, where thin smoothed ones might stay a mix
        // with the background.
        copy.setStyleSheet(caption->styleSheet() + QStringLiteral("font-size:20px;"));
        copy.resize(200, 40);
        dark.show();
        const QImage shot = dark.grab().toImage();
        // The brightest pixel stands for the text colour; an average would mostly measure the
        // background.
        int brightest = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                brightest = qMax(brightest, qGray(shot.pixel(x, y)));
        EXPECT_GT(brightest, 100) << name << " " << caption->styleSheet().toStdString();
    }
}

TEST_F(SceneLivePageTest, PanelStateFollowsEnteredAvailableAndObjectType)
{
    struct Case
    {
        const char *name;
        // Going by the cases, the first number is what is available, the second what has entered,
        // the fifth the object type (1 person, 2 vehicle) and the last the channel counted from 0.
        displayNumbar n;
        const char *icon;
        // Nothing entered gives the green person and text 1654 whatever else is set. Otherwise 0
        // available means red and text 1655, more than 0 means green and 1654, and the type picks
        // the car or the person.
        int please;
        bool nameShown;
    } cases[] = {
        {"enter 0 is green even for vehicles", {0, 0, 0, 0, 2, 4}, "faceID/human_green", 1654, true},
        {"vehicles full", {0, 3, 0, 3, 2, 4}, "faceID/car_red", 1655, true},
        {"vehicles free", {2, 3, 0, 1, 2, 4}, "faceID/car_green", 1654, true},
        {"persons full", {0, 3, 0, 3, 1, 4}, "faceID/human_red", 1655, true},
        {"channel 1 with nothing available has no name", {0, 0, 0, 0, 1, 0}, "faceID/human_green", 1654, false},
    };
    for (const Case &c : cases) {
        // The cases share one page, so setnumber() also has to undo the previous state, such as
        // the car icon when persons follow vehicles.
        page->setnumber(c.n);
        EXPECT_EQ(page->panelIcon(), c.icon) << c.name;
        EXPECT_EQ(text("m_pLabPlease"), LoadStringFromID(c.please)) << c.name;
        EXPECT_EQ(!text("m_pLabCh").isEmpty(), c.nameShown) << c.name;
    }
}

TEST_F(SceneLivePageTest, PushesMergeIntoKnownGroupsOnlyAndUpdateTheirChannelDetails)
{
    // A push updates groups that a reply has brought and does not create them, so the reply has to
    // come first.
    page->analyseGetCCScenario(json(kTwoScenarios), true);
    // The push mixes known and unknown entries: channel 8 is not in group 0 and group 5 is not in
    // the reply.
    page->analyseAppealobj(json(R"({"CCScenarioRTInfo":[{
        "Channels":[{"ChnId":3,"AvailableCnt":6,"EnterCnt":2,"ObjType":1}],
        "Groups":[{"GroupId":0,"AvailableCnt":9,"EnterCnt":10,"ExitCnt":1,"ChnDetail":[{"ChnId":2,"EnterCnt":30,"ExitCnt":4},{"ChnId":8,"EnterCnt":1}]},
                  {"GroupId":5,"EnterCnt":3,"ChnDetail":[{"ChnId":1}]}]}]})"));
    // The panel moves to the pushed channel: it showed channel 2 with 0 available and now shows
    // channel 3 with 6.
    EXPECT_EQ(text("m_pIntAvailable"), "6");
    const QJsonObject g0 = page->groupInfo().value(0);
    EXPECT_EQ(g0.value("AvailableCnt").toInt(), 9);
    const QJsonArray detail = g0.value("ChnDetail").toArray();
    ASSERT_EQ(detail.size(), 2) << "a pushed channel the group lacks is not added";
    EXPECT_EQ(detail[0].toObject().value("EnterCnt").toInt(), 30);
    // The push does not mention channel 3 in this group, so its details keep the values of the
    // reply. A merge that replaced the whole array would lose them.
    EXPECT_EQ(detail[1].toObject().value("ExitCnt").toInt(), 1);
    EXPECT_FALSE(page->groupInfo().contains(5)) << "a group no reply delivered is ignored";
    EXPECT_EQ(page->groupList()->count(), 2);
}

TEST_F(SceneLivePageTest, HourlyTableHasThreeRowsPerChannelWithDashesOrBlanksForMissingHours)
{
    QJsonArray hours;
    // Hours 0 to 22 are filled and the last is left out. The entered count equals the hour, so a
    // cell's text tells which hour it was taken from.
    for (int h = 0; h < 23; ++h)
        hours.append(QJsonObject{{"EnterCnt", h}, {"ExitCnt", 1}, {"StayCnt", 2}});
    // The two channels differ in kind: one lacks a single hour, the other has no hours at all.
    const QJsonObject reply{{"result", "success"},
                            {"data", QJsonObject{{"Channels", QJsonArray{QJsonObject{{"ChnId", 0}, {"Num", hours}},
                                                                         QJsonObject{{"ChnId", 4}, {"Num", QJsonArray()}}}}}}};
    page->analyseSearchCCScenario(reply);
    QStandardItemModel *m = page->hourlyModel();
    ASSERT_EQ(m->rowCount(), 6);
    // Channel name, kind of row and 24 hours make 26 columns, so hour h is in column 2 + h.
    EXPECT_EQ(m->columnCount(), 26);
    EXPECT_EQ(m->horizontalHeaderItem(2)->text(), "0:00");
    // Column 1 names the kind of each row, so its header is a "Type" caption, not a total.
    EXPECT_EQ(m->horizontalHeaderItem(1)->text(), "Type");
    EXPECT_EQ(m->item(0, 1)->text(), "Entered");
    EXPECT_EQ(m->item(2, 1)->text(), "Staying");
    EXPECT_EQ(m->item(0, 0)->text(), LoadStringFromID(1573) + "1");
    EXPECT_EQ(m->item(1, 1)->text(), LoadStringFromID(1685));
    EXPECT_EQ(m->item(0, 2 + 5)->text(), "5");
    EXPECT_EQ(m->item(0, 25)->text(), "") << "hour 23 missing";
    // Rows 3 to 5 are the second channel's, and ChnId 4 is named 5.
    EXPECT_EQ(m->item(3, 0)->text(), LoadStringFromID(1573) + "5");
    // Column 14 is hour 12 of the channel without hours. Its cells get a dash, while a gap in a
    // channel that has other hours stays blank.
    EXPECT_EQ(m->item(5, 14)->text(), "-");
    page->analyseSearchCCScenario(json(R"({"result":"failed","data":{}})"));
    EXPECT_EQ(page->hourlyModel()->rowCount(), 6) << "a failed reply is dropped";
}

TEST_F(SceneLivePageTest, ModesHideTheOperationButtonsAndFullScreenReturnsOnEscape)
{
    page->setCurScreen(2);
    // Asking for screen 2 ends on screen 0.
    EXPECT_EQ(page->curScreen(), 0);
    page->setCurScreen(1);
    page->button("m_pBtnMap")->click();
    EXPECT_TRUE(page->isMapMode());
    // isHidden() tells whether the button itself was hidden, which does not depend on its parents
    // being on show.
    EXPECT_TRUE(page->button("m_pBtnClearAll")->isHidden());
    page->setCurScreen(1);
    EXPECT_TRUE(page->button("m_pBtnClearAll")->isHidden()) << "map mode keeps them hidden";
    page->button("m_pBtnLive")->click();
    EXPECT_FALSE(page->button("m_pBtnClearAll")->isHidden());

    page->onClickedAdvertising();
    ASSERT_TRUE(page->isFullScreen());
    // In full screen the count panel is taken out of the page and becomes a window of its own,
    // which is why the keys below are sent to the panel and not to the page.
    EXPECT_EQ(page->countPanel()->parentWidget(), nullptr);
    EXPECT_TRUE(page->countPanel()->windowFlags() & Qt::FramelessWindowHint);
    QTest::keyPress(page->countPanel(), Qt::Key_Escape);
    EXPECT_FALSE(page->isFullScreen());
    // Escape has to put the panel back under a parent; left without one, it would remain a
    // separate window.
    EXPECT_NE(page->countPanel()->parentWidget(), nullptr);
    QTest::keyPress(page->countPanel(), Qt::Key_Escape);
    EXPECT_FALSE(page->isFullScreen()) << "outside full screen Escape does nothing";
}

TEST_F(SceneLivePageTest, SetupTimeWindowsBlockApplyOnlyWhenTheyRunBackwards)
{
    struct Case
    {
        const char *start, *end;
        // The results are those of comparing the zero-padded texts: 20:00:00 sorts after 06:00:00
        // and is backwards, equal times are not, and an empty text sorts before any time. So a
        // start without an end is backwards and an end without a start is not.
        bool backwards;
    } cases[] = {{"08:00:00", "18:00:00", false}, {"20:00:00", "06:00:00", true}, {"10:00:00", "10:00:00", false},
                 {"10:00:00", "", true},          {"", "", false},                {"", "06:00:00", false}};
    for (const Case &c : cases)
        EXPECT_EQ(bvSceneSetup::windowBackwards(c.start, c.end), c.backwards) << c.start << "-" << c.end;

    bvSceneSetup setup;
    // A recorder with one analog channel: rows 1 and 2 stand for CH1 and IP_CH1.
    DeviceIteminfo device(true, nullptr);
    device.DevType = 1;
    device.AnalogNum = 1;
    device.ChannelNum = 2;
    // The device decides which channel a row stands for, so it is set before the tables are
    // filled. The range comes next, then the values, and updateInterface() brings them into the
    // widgets.
    setup.setCurDevice(&device);
    setup.analysisRange(json(R"({"data":{"channel_info":{"items":{"CH1":{"items":{}},"IP_CH1":{"items":{}}}},
                                          "group_info":{"items":{"Group1":{"items":{}}}}}})"));
    setup.analysisValue(json(R"({"data":{"adSwitch":true,"ad_displayMode":false,"ad_seqTime":0,
        "channel_info":{"CH1":{"channel_switch":true,"channel_group":-1,"extra":1},"IP_CH1":{"channel_group":0,"chn_alarm_out":["Local->1"]}},
        "group_info":{"Group1":{"start_time":"20:00:00","end_time":"06:00:00","group_capacity":"x"}}}})"));
    setup.updateInterface();
    // The group's window runs from 20:00 to 06:00, yet the button stays enabled; the refusal comes
    // when the body is built.
    EXPECT_TRUE(setup.applyButton()->isEnabled());
    EXPECT_EQ(setup.channelModel()->rowCount(), 2);
    EXPECT_EQ(setup.channelModel()->index(1, 0).data().toString(), LoadStringFromID(1573) + "2");
    EXPECT_EQ(setup.channelModel()->index(1, 4).data(scene_setup::OutputsRole).toStringList(),
              QStringList{LoadStringFromID(1660) + "->1"}) << "row 2 is IP_CH1";
    // channel_group holds the group's number counted from 0, so 0 is Group1 and -1 means no group.
    // A channel in a group has no switch of its own.
    EXPECT_FALSE(setup.channelModel()->index(1, 1).data(scene_setup::EnableRole).toBool()) << "IP_CH1 is in group 1";
    QJsonObject body;
    EXPECT_FALSE(setup.buildSetBody(body));
    // The refusal is also told to the operator, as a toast.
    EXPECT_EQ(lastToast(), LoadStringFromID(484));

    // Column 5 is the end time. 21:00 is after the start at 20:00, so this single edit lets the
    // same data pass.
    setup.groupModel()->setData(setup.groupModel()->index(0, 5), "21:00:00", scene_setup::ValueRole);
    ASSERT_TRUE(setup.buildSetBody(body));
    const QJsonObject data = body.value("data").toObject();
    EXPECT_FALSE(body.contains("version"));
    // The device sent 0, which the spin box does not hold. The body is read from the widget, so it
    // carries 3.
    EXPECT_EQ(data.value("ad_seqTime").toInt(), 3) << "the dwell time as the spin box holds it";
    // The body is put together from the keys the page knows, so an extra key from the device is
    // not sent back.
    EXPECT_FALSE(data.value("channel_info").toObject().value("CH1").toObject().contains("extra"));
    EXPECT_EQ(data.value("channel_info").toObject().value("IP_CH1").toObject().value("chn_alarm_out").toArray().size(), 1);
    // The capacity arrived as the text x, which is no number and goes out as 0.
    EXPECT_EQ(data.value("group_info").toObject().value("Group1").toObject().value("group_capacity").toInt(), 0);
    EXPECT_EQ(data.value("group_info").toObject().value("Group1").toObject().value("end_time").toString(), "21:00:00");
}

TEST_F(SceneLivePageTest, CheckListSortsLocalFirstAndChannelsByNumberAndFollowsSelectAll)
{
    bvScenePopupWidget popup;
    const QString ch = LoadStringFromID(1573), local = LoadStringFromID(1660);
    // The first argument names the list and comes back in each change signal, the second holds the
    // items offered and the third those checked. The checked name gone is not offered and adds no
    // box.
    popup.setItems("2", {ch + "10", ch + "2", "zeta", local + "->1", ch + "1", "alpha", "IP_" + ch + ">3"}, {ch + "2", "gone"});
    QStringList shown;
    for (QCheckBox *b : popup.boxes())
        shown << b->text();
    // Channels go by number, so 2 comes before 10, which a comparison as text would turn round.
    // Names outside the local and channel forms come last, by alphabet.
    EXPECT_EQ(shown, (QStringList{local + "->1", ch + "1", ch + "2", ch + "10", "IP_" + ch + ">3", "alpha", "zeta"}));
    EXPECT_FALSE(popup.selectAll()->isChecked());

    QSignalSpy changes(&popup, &bvScenePopupWidget::sendCboxReq);
    popup.selectAll()->setChecked(true);
    // One of the seven boxes was checked from the start and so has no change to report.
    EXPECT_EQ(changes.count(), 6) << "only the unchecked items change";
    EXPECT_EQ(changes.first().at(0).toString(), "2");
    changes.clear();
    popup.boxes()[3]->setChecked(false);
    ASSERT_EQ(changes.count(), 1);
    // The third argument is the new state, 0 for unchecked.
    EXPECT_EQ(changes.first().at(2).toInt(), 0);
    // Select all has to drop its own mark here without acting on it; otherwise one click would
    // clear the whole list.
    EXPECT_FALSE(popup.selectAll()->isChecked());
    EXPECT_TRUE(popup.boxes()[0]->isChecked()) << "unchecking one item leaves the others";
    popup.boxes()[3]->setChecked(true);
    // It also returns by itself once the last box is checked again.
    EXPECT_TRUE(popup.selectAll()->isChecked());
    changes.clear();
    popup.selectAll()->setChecked(false);
    EXPECT_EQ(changes.count(), 7);

    // The order is strict and weak whatever the items: sorting never fails or leaves the list.
    QStringList many;
    // Builds 400 items with many repeats: channel numbers run through 17 values and local ones
    // through 5. Equal items and mixed kinds are where an inconsistent comparison shows, and
    // std::sort has undefined behaviour with one.
    for (int i = 0; i < 200; ++i)
        many << (i % 3 ? ch + QString::number(i % 17) : local + QString::number(i % 5)) << QString::number(i);
    popup.setItems("t", many, {});
    // Repeated texts are kept, one box each.
    EXPECT_EQ(popup.boxes().size(), many.size());
    for (int i = 1; i < popup.boxes().size(); ++i)
        EXPECT_FALSE(bvScenePopupWidget::lessThan(popup.boxes()[i]->text(), popup.boxes()[i - 1]->text()));
}

TEST_F(SceneLivePageTest, GroupCheckListOffersFreeChannelsAndMovesThemIntoTheGroup)
{
    bvSceneSetup setup;
    setup.analysisRange(json(R"({"data":{"channel_info":{"items":{"CH1":{"items":{}},"CH2":{"items":{}},"CH3":{"items":{}},"IP_CH1":{"items":{}}}},
                                          "group_info":{"items":{"Group1":{"items":{}},"Group2":{"items":{}}}}}})"));
    // The channels cover the four situations seen from Group2, whose number is 1: CH1 is free, CH2
    // is in the group but switched on, CH3 is in the other group and IP_CH1 is in the group and
    // switched off.
    setup.analysisValue(json(R"({"data":{"channel_info":{
        "CH1":{"channel_switch":false,"channel_group":-1},"CH2":{"channel_switch":true,"channel_group":1},
        "CH3":{"channel_switch":false,"channel_group":0},"IP_CH1":{"channel_switch":false,"channel_group":1}},
        "group_info":{"Group1":{},"Group2":{}}}})"));
    setup.updateInterface();
    // The argument is the group's row, which is also the number stored in channel_group: row 1 is
    // Group2.
    setup.setPopupWidgetData(1);
    QStringList offered, checked;
    for (QCheckBox *b : setup.popup()->boxes()) {
        offered << b->text();
        if (b->isChecked())
            checked << b->text();
    }
    const QString ch = LoadStringFromID(1573);
    EXPECT_EQ(offered, (QStringList{ch + "1", "IP_" + ch + "1"})) << "switched-on and other groups' channels are not offered";
    EXPECT_EQ(checked, QStringList{"IP_" + ch + "1"});
    // Checking the box runs through the popup's change signal into the channel model, with no
    // Apply in between. The body below then reads the new group from there.
    setup.popup()->boxes()[0]->setChecked(true);
    QJsonObject body;
    ASSERT_TRUE(setup.buildSetBody(body));
    EXPECT_EQ(body["data"].toObject()["channel_info"].toObject()["CH1"].toObject()["channel_group"].toInt(), 1);
    EXPECT_EQ(setup.channelModel()->m_valueMap.value("CH1").value("channel_group").toInt(), 1);
    setup.popup()->hide();
}

}  // namespace scene_live_test
