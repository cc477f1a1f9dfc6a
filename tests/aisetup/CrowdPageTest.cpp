// The crowd density and queue page headless: the rows each device lists, the detection range
// mode, what a save writes, the Set body, and the eight-corner area placed and edited with the
// mouse.
#include "aisetup/bvSetupCDWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using rulepage::reply;

QJsonObject rangeWith(std::initializer_list<const char *> keys, int xmax = 640, int ymax = 480)
{
    QJsonObject items;
    for (const char *k : keys) {
        const QString key = QLatin1String(k);
        if (key == "sensitivity")
            items.insert(key, QJsonObject{{"items", QJsonArray{1, 2, 3}}});
        else if (key == "detection_range")
            items.insert(key, QJsonObject{{"items", QJsonArray{"FullScreen", "Customize", "Corridor"}}});
        else if (key.endsWith("pixel") || key == "max_detection_num" || key == "max_pro_time")
            items.insert(key, QJsonObject{{"min", 10}, {"max", 100}});
        else if (key == "rule_info") {
            QJsonObject maxima;
            for (int n = 1; n <= 8; ++n) {
                maxima.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", xmax}});
                maxima.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", ymax}});
            }
            items.insert(key, QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", QJsonObject{
                                              {"rule_switch", QJsonObject{}}, {"rule_rect", QJsonObject{{"items", maxima}}}}}}}}}});
        } else
            items.insert(key, QJsonObject{});
    }
    return QJsonObject{{"items", items}};
}

QJsonObject area(std::initializer_list<QPoint> corners)
{
    return rulepage::corners(corners, 8);
}

QJsonObject values(const QJsonObject &rect, const char *mode = "Customize", int sensitivity = 2)
{
    return QJsonObject{{"switch", true},      {"iva_lines", true},     {"sensitivity", sensitivity},
                       {"min_pixel", 5},      {"max_pixel", 80},       {"max_detection_num", 30},
                       {"max_pro_time", 60},  {"detection_range", mode},
                       {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"rule_switch", true}, {"rule_rect", rect}, {"keep", "me"}}}}}};
}

class CrowdPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    static void load(bvSetupCDWidget &page, const QJsonObject &ranges, const QJsonObject &gets)
    {
        page.clearData();
        page.analysisCDRange(reply(ranges, true));
        page.analysisCDData(reply(gets, false));
        page.updateCDInterface(QString());
    }
    void showPage() { ASSERT_TRUE(rulepage::show(page, 1100, 700)); }
    void mouse(QEvent::Type type, QPoint picture) { rulepage::send(page, type, picture); }
    void click(QPoint picture) { rulepage::click(page, picture); }
    QJsonObject shownArea() const
    {
        return page.valueMap().value(page.currentChannel()).value("rule_info").toJsonObject()["rule_rect"].toObject();
    }

    bvSetupCDWidget page;
};

TEST_F(CrowdPageTest, EachInstanceShowsTheRowsItsDeviceListsAndSavesWhatItShows)
{
    bvSetupCDWidget queue;
    load(queue, QJsonObject{{"CH1", rangeWith({"switch", "rule_info"})}}, QJsonObject{{"CH1", values(area({}))}});
    queue.resize(1100, 700);
    queue.show();
    const auto &q = queue.form();
    EXPECT_TRUE(q.m_BtnCDEnable->isVisible());
    EXPECT_TRUE(q.m_BtnRuleSwitch->isVisible());
    EXPECT_TRUE(q.m_BtnDeleteAll_3->isVisible());  // no range box: its empty text keeps the rule rows
    EXPECT_FALSE(q.m_ComboxCDSensitivity->isVisible());
    EXPECT_FALSE(q.m_SpinBoxMinpix->isVisible());

    load(page, QJsonObject{{"CH1", rangeWith({"switch", "iva_lines", "sensitivity", "min_pixel", "max_pixel",
                                              "max_detection_num", "max_pro_time", "detection_range", "rule_info"})},
                           {"CH2", rangeWith({"switch", "sensitivity", "detection_range", "rule_info"})},
                           {"CH3", rangeWith({"switch"})}},
         QJsonObject{{"CH1", values(area({}), "Customize", 7)},
                     {"CH2", values(area({}), "FullScreen")},
                     {"CH3", QJsonObject{{"reason", "offline"}}}});
    showPage();
    const auto &f = page.form();
    EXPECT_EQ(f.m_ComboxCDSensitivity->currentText(), QStringLiteral("1"));  // 7 is not offered
    EXPECT_EQ(f.m_SpinBoxMinpix->value(), 10);                              // 5 shows clamped
    EXPECT_EQ(f.m_LabMinScope->text(), QStringLiteral("(10~100)"));
    EXPECT_EQ(f.m_ComboxDTyperange->currentText(), LoadStringFromID(1061));
    EXPECT_TRUE(f.m_BtnDelete_3->isVisible());
    // The full-screen entry hides the rule rows and the delete buttons; Save writes it by its word.
    f.m_ComboxDTyperange->setCurrentIndex(0);
    page.ChangeMode(f.m_ComboxDTyperange->currentText());
    EXPECT_FALSE(f.m_BtnRuleSwitch->isVisible());
    EXPECT_FALSE(f.m_BtnDelete_3->isVisible());
    f.m_BtnSave_3->click();
    EXPECT_EQ(page.valueMap()["CH1"]["detection_range"].toString(), QStringLiteral("FullScreen"));
    EXPECT_EQ(page.valueMap()["CH1"]["sensitivity"].toInt(), 1);
    EXPECT_EQ(page.valueMap()["CH1"]["min_pixel"].toInt(), 10);
    // An entry the page does not know is shown as it comes and saved as customised.
    f.m_ComboxDTyperange->setCurrentIndex(2);
    EXPECT_EQ(f.m_ComboxDTyperange->currentText(), QStringLiteral("Corridor"));
    page.saveCDChannelConfig(QStringLiteral("CH1"));
    EXPECT_EQ(page.valueMap()["CH1"]["detection_range"].toString(), QStringLiteral("Customize"));

    // The enable switch greys the settings, not itself, the channel box or the buttons.
    f.m_BtnCDEnable->setBtnStatus(false);
    EXPECT_FALSE(f.m_SpinBoxMaxpix->isEnabled());
    EXPECT_FALSE(f.m_BtnRuleSwitch->isEnabled());
    EXPECT_TRUE(f.m_ComboxChannel_3->isEnabled());
    EXPECT_TRUE(f.m_BtnSave_3->isEnabled());
    f.m_BtnCDEnable->setBtnStatus(true);
    EXPECT_TRUE(f.m_SpinBoxMaxpix->isEnabled());

    // Channel 2: only its listed rows; the channel with "reason" stays out of the Set.
    page.currentChannelChange(QStringLiteral("CH2"));
    EXPECT_FALSE(f.m_SpinBoxMinpix->isVisible());
    EXPECT_FALSE(f.m_BtnRuleSwitch->isVisible());  // full screen
    const QJsonObject channels = page.getJsonObject()["data"].toObject()["channel_info"].toObject();
    EXPECT_EQ(channels.keys(), (QStringList{"CH1", "CH2"}));
    EXPECT_EQ(channels["CH1"].toObject()["detection_range"].toString(), QStringLiteral("Customize"));
    EXPECT_EQ(channels["CH1"].toObject()["rule_info"].toObject()["rule_number1"].toObject()["keep"].toString(),
              QStringLiteral("me"));
}

TEST_F(CrowdPageTest, EightClicksPlaceTheAreaWhichIsThenSelectedDraggedAndDeleted)
{
    load(page, QJsonObject{{"CH1", rangeWith({"switch", "detection_range", "rule_info"})}},
         QJsonObject{{"CH1", values(area({}))}});
    showPage();
    // Picture pixels are two device units.
    const QPoint octagon[8] = {{300, 200}, {250, 220}, {200, 220}, {150, 200}, {150, 100}, {200, 80}, {250, 80}, {300, 100}};
    for (const QPoint &c : octagon) {
        EXPECT_FALSE(page.isAreaDone());
        click(c);
    }
    EXPECT_TRUE(page.isAreaDone());
    EXPECT_EQ(page.editMode(), -1);
    EXPECT_EQ(shownArea(), area({{600, 400}, {500, 440}, {400, 440}, {300, 400}, {300, 200}, {400, 160}, {500, 160}, {600, 200}}));
    // Vertex 1 lies right of and below the middle: the tick box reaches left and up.
    EXPECT_EQ(page.selectBox(), QRect(QPoint(283, 183), QPoint(299, 199)));

    // Unselected, a press inside does nothing; the tick box selects even over a handle.
    click({220, 150});
    EXPECT_FALSE(page.isSelected());
    click({290, 190});
    EXPECT_TRUE(page.isSelected());

    // Vertex 3 follows the mouse; past the picture's edge it stays at its last place inside.
    mouse(QEvent::MouseButtonPress, {200, 220});
    mouse(QEvent::MouseMove, {200, 235});
    mouse(QEvent::MouseMove, {200, 260});
    mouse(QEvent::MouseButtonRelease, {200, 260});
    EXPECT_EQ(shownArea()["y3"].toInt(), 470);
    // The whole area moves by an inside drag, but not onto the picture's left edge.
    mouse(QEvent::MouseButtonPress, {220, 150});
    mouse(QEvent::MouseMove, {230, 150});
    mouse(QEvent::MouseButtonRelease, {230, 150});
    EXPECT_EQ(shownArea()["x1"].toInt(), 620);
    mouse(QEvent::MouseButtonPress, {230, 150});
    mouse(QEvent::MouseMove, {60, 150});
    mouse(QEvent::MouseButtonRelease, {60, 150});
    EXPECT_EQ(shownArea()["x1"].toInt(), 620);

    // A crossing area goes out as zeros and keeps its corners on the page.
    QJsonObject crossed = shownArea();
    mouse(QEvent::MouseButtonPress, {310, 200});  // vertex 1's handle
    mouse(QEvent::MouseMove, {150, 40});
    mouse(QEvent::MouseButtonRelease, {150, 40});
    const QJsonObject sent = page.getJsonObject()["data"].toObject()["channel_info"].toObject()["CH1"].toObject()["rule_info"].toObject()
                                 ["rule_number1"].toObject()["rule_rect"].toObject();
    EXPECT_EQ(sent, area({}));
    EXPECT_NE(shownArea(), crossed);

    // Delete needs the selection; Delete All does not; a press then starts a new area.
    page.deleteRect();
    EXPECT_EQ(shownArea(), area({}));
    EXPECT_FALSE(page.isSelected());
    click({100, 100});
    EXPECT_EQ(shownArea()["x1"].toInt(), 200);
    EXPECT_EQ(page.editMode(), 0);
}

}  // namespace
