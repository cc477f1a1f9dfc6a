// The heat map page headless: the rows a device lists, the switches saved on a channel change and
// lost by a refresh, the Set body (only the two keys, a bad area sent as zeros), and the area
// placed with four clicks, selected, reshaped, moved and deleted.
#include "aisetup/bvSetupHMWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using rulepage::reply;

QJsonObject hmRange(bool withArea = true, int xmax = 640, int ymax = 480)
{
    QJsonObject items{{"switch", QJsonObject{}}};
    if (withArea) {
        QJsonObject maxima;
        for (int n = 1; n <= 4; ++n) {
            maxima.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", xmax}});
            maxima.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", ymax}});
        }
        items.insert("rule_info", QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", QJsonObject{
                                                  {"rule_switch", QJsonObject{}}, {"rule_rect", QJsonObject{{"items", maxima}}}}}}}}}});
    }
    return QJsonObject{{"items", items}};
}

QJsonObject quad(std::initializer_list<QPoint> corners)
{
    return rulepage::corners(corners, 4);
}

QJsonObject hmValues(const QJsonObject &rect, bool on = true)
{
    return QJsonObject{{"switch", on},
                       {"other", 5},
                       {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"rule_switch", on}, {"rule_rect", rect}, {"keep", "me"}}}}}};
}

class HeatMapPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    void load(const QJsonObject &ranges, const QJsonObject &gets)
    {
        page.clearData();
        page.analysisHMRange(reply(ranges, true));
        page.analysisHMData(reply(gets, false));
        page.updateHMInterface(QString());
    }
    void showPage() { ASSERT_TRUE(rulepage::show(page, 1100, 700)); }
    void mouse(QEvent::Type type, QPoint picture) { rulepage::send(page, type, picture, Qt::LeftButton, false); }
    void click(QPoint picture) { rulepage::click(page, picture); }
    void drag(QPoint from, QPoint to) { rulepage::drag(page, from, to, false); }
    QJsonObject shownArea() const
    {
        return page.valueMap().value(page.currentChannel()).value("rule_info").toJsonObject()["rule_rect"].toObject();
    }
    QJsonObject sentChannel(const char *ch) const
    {
        return page.getJsonObject()["data"].toObject()["channel_info"].toObject()[ch].toObject();
    }

    bvSetupHMWidget page;
};

TEST_F(HeatMapPageTest, RowsFollowTheRangeAndTheSwitchesAreSavedOnlyOnSaveOrChannelChange)
{
    const QJsonObject square = quad({{100, 100}, {300, 100}, {300, 300}, {100, 300}});
    const QJsonObject bowTie = quad({{100, 100}, {300, 300}, {300, 100}, {100, 300}});
    load(QJsonObject{{"CH1", hmRange()}, {"CH2", hmRange()}, {"CH3", hmRange(false)}, {"CH4", hmRange()}},
         QJsonObject{{"CH1", hmValues(square)}, {"CH2", hmValues(bowTie, false)}, {"CH3", hmValues(square)},
                     {"CH4", QJsonObject{{"reason", "offline"}}}});
    showPage();
    const auto &f = page.form();
    EXPECT_EQ(page.valueMap()["CH1"].keys(), (QStringList{"rule_info", "switch"}));  // "other" is dropped
    EXPECT_TRUE(f.m_BtnHMruleSwitch->isVisible());
    EXPECT_EQ(f.m_CombHMruleNumber->count(), 1);
    EXPECT_TRUE(f.m_BtnHMruleSwitch->getBtnStatus());

    // The enable switch greys the area rows; toggles reach the map only when the channel is left.
    f.m_BtnHMenable->setBtnStatus(false);
    EXPECT_FALSE(f.m_CombHMruleNumber->isEnabled());
    f.m_BtnHMenable->setBtnStatus(true);
    EXPECT_TRUE(f.m_CombHMruleNumber->isEnabled());
    f.m_BtnHMruleSwitch->setBtnStatus(false);
    EXPECT_TRUE(page.valueMap()["CH1"]["rule_info"].toJsonObject()["rule_switch"].toBool());
    page.currentChannelChange(QStringLiteral("CH3"));
    EXPECT_FALSE(page.valueMap()["CH1"]["rule_info"].toJsonObject()["rule_switch"].toBool());
    EXPECT_TRUE(f.m_BtnHMenable->isVisible());  // a range without the area: only the enable row
    EXPECT_FALSE(f.m_BtnHMruleSwitch->isVisible());
    EXPECT_FALSE(f.m_CombHMruleNumber->isVisible());

    // The Set body: only the two keys, the area's own members kept, a crossed area as zeros (the
    // page keeps it), the channel the device did not serve left out.
    const QJsonObject ch1 = sentChannel("CH1");
    EXPECT_EQ(ch1.keys(), (QStringList{"rule_info", "switch"}));
    const QJsonObject area1 = ch1["rule_info"].toObject()["rule_number1"].toObject();
    EXPECT_EQ(area1["rule_rect"].toObject(), square);
    EXPECT_EQ(area1["keep"].toString(), QStringLiteral("me"));
    EXPECT_EQ(sentChannel("CH2")["rule_info"].toObject()["rule_number1"].toObject()["rule_rect"].toObject(), quad({}));
    EXPECT_EQ(page.valueMap()["CH2"]["rule_info"].toJsonObject()["rule_rect"].toObject(), bowTie);
    EXPECT_EQ(page.getJsonObject()["data"].toObject()["channel_info"].toObject().keys(), (QStringList{"CH1", "CH2", "CH3"}));

    // The unserved channel: switches off, nothing saved, nothing painted or edited.
    page.currentChannelChange(QStringLiteral("CH4"));
    EXPECT_FALSE(f.m_BtnHMenable->getBtnStatus());
    click({100, 100});
    page.deleteRect();
    EXPECT_FALSE(page.valueMap().contains("CH4"));

    bvSetupHMWidget empty;
    EXPECT_EQ(empty.getJsonObject(), (QJsonObject{{"version", "1.0"},
                                                   {"data", QJsonObject{{"channel_info", QJsonObject{}}, {"page_type", "ChannelConfig"}}}}));
}

TEST_F(HeatMapPageTest, FourClicksPlaceTheAreaWhichIsThenSelectedReshapedMovedAndDeleted)
{
    load(QJsonObject{{"CH1", hmRange()}}, QJsonObject{{"CH1", hmValues(quad({}))}});
    showPage();
    // Picture pixels are two device units. Corner 2 follows the mouse without a button.
    click({300, 200});
    EXPECT_EQ(page.editMode(), 0);
    mouse(QEvent::MouseMove, {100, 200});
    EXPECT_EQ(shownArea()["x2"].toInt(), 200);
    for (const QPoint &c : {QPoint(100, 200), QPoint(100, 60)}) {
        click(c);
        EXPECT_FALSE(page.isAreaDone());
    }
    click({300, 60});
    EXPECT_TRUE(page.isAreaDone());
    EXPECT_FALSE(page.isSelected());
    EXPECT_EQ(page.editMode(), -1);
    EXPECT_EQ(shownArea(), quad({{600, 400}, {200, 400}, {200, 120}, {600, 120}}));
    // Corner 1 right of and below the middle: the box reaches left and up.
    EXPECT_EQ(page.selectBox(), QRect(QPoint(283, 183), QPoint(299, 199)));

    // Unselected, a press inside does nothing; the tick box selects and deselects.
    drag({200, 130}, {220, 130});
    EXPECT_EQ(shownArea()["x1"].toInt(), 600);
    click({290, 190});
    EXPECT_TRUE(page.isSelected());
    click({290, 190});
    EXPECT_FALSE(page.isSelected());
    click({290, 190});

    // A step of 3 pixels does nothing, one of 4 moves the whole area.
    mouse(QEvent::MouseButtonPress, {200, 130});
    mouse(QEvent::MouseMove, {203, 133});
    EXPECT_EQ(shownArea()["x1"].toInt(), 600);
    mouse(QEvent::MouseMove, {204, 130});
    mouse(QEvent::MouseButtonRelease, {204, 130});
    EXPECT_EQ(shownArea(), quad({{608, 400}, {208, 400}, {208, 120}, {608, 120}}));
    // A move that would take a corner past the picture's edge is dropped whole.
    drag({200, 130}, {200, 0});
    EXPECT_EQ(shownArea()["y3"].toInt(), 120);

    // A corner's handle wins over the inside; crossing the area shows it still, sent as zeros.
    drag({104, 60}, {304, 200});
    EXPECT_EQ(shownArea()["x3"].toInt(), 608);
    EXPECT_EQ(shownArea()["y3"].toInt(), 400);
    EXPECT_EQ(sentChannel("CH1")["rule_info"].toObject()["rule_number1"].toObject()["rule_rect"].toObject(), quad({}));

    // Delete needs the selection; Delete All does not; the next press starts a new area.
    page.updateHMInterface(QString());
    EXPECT_FALSE(page.isSelected());
    page.repaint();
    page.form().m_BtnDelete->click();
    EXPECT_NE(shownArea(), quad({}));
    page.form().m_BtnDeleteAll->click();
    EXPECT_EQ(shownArea(), quad({}));
    EXPECT_FALSE(page.isAreaDone());
    click({50, 50});
    EXPECT_EQ(shownArea()["x1"].toInt(), 100);
    EXPECT_EQ(page.editMode(), 0);
}

}  // namespace
