// The line crossing page headless: the rows a device lists, the word <-> text boxes, switching
// rules and channels, the Set body, and the four rules' lines drawn with their side marks and
// arrows, ticked, reshaped, moved and deleted with the mouse.
#include "aisetup/bvSetupLcdWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using rulepage::reply;

QJsonObject lcdRange(std::initializer_list<const char *> keys, int rules = 4)
{
    QJsonObject items;
    for (const char *k : keys) {
        const QString key = QLatin1String(k);
        if (key == "sensitivity")
            items.insert(key, QJsonObject{{"items", QJsonArray{1, 2, 3}}});
        else if (key == "scene")
            items.insert(key, QJsonObject{{"items", QJsonArray{"Indoor"}}});
        else if (key == "detection_type")
            items.insert(key, QJsonObject{{"items", QJsonArray{"Off"}}});
        else
            items.insert(key, QJsonObject{});
    }
    if (rules > 0) {
        QJsonObject ruleItems;
        for (int n = 1; n <= rules; ++n)
            ruleItems.insert(QStringLiteral("rule_number%1").arg(n),
                             QJsonObject{{"items", QJsonObject{{"rule_switch", QJsonObject{}},
                                                               {"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A", "A<-->B"}}}},
                                                               {"rule_line", QJsonObject{{"items", QJsonObject{
                                                                                {"x1", QJsonObject{{"max", 640}}},
                                                                                {"y1", QJsonObject{{"max", 480}}}}}}}}}});
        items.insert("rule_info", QJsonObject{{"items", ruleItems}});
    }
    return QJsonObject{{"items", items}};
}

// A rule with its line in device units (two per picture pixel).
QJsonObject rule(QPoint a, QPoint b, const char *direction = "A->B", bool on = true)
{
    return QJsonObject{{"rule_switch", on},
                       {"rule_type", direction},
                       {"rule_line", QJsonObject{{"x1", a.x()}, {"y1", a.y()}, {"x2", b.x()}, {"y2", b.y()}}},
                       {"extra", 7}};
}

QJsonObject lcdValues(const QJsonObject &rules, const char *scene = "Indoor", const char *type = "Vehicle")
{
    return QJsonObject{{"switch", true}, {"iva_lines", true}, {"sensitivity", 2},       {"scene", scene},
                       {"detection_type", type}, {"rule_info", rules}, {"unknown", 1}};
}

class LineCrossingPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    void load(const QJsonObject &ranges, const QJsonObject &gets)
    {
        page.clearData();
        page.analysisRange(reply(ranges, true));
        page.analysisValue(reply(gets, false));
        page.updateInterface(QString());
    }
    void loadRules(const QJsonObject &rules)
    {
        load(QJsonObject{{"CH1", lcdRange({"switch"})}}, QJsonObject{{"CH1", lcdValues(rules)}});
        ASSERT_TRUE(rulepage::show(page, 1100, 700));
    }
    void mouse(QEvent::Type type, QPoint picture) { rulepage::send(page, type, picture); }
    void click(QPoint picture) { rulepage::click(page, picture); }
    void drag(QPoint from, QPoint to) { rulepage::drag(page, from, to); }
    QJsonObject line(int n) const
    {
        return page.valueMap().value("CH1").value(QStringLiteral("rule_number%1").arg(n)).toJsonObject()["rule_line"].toObject();
    }
    static QJsonObject ends(QPoint a, QPoint b)
    {
        return QJsonObject{{"x1", a.x()}, {"y1", a.y()}, {"x2", b.x()}, {"y2", b.y()}};
    }

    bvSetupLcdWidget page;
};

TEST_F(LineCrossingPageTest, RowsBoxesRulesAndChannelsAreShownSavedAndSent)
{
    const QJsonObject rules{{"rule_number1", rule({0, 0}, {0, 0})}, {"rule_number2", rule({0, 0}, {0, 0}, "B->A", false)},
                            {"rule_number3", rule({0, 0}, {0, 0})}, {"rule_number4", rule({0, 0}, {0, 0})}};
    load(QJsonObject{{"CH1", lcdRange({"switch", "iva_lines", "sensitivity", "scene", "detection_type"})},
                     {"CH2", lcdRange({"switch"}, 0)},
                     {"CH3", lcdRange({"switch", "scene", "detection_type"})}},
         QJsonObject{{"CH1", lcdValues(rules)}, {"CH2", lcdValues(QJsonObject{}, "Outdoor")},
                     {"CH3", lcdValues(rules, "Somewhere", "Bicycle")}});
    page.show();
    const auto &f = page.form();
    EXPECT_FALSE(page.valueMap()["CH1"].contains("unknown"));
    // Fixed lists whatever the device offers; words shown by their texts.
    EXPECT_EQ(f.m_ComboxScene->count(), 2);
    EXPECT_EQ(f.m_ComboxScene->currentText(), LoadStringFromID(1635));
    EXPECT_EQ(f.m_ComboxDType->count(), 4);
    EXPECT_EQ(f.m_ComboxDType->currentText(), LoadStringFromID(1627));
    EXPECT_EQ(f.m_ComboxRType->count(), 3);
    EXPECT_EQ(page.currentRuleNumber(), QStringLiteral("1"));

    // Rule 1's switch edited, rule 3 chosen: rule 1 keeps the edit; rule 2's direction is sent.
    f.m_BtnRSwitch->setBtnStatus(false);
    page.rNumberItemChange(QStringLiteral("2"));
    EXPECT_FALSE(page.valueMap()["CH1"]["rule_number1"].toJsonObject()["rule_switch"].toBool());
    EXPECT_EQ(f.m_ComboxRType->currentText(), QStringLiteral("B->A"));
    page.rTypeChange(QStringLiteral("A<-->B"));
    f.m_ComboxRNumber->setCurrentText(QStringLiteral("2"));
    page.rNumberItemChange(QStringLiteral("1"));
    EXPECT_FALSE(f.m_BtnRSwitch->getBtnStatus());
    page.rNumberItemChange(QStringLiteral("3"));
    f.m_ComboxRNumber->setCurrentText(QStringLiteral("3"));

    // Leaving CH1 with rule 3 chosen saves the form; coming back lists rule 3 first.
    page.curChannelChange(QStringLiteral("CH2"));
    EXPECT_FALSE(f.m_ComboxRNumber->isVisible());  // no rules offered: only the channel and enable rows
    EXPECT_TRUE(f.m_BtnEnable->isVisible());
    page.curChannelChange(QStringLiteral("CH1"));
    QStringList numbers;
    for (int i = 0; i < f.m_ComboxRNumber->count(); ++i)
        numbers << f.m_ComboxRNumber->itemText(i);
    EXPECT_EQ(numbers, (QStringList{"3", "1", "2", "4"}));
    EXPECT_EQ(page.currentRuleNumber(), QStringLiteral("3"));

    // Words back from texts: unknown scene and type go out as the outdoor and both-kinds words.
    page.curChannelChange(QStringLiteral("CH3"));
    EXPECT_EQ(f.m_ComboxScene->currentText(), LoadStringFromID(1634));
    EXPECT_EQ(f.m_ComboxDType->currentText(), LoadStringFromID(1628));
    page.saveChannelConfig(QStringLiteral("CH3"));
    EXPECT_EQ(page.valueMap()["CH3"]["scene"].toString(), QStringLiteral("Outdoor"));
    EXPECT_EQ(page.valueMap()["CH3"]["detection_type"].toString(), QStringLiteral("Pedestrian & Vehicle"));

    // The enable switch greys the settings, not the channel box or the buttons.
    f.m_BtnEnable->setBtnStatus(false);
    EXPECT_FALSE(f.m_ComboxRType->isEnabled());
    EXPECT_TRUE(f.m_ComboxChannel->isEnabled());
    EXPECT_TRUE(f.m_BtnDeleteAll->isEnabled());

    const QJsonObject ch1 = page.getHttpObject()["data"].toObject()["channel_info"].toObject()["CH1"].toObject();
    EXPECT_EQ(ch1.keys(), (QStringList{"chn_index", "detection_type", "iva_lines", "page", "rule", "rule_info", "scene",
                                       "sensitivity", "switch"}));
    EXPECT_EQ(ch1["page"].toString(), QStringLiteral("chn_lcd"));
    EXPECT_EQ(ch1["chn_index"].toString(), QStringLiteral("CH1"));
    EXPECT_EQ(ch1["rule"].toObject()["rule_number"].toString(), QStringLiteral("rule_number3"));
    const QJsonObject sentRules = ch1["rule_info"].toObject();
    EXPECT_EQ(sentRules.keys(), (QStringList{"rule_number1", "rule_number2", "rule_number3", "rule_number4"}));
    EXPECT_EQ(sentRules["rule_number2"].toObject()["rule_type"].toString(), QStringLiteral("A<-->B"));
    EXPECT_EQ(sentRules["rule_number2"].toObject()["rule_number"].toString(), QStringLiteral("rule_number2"));
    EXPECT_EQ(sentRules["rule_number2"].toObject()["extra"].toInt(), 7);
}

// Side marks and arrows on the horizontal line (0, 100)-(200, 100): A above and B below when
// drawn left to right; arrows run from the middle 30 pixels toward the side the direction names.
TEST_F(LineCrossingPageTest, ArrowsPointToTheSidesTheDirectionNames)
{
    const struct
    {
        QPoint a, b;
        const char *direction;
        bool below, above;
    } cases[] = {
        {{0, 200}, {400, 200}, "A->B", true, false},   {{0, 200}, {400, 200}, "B->A", false, true},
        {{0, 200}, {400, 200}, "A<-->B", true, true},  {{400, 200}, {0, 200}, "A->B", false, true},
        {{0, 200}, {400, 200}, "sideways", false, false},
    };
    for (const auto &c : cases) {
        loadRules(QJsonObject{{"rule_number1", rule(c.a, c.b, c.direction)}});
        const QImage shot = page.grab().toImage();
        auto arrowAt = [&](int y) {
            for (int x = 98; x <= 102; ++x) {
                const QColor px = shot.pixelColor(page.pictureOrigin() + QPoint(x, y));
                if (px.blue() > 180 && px.red() < 140)
                    return true;
            }
            return false;
        };
        EXPECT_EQ(arrowAt(115), c.below) << c.direction;
        EXPECT_EQ(arrowAt(85), c.above) << c.direction;
        EXPECT_TRUE(page.isLineDone(1));
    }
}

TEST_F(LineCrossingPageTest, LinesAreDrawnForTheChosenRuleTickedReshapedMovedAndDeleted)
{
    loadRules(QJsonObject{{"rule_number1", rule({0, 0}, {0, 0})}, {"rule_number2", rule({0, 0}, {0, 0})}});
    // A press and release without moving leaves no line.
    click({100, 100});
    EXPECT_EQ(line(1), ends({0, 0}, {0, 0}));
    // Rule 1 drawn; the next press draws nothing while rule 1 has its line.
    drag({20, 100}, {120, 100});
    EXPECT_EQ(line(1), ends({40, 200}, {240, 200}));
    EXPECT_TRUE(page.isLineDone(1));
    EXPECT_EQ(page.selectBox(1), QRect(20, 100, 17, 17));
    drag({200, 50}, {260, 50});
    EXPECT_EQ(line(2), ends({0, 0}, {0, 0}));
    // Rule 2 chosen: its line; then ticking 2 unticks 1.
    page.rNumberItemChange(QStringLiteral("2"));
    drag({200, 50}, {260, 150});
    EXPECT_EQ(line(2), ends({400, 100}, {520, 300}));
    // Rule 2 starts right of the middle: its box reaches left.
    EXPECT_EQ(page.selectBox(2), QRect(183, 50, 17, 17));
    click({25, 105});
    EXPECT_TRUE(page.isSelected(1));
    click({190, 55});
    EXPECT_TRUE(page.isSelected(2));
    EXPECT_FALSE(page.isSelected(1));
    click({190, 55});
    EXPECT_FALSE(page.isSelected(2));
    click({25, 105});

    // The start dragged onto the end lands one unit right of and below it; where both ends
    // share a place the start's handle wins. The tick box covers part of the start's handle and
    // is tested first.
    drag({16, 96}, {120, 100});
    EXPECT_EQ(line(1), ends({241, 201}, {240, 200}));
    EXPECT_TRUE(page.isSelected(1));
    drag({116, 96}, {20, 100});
    EXPECT_EQ(line(1), ends({40, 200}, {240, 200}));
    // The flat line is grabbed up to 7 pixels below it; a move past the left edge is refused.
    drag({80, 106}, {80, 126});
    EXPECT_EQ(line(1), ends({40, 240}, {240, 240}));
    drag({80, 120}, {62, 120});
    EXPECT_EQ(line(1), ends({4, 240}, {204, 240}));
    drag({80, 120}, {76, 120});
    EXPECT_EQ(line(1), ends({4, 240}, {204, 240}));

    // Delete takes the ticked line only; Delete All the rules that exist, inventing none.
    page.form().m_BtnDelete->click();
    EXPECT_EQ(line(1), ends({0, 0}, {0, 0}));
    EXPECT_NE(line(2), ends({0, 0}, {0, 0}));
    EXPECT_FALSE(page.isLineDone(1));
    page.form().m_BtnDeleteAll->click();
    EXPECT_EQ(line(2), ends({0, 0}, {0, 0}));
    EXPECT_EQ(page.valueMap()["CH1"].keys(), (QStringList{"current RNumber", "detection_type", "iva_lines", "rule_number1",
                                                           "rule_number2", "scene", "sensitivity", "switch"}));
}

}  // namespace
