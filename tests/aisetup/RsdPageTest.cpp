// The RSD page headless: the types the device offers as check boxes, the switch greying the
// settings, two channels' edits in one Set body, and a value the Range does not offer dropped.
#include "aisetup/bvSetupRSDWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

using rulepage::reply;

QJsonObject rsdRange(bool withTypes = true)
{
    QJsonObject items{{"switch", QJsonObject{}}, {"sensitivity", QJsonObject{{"min", 1}, {"max", 10}}}};
    if (withTypes)
        items.insert("detection_type", QJsonObject{{"items", QJsonObject{{"items", QJsonArray{"Person", "Vehicle", "Bike"}}}}});
    return QJsonObject{{"items", items}};
}

QJsonObject rsdValue(bool on, int sensitivity, QJsonArray types)
{
    return QJsonObject{{"switch", on}, {"sensitivity", sensitivity}, {"detection_type", types}};
}

TEST(RsdPageTest, TypesComeFromTheDeviceAndEveryChannelGoesInOneSet)
{
    InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
    bvSetupRSDWidget page;
    page.resize(800, 600);
    page.show();
    page.analysisRSDRange(reply(QJsonObject{{"CH1", rsdRange()}, {"CH10", rsdRange(false)}, {"CH2", rsdRange()},
                                            {"CH3", rsdRange()}},
                                true));
    page.analysisRSDData(reply(QJsonObject{{"CH1", rsdValue(true, 4, {"Vehicle", "Boat"})},
                                           {"CH10", rsdValue(false, 0, {})},
                                           {"CH2", rsdValue(false, 20, {"Person"})},
                                           {"CH3", QJsonObject{{"reason", "no RSD"}}}},
                               false));
    page.updateRSDInterface(QString());
    const auto &f = page.form();
    EXPECT_EQ(page.currentChannel(), QStringLiteral("CH1"));
    EXPECT_EQ(f.m_CombRSDchannel->itemText(1), QStringLiteral("CH10"));
    ASSERT_EQ(page.typeBoxes().size(), 3);
    EXPECT_FALSE(page.typeBoxes()[0]->isChecked());
    EXPECT_TRUE(page.typeBoxes()[1]->isChecked());  // "Boat" is not offered: no box
    EXPECT_EQ(f.m_HSliderSensitivity->value(), 4);
    page.typeBoxes()[2]->setChecked(true);
    f.m_HSliderSensitivity->setValue(7);

    // Channel 2: its switch off greys the slider and the boxes; its 20 shows clamped.
    page.currentChannelChange(QStringLiteral("CH2"));
    EXPECT_FALSE(f.m_HSliderSensitivity->isEnabled());
    EXPECT_FALSE(page.typeBoxes()[0]->isEnabled());
    EXPECT_TRUE(f.m_CombRSDchannel->isEnabled());
    EXPECT_EQ(f.m_HSliderSensitivity->value(), 10);
    f.m_BtnRSDenable->setBtnStatus(true);
    EXPECT_TRUE(page.typeBoxes()[0]->isEnabled());
    QSignalSpy saved(&page, &bvSetupRSDWidget::saveRSDReq);
    f.m_BtnRSDsave->click();
    EXPECT_EQ(saved.count(), 1);

    const QJsonObject channels = page.getJsonObject()["data"].toObject()["channel_info"].toObject();
    EXPECT_EQ(channels.keys(), (QStringList{"CH1", "CH10", "CH2"}));  // the "reason" channel stays out
    EXPECT_EQ(channels["CH1"].toObject(), rsdValue(true, 7, {"Vehicle", "Bike"}));
    EXPECT_EQ(channels["CH2"].toObject(), rsdValue(true, 10, {"Person"}));
    EXPECT_EQ(channels["CH10"].toObject(), rsdValue(false, 0, {}));  // never shown: the device's values

    // The channel with "reason" shows its rows but stores nothing; a time-out leaves only Refresh.
    page.currentChannelChange(QStringLiteral("CH3"));
    EXPECT_FALSE(page.valueMap().contains("CH3"));
    page.refreshTimeOut();
    EXPECT_EQ(f.m_LabRSDResHint->text(), LoadStringFromID(378));
    EXPECT_TRUE(page.typeBoxes().isEmpty());
    EXPECT_FALSE(f.m_CombRSDchannel->isVisible());
}

}  // namespace
