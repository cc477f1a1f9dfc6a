// The person/vehicle (and licence-plate) detection page headless: the rows its Range lists, the
// snapshot rows of interval mode, the detection type as a list of ticks or one word, the Set body
// (every served channel, none marked "reason", a bad area as zeros), and the custom area drawn,
// moved in device scale, and ignored while the range is full screen.
#include "aisetup/bvSetupPVDWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace detection_page {

using rulepage::reply;

QJsonObject quad(std::initializer_list<QPoint> c) { return rulepage::corners(c, 4); }

QJsonObject pvdRange(const QJsonObject &detectionType, int xmax = 1000, int ymax = 1000)
{
    QJsonObject maxima;
    for (int n = 1; n <= 4; ++n) {
        maxima.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", xmax}});
        maxima.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", ymax}});
    }
    QJsonObject items{{"switch", QJsonObject{}},
                      {"snap_mode", QJsonObject{{"items", QJsonArray{"Default", "RealTimeMode", "IntervalMode"}}}},
                      {"snap_num", QJsonObject{{"items", QJsonArray{"Unlimited", 1, 3}}}},
                      {"snap_frequency", QJsonObject{{"min", 1}, {"max", 60}}},
                      {"sensitivity", QJsonObject{{"min", 1}, {"max", 100}}},
                      {"rule_info", QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", QJsonObject{
                           {"detection_range", QJsonObject{{"items", QJsonArray{"FullScreen", "Customize"}}}},
                           {"rule_rect", QJsonObject{{"items", maxima}}}}}}}}}}}};
    if (!detectionType.isEmpty())
        items.insert("detection_type", detectionType);
    return QJsonObject{{"items", items}};
}

const QJsonObject kArrayType{{"type", "array"}, {"items", QJsonObject{{"items", QJsonArray{"Pedestrian", "Motor Vehicle"}}}}};
const QJsonObject kStringType{{"type", "string"}, {"items", QJsonArray{"Off", "Pedestrian", "Vehicle", "Pedestrian & Vehicle"}}};

QJsonObject pvdValues(const QJsonValue &type, const QString &range, const QJsonObject &rect)
{
    return QJsonObject{{"switch", true},
                       {"snap_mode", "IntervalMode"},
                       {"snap_num", 3},
                       {"snap_frequency", 5},
                       {"sensitivity", 50},
                       {"detection_type", type},
                       {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"detection_range", range}, {"rule_rect", rect}, {"keep", 1}}}}}};
}

class DetectionPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    void load(const QJsonObject &range, const QJsonObject &values, const QJsonObject &ch2 = {})
    {
        page.clearData();
        QJsonObject ranges{{"CH1", range}, {"CH3", range}}, gets{{"CH1", values}, {"CH3", QJsonObject{{"reason", "busy"}}}};
        if (!ch2.isEmpty()) {
            ranges.insert("CH2", range);
            gets.insert("CH2", ch2);
        }
        page.analysisPVDRange(reply(ranges, true));
        page.analysisPVDData(reply(gets, false));
        page.updatePVDInterface(QString());
    }
    void showPage() { ASSERT_TRUE(rulepage::show(page, 1100, 800)); }
    QJsonObject sent(const char *ch = "CH1") const { return page.getJsonObject()["data"].toObject()["channel_info"].toObject()[ch].toObject(); }
    QJsonObject area() const { return page.valueMap().value("CH1").value("rule_info").toJsonObject()["rule_rect"].toObject(); }
    void pickRange(int text)
    {
        BvXPComboBox *c = page.form().m_CombPVDdetectionRange;
        c->setCurrentText(LoadStringFromID(text));
        page.update();
        page.repaint();
    }
    void save() { page.form().m_BtnPVDsave->click(); }

    bvSetupPVDWidget page;
};

TEST_F(DetectionPageTest, SnapshotRowsShowInIntervalModeAndWordsGoBackAsTheDeviceSpellsThem)
{
    load(pvdRange(kStringType), pvdValues("Pedestrian & Vehicle", "FullScreen", quad({})));
    const auto &f = page.form();
    EXPECT_EQ(f.m_CombPVDsnapMode->count(), 3);
    EXPECT_EQ(f.m_CombPVDsnapMode->currentText(), LoadStringFromID(1616));
    EXPECT_FALSE(f.m_CombPVDsnapNum->isHidden());
    EXPECT_EQ(f.m_CombPVDsnapNum->itemText(0), LoadStringFromID(1617));
    EXPECT_EQ(f.m_CombPVDsnapNum->currentText(), "3") << "a number item shows as it is";
    EXPECT_EQ(f.m_LabPVDsensitivityRange->text(), "(1~100)");
    EXPECT_EQ(f.m_CombPVDdetectionType->currentText(), LoadStringFromID(1628));
    EXPECT_TRUE(f.m_LabPVDmaxPixel->isHidden()) << "a setting the Range lacks gets no row";
    page.ChangePVDmodel(LoadStringFromID(1614));
    EXPECT_TRUE(f.m_CombPVDsnapNum->isHidden());
    EXPECT_TRUE(f.m_SpinbPVDsnapFrequency->isHidden());
    f.m_CombPVDsnapNum->setCurrentIndex(0);
    f.m_CombPVDsnapMode->setCurrentIndex(1);
    save();
    const QJsonObject ch = sent();
    EXPECT_EQ(ch["snap_mode"].toString(), "RealTimeMode");
    EXPECT_EQ(ch["snap_num"].toString(), "Unlimited");
    EXPECT_EQ(ch["detection_type"].toString(), "Pedestrian & Vehicle");
    EXPECT_EQ(ch["rule_info"].toObject()["rule_number1"].toObject()["keep"].toInt(), 1) << "other members go back unchanged";
}

TEST_F(DetectionPageTest, AnArrayDetectionTypeIsTickedAndSentAsAList)
{
    struct Case
    {
        QJsonArray ticked;
        bool pedestrian, motor;
    } const cases[] = {{QJsonArray{"Motor Vehicle"}, false, true}, {QJsonArray{}, false, false}, {QJsonArray{"Pedestrian", "Motor Vehicle"}, true, true}};
    for (const Case &c : cases) {
        load(pvdRange(kArrayType), pvdValues(c.ticked, "FullScreen", quad({})));
        EXPECT_TRUE(page.form().m_CombPVDdetectionType->isHidden());
        EXPECT_FALSE(page.pedestrianBox()->isHidden());
        EXPECT_FALSE(page.motorVehicleBox()->isHidden());
        EXPECT_TRUE(page.nonMotorVehicleBox()->isHidden()) << "not offered by the Range";
        EXPECT_EQ(page.nonMotorVehicleBox()->text(), LoadStringFromID(1414)) << "labelled as what it sends";
        for (const QCheckBox *b : {page.pedestrianBox(), page.motorVehicleBox(), page.nonMotorVehicleBox()})
            EXPECT_TRUE(QKeySequence::mnemonic(b->text()).isEmpty()) << "an \"&\" of a text shows, it is no shortcut";
        EXPECT_EQ(page.pedestrianBox()->isChecked(), c.pedestrian);
        EXPECT_EQ(page.motorVehicleBox()->isChecked(), c.motor);
        save();
        EXPECT_EQ(sent()["detection_type"].toArray(), c.ticked) << "an array even with one name or none";
    }
}

TEST_F(DetectionPageTest, EveryServedChannelIsSentAndTheSwitchOnlyGreysTheSettings)
{
    const QJsonObject ch2 = pvdValues("Vehicle", "Customize", quad({{100, 100}, {900, 100}, {900, 900}, {100, 900}}));
    load(pvdRange(kStringType), pvdValues("Off", "FullScreen", quad({})), ch2);
    EXPECT_EQ(page.form().m_CombPVDchannel->count(), 3);
    page.form().m_SpinbPVDsensitivity->setValue(70);
    page.form().m_BtnPVDenable->setBtnStatus(false);
    EXPECT_FALSE(page.form().m_SpinbPVDsensitivity->isEnabled());
    EXPECT_TRUE(page.form().m_BtnPVDsave->isEnabled());
    save();
    const QJsonObject channels = page.getJsonObject()["data"].toObject()["channel_info"].toObject();
    EXPECT_EQ(channels.keys(), (QStringList{"CH1", "CH2"})) << "a channel marked \"reason\" is never sent";
    EXPECT_EQ(sent()["sensitivity"].toInt(), 70);
    EXPECT_FALSE(sent()["switch"].toBool());
    EXPECT_EQ(sent("CH2")["detection_type"].toString(), "Vehicle");
    EXPECT_EQ(sent("CH2")["rule_info"].toObject()["rule_number1"].toObject()["rule_rect"].toObject(), ch2["rule_info"].toObject()["rule_number1"].toObject()["rule_rect"].toObject());
}

TEST_F(DetectionPageTest, TheCustomAreaIsDrawnInDeviceScaleAndIgnoredWhileFullScreen)
{
    load(pvdRange(kStringType), pvdValues("Off", "FullScreen", quad({})));
    showPage();
    rulepage::click(page, {160, 120});
    EXPECT_EQ(page.editMode(), -1) << "full screen: no drawing";
    EXPECT_EQ(area(), quad({}));
    pickRange(1061);
    const QPoint c[] = {{160, 120}, {300, 120}, {200, 60}, {160, 200}};  // a bow-tie
    for (const QPoint &p : c)
        rulepage::click(page, p);
    EXPECT_EQ(area(), quad({{500, 500}, {937, 500}, {625, 250}, {500, 833}}));
    EXPECT_TRUE(page.isAreaDone());
    save();
    const QJsonObject rule = sent()["rule_info"].toObject()["rule_number1"].toObject();
    EXPECT_EQ(rule["detection_range"].toString(), "Customize");
    EXPECT_EQ(rule["rule_rect"].toObject(), quad({})) << "a crossing area goes out as zeros";
    EXPECT_EQ(area(), quad({{500, 500}, {937, 500}, {625, 250}, {500, 833}})) << "the page keeps it";
}

TEST_F(DetectionPageTest, AWholeAreaMoveAddsTheStepInDeviceUnits)
{
    load(pvdRange(kStringType, 1920, 1080), pvdValues("Off", "Customize", quad({{192, 108}, {768, 108}, {768, 540}, {192, 540}})));
    showPage();
    ASSERT_TRUE(page.isAreaDone());
    rulepage::click(page, page.selectBox().center());
    ASSERT_TRUE(page.isSelected());
    rulepage::drag(page, {80, 80}, {180, 140});
    EXPECT_EQ(area(), quad({{792, 378}, {1368, 378}, {1368, 810}, {792, 810}}));
    // A move that would bring a corner to x 0 is refused.
    rulepage::drag(page, {200, 100}, {60, 100});
    EXPECT_EQ(area(), quad({{792, 378}, {1368, 378}, {1368, 810}, {792, 810}}));
}

}  // namespace detection_page
