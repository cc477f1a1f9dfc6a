// The face detection page headless: the rows its modes show, what a save writes or refuses, the
// Set body, and the zone and line drawn with the mouse.
#include "aisetup/bvSetupFDWidget.h"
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
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using rulepage::reply;

// Builds the Range's limits for corners 1 to n. The y limit is three quarters of the x limit, so a
// max of 640 gives 480 for y.
QJsonObject maxima(int corners, int max)
{
    QJsonObject items;
    for (int n = 1; n <= corners; ++n) {
        items.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", max}});
        items.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", max * 3 / 4}});
    }
    return QJsonObject{{"items", items}};
}

// One channel of the Range reply, with every row the page can show. The word order matters: the
// tests choose box entries by index and expect 0 to be FullScreen and 1 to be Line or B->A.
QJsonObject faceRange()
{
    auto list = [](std::initializer_list<const char *> items) {
        QJsonArray a;
        for (const char *i : items)
            a.append(QLatin1String(i));
        return QJsonObject{{"items", a}};
    };
    const QJsonObject rule{{"rule_kind", list({"Rect", "Line"})},
                           {"detection_range", list({"FullScreen", "Customize"})},
                           {"rule_type", list({"A->B", "B->A"})},
                           {"rule_rect", maxima(4, 640)},
                           {"rule_line", maxima(2, 640)}};
    // Pitch ends at 90 while roll and yaw reach 180. The save test relies on this lower limit to
    // see a default value cut to the Range.
    return QJsonObject{{"items", QJsonObject{
        {"switch", QJsonObject{}}, {"face_enhance", QJsonObject{}}, {"iva_lines", QJsonObject{}},
        {"snap_mode", list({"RealTimeMode", "OptimalMode", "IntervalMode"})},
        {"apply_mode", list({"FrontalView", "MultiiView", "Customize"})},
        {"snap_num", list({"Unlimited", "1", "3"})},
        {"snap_frequency", QJsonObject{{"min", 1}, {"max", 60}}},
        {"pitch_range", QJsonObject{{"min", 0}, {"max", 90}}},
        {"roll_range", QJsonObject{{"min", 0}, {"max", 180}}},
        {"yaw_range", QJsonObject{{"min", 0}, {"max", 180}}},
        {"picture_quality", QJsonObject{{"min", 1}, {"max", 100}}},
        {"min_pixel", QJsonObject{{"min", 0}, {"max", 1000}}},
        {"max_pixel", QJsonObject{{"min", 0}, {"max", 1000}}},
        {"rule_info", QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", rule}}}}}}}}}};
}

// Names the values in the order x1, y1, x2, y2 and so on. Pass four for a line or eight for a
// zone: there are only eight keys, and a comparison with the page's object fails if a key is
// absent.
QJsonObject corners(std::initializer_list<int> v)
{
    static const char *const keys[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    QJsonObject o;
    int i = 0;
    for (int x : v)
        o.insert(QLatin1String(keys[i++]), x);
    return o;
}

// One channel of the Get reply. "kept" is a rule member the Range does not list, there to show
// that a Set hands it back. The detection range is Customize even for the Line kind, which hides
// that row.
QJsonObject faceValue(const char *snap, const char *apply, const char *kind, const QJsonObject &zone,
                      const QJsonObject &line = corners({0, 0, 0, 0}))
{
    return QJsonObject{{"switch", true},         {"face_enhance", false},   {"iva_lines", true},
                       {"snap_mode", snap},      {"apply_mode", apply},     {"snap_num", "3"},
                       {"snap_frequency", 5},    {"pitch_range", 20},       {"roll_range", 20},
                       {"yaw_range", 20},        {"picture_quality", 80},   {"min_pixel", 40},
                       {"max_pixel", 400},
                       {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"rule_kind", kind}, {"detection_range", "Customize"},
                                                                              {"rule_type", "A->B"}, {"rule_rect", zone},
                                                                              {"rule_line", line}, {"kept", 1}}}}}};
}

class FaceDetectionPageTest : public ::testing::Test
{
protected:
    // Runs once, before the first fixture and its page are constructed.
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    // The Range goes in before the values, and the interface is filled last from both. The page
    // must be shown too, because isVisible() is false for every child of a hidden window.
    void load(const QJsonObject &ranges, const QJsonObject &gets)
    {
        page.clearData();
        page.analysisFDRange(reply(ranges, true));
        page.analysisFDData(reply(gets, false));
        page.resize(1200, 1200);
        page.show();
        page.updateFDInterface(QString());
    }
    // A failed ASSERT here leaves only this helper, not the test that called it. repaint() paints
    // at once instead of queueing, so the page is drawn before the first mouse event.
    void showPicture()
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.repaint();
    }
    // Positions are picture pixels, half the device units found in the saved rule: (50, 50) is
    // stored as 100, 100.
    void mouse(QEvent::Type type, QPoint picture) { rulepage::send(page, type, picture, Qt::RightButton); }
    void click(QPoint picture) { rulepage::click(page, picture, Qt::RightButton); }
    // The page keeps the rule directly under "rule_info", without the "rule_number1" level that
    // the Get and the Set have.
    QJsonObject rule() const { return page.valueMap().value(page.currentChannel()).value("rule_info").toJsonObject(); }
    // Builds the whole Set body anew on each call, so it reflects the page as it is now. A channel
    // that is not in the body comes back as an empty object.
    QJsonObject sentChannel(const char *ch) const
    {
        return page.getJsonObject()["data"].toObject()["channel_info"].toObject()[ch].toObject();
    }

    bvSetupFDWidget page;
};

TEST_F(FaceDetectionPageTest, ModesShowTheirRowsAndASaveWritesWordsOrIsRefused)
{
    const QJsonObject square = corners({100, 100, 400, 100, 400, 300, 100, 300});
    // The square with corners 1 and 2 swapped: sides 2-3 and 4-1 now cross at (250, 200).
    const QJsonObject bowTie = corners({400, 100, 100, 100, 400, 300, 100, 300});
    load(QJsonObject{{"CH1", faceRange()}, {"CH2", faceRange()}, {"CH10", faceRange()},
                     {"CH3", QJsonObject{{"reason", "no face detection"}}}},
         QJsonObject{{"CH1", faceValue("IntervalMode", "Customize", "Rect", square)},
                     {"CH2", faceValue("RealTimeMode", "FrontalView", "Line", bowTie)},
                     {"CH10", faceValue("OptimalMode", "MultiiView", "Rect", bowTie)}});
    const auto &f = page.form();
    ASSERT_EQ(f.m_CombFDchannel->count(), 3);  // the Range's "reason" channel is not offered
    // Channel names sort as text, not by number, so CH10 comes before CH2.
    EXPECT_EQ(f.m_CombFDchannel->itemText(1), QStringLiteral("CH10"));
    EXPECT_EQ(page.currentChannel(), QStringLiteral("CH1"));
    EXPECT_TRUE(f.m_CombFDsnapNum->isVisible());
    EXPECT_TRUE(f.m_SpinbFDsnapFrequency->isVisible());
    EXPECT_TRUE(f.m_SpinbFDpitchRange->isVisible());
    EXPECT_TRUE(f.m_BtnFDmultiDefault->isVisible());
    EXPECT_TRUE(f.m_CombFDdetectionRange->isVisible());
    EXPECT_FALSE(f.m_CombFDruleType->isVisible());
    EXPECT_EQ(f.m_CombFDsnapNum->currentText(), QStringLiteral("3"));

    // The multi-view defaults pass through the Range: pitch stops at 90.
    f.m_BtnFDmultiDefault->click();
    // Created after the defaults click, so it counts only what the Save button causes.
    QSignalSpy saved(&page, &bvSetupFDWidget::savaFDRrq);
    f.m_BtnFDsave->click();
    ASSERT_EQ(saved.count(), 1);
    // The Get delivered 20, so 90 can only come from the defaults button and the save.
    EXPECT_EQ(page.valueMap()["CH1"]["pitch_range"].toInt(), 90);
    EXPECT_EQ(page.valueMap()["CH1"]["snap_mode"].toString(), QStringLiteral("IntervalMode"));
    // A minimum face size not below the maximum is refused, and no Set is asked.
    f.m_SpinbFDminPixel->setValue(400);
    // Equal values test the boundary: 400 against 400 is already refused.
    f.m_SpinbFDmaxPixel->setValue(400);
    f.m_BtnFDsave->click();
    EXPECT_EQ(saved.count(), 1);
    // Still the delivered 40: a refused save leaves the stored value alone as well as sending no
    // request.
    EXPECT_EQ(page.valueMap()["CH1"]["min_pixel"].toInt(), 40);

    // Channel 2 (the refused edits of channel 1 are dropped): the line kind shows the rule type.
    page.currentFDChannelChange(QStringLiteral("CH2"));
    // Real-time mode hides the snapshot count, the frontal view hides the angles, and the line
    // kind swaps the detection range for the rule type.
    EXPECT_FALSE(f.m_CombFDsnapNum->isVisible());
    EXPECT_FALSE(f.m_SpinbFDpitchRange->isVisible());
    EXPECT_TRUE(f.m_CombFDruleType->isVisible());
    EXPECT_FALSE(f.m_CombFDdetectionRange->isVisible());
    f.m_CombFDruleType->setCurrentIndex(1);
    ASSERT_TRUE(page.saveFDChannelConfig(QStringLiteral("CH2")));
    EXPECT_EQ(rule()["rule_kind"].toString(), QStringLiteral("Line"));
    EXPECT_EQ(rule()["rule_type"].toString(), QStringLiteral("B->A"));
    // The row is hidden for a line, yet its delivered value survives the save.
    EXPECT_EQ(rule()["detection_range"].toString(), QStringLiteral("Customize"));

    // The Set: every delivered channel, even never shown; a bow-tie zone as zeros, kept on the page.
    EXPECT_EQ(sentChannel("CH1")["rule_info"].toObject()["rule_number1"].toObject()["rule_rect"].toObject(), square);
    const QJsonObject ch10 = sentChannel("CH10")["rule_info"].toObject()["rule_number1"].toObject();
    EXPECT_EQ(ch10["rule_rect"].toObject(), corners({0, 0, 0, 0, 0, 0, 0, 0}));
    // CH10 was never shown, and its unlisted rule member still goes out although the zone beside
    // it was zeroed.
    EXPECT_EQ(ch10["kept"].toInt(), 1);
    EXPECT_EQ(page.valueMap()["CH10"]["rule_info"].toJsonObject()["rule_rect"].toObject(), bowTie);
    EXPECT_FALSE(sentChannel("CH1").contains("face_attribute"));  // the Get did not deliver it
    EXPECT_FALSE(page.getJsonObject()["data"].toObject()["channel_info"].toObject().contains("CH3"));
}

// A zone being placed ends with its channel: shown another channel, the tracked mouse and the
// next click leave that channel's zone as it was.
TEST_F(FaceDetectionPageTest, AZoneBeingPlacedEndsWithItsChannel)
{
    const QJsonObject square = corners({100, 100, 400, 100, 400, 300, 100, 300});
    load(QJsonObject{{"CH1", faceRange()}, {"CH2", faceRange()}},
         QJsonObject{{"CH1", faceValue("RealTimeMode", "FrontalView", "Rect", corners({0, 0, 0, 0, 0, 0, 0, 0}))},
                     {"CH2", faceValue("RealTimeMode", "FrontalView", "Rect", square)}});
    showPicture();
    click({20, 200});
    click({120, 200});
    // Two corners are down and the zone is unfinished: 0 means an edit is under way, -1 means
    // none.
    ASSERT_EQ(page.editMode(), 0);
    page.currentFDChannelChange(QStringLiteral("CH2"));
    page.repaint();
    EXPECT_EQ(page.editMode(), -1);
    // A move with no button held, as mouse tracking sends it. This point and the next click lie
    // outside CH2's square, which spans (50, 50) to (200, 150) in picture pixels, so a change
    // could only come from the unfinished zone.
    rulepage::send(page, QEvent::MouseMove, {300, 230}, Qt::NoButton, false);
    click({310, 10});
    EXPECT_EQ(rule()["rule_rect"].toObject(), square);
    EXPECT_EQ(sentChannel("CH2")["rule_info"].toObject()["rule_number1"].toObject()["rule_rect"].toObject(), square);
}

TEST_F(FaceDetectionPageTest, AZoneIsPlacedCornerByCornerAndALineByADrag)
{
    // An all-zero zone counts as not placed, so the first click starts a new one.
    load(QJsonObject{{"CH1", faceRange()}}, QJsonObject{{"CH1", faceValue("RealTimeMode", "FrontalView", "Rect", corners({0, 0, 0, 0, 0, 0, 0, 0}))}});
    showPicture();
    // Picture pixels are two device units.
    for (const QPoint &c : {QPoint(50, 50), QPoint(200, 50), QPoint(200, 150), QPoint(50, 150)})
        click(c);
    EXPECT_EQ(rule()["rule_rect"].toObject(), corners({100, 100, 400, 100, 400, 300, 100, 300}));
    EXPECT_EQ(page.editMode(), -1);
    // The tick box has its top left at corner 1 and is 17 pixels wide, so the click at (55, 55)
    // falls inside it.
    EXPECT_EQ(page.rectSelectBox(), QRect(50, 50, 17, 17));
    click({55, 55});
    EXPECT_TRUE(page.isRectSelected());
    // A corner's box wins over the inside: corner 3 is dragged, not the zone.
    mouse(QEvent::MouseButtonPress, {200, 150});
    mouse(QEvent::MouseMove, {220, 170});
    mouse(QEvent::MouseButtonRelease, {220, 170});
    EXPECT_EQ(rule()["rule_rect"].toObject()["x3"].toInt(), 440);
    // Moving the whole zone by these 20 pixels would have made x1 140.
    EXPECT_EQ(rule()["rule_rect"].toObject()["x1"].toInt(), 100);

    // Full screen: a press on the picture changes nothing.
    const auto &f = page.form();
    f.m_CombFDdetectionRange->setCurrentIndex(0);
    const QJsonObject before = rule();
    // The same spot that selected the zone above; here the selection and the rule both stay as
    // they were.
    click({55, 55});
    EXPECT_TRUE(page.isRectSelected());
    EXPECT_EQ(rule(), before);

    // The line kind: a click alone leaves no line; a drag draws one; an end never lands on the other.
    f.m_CombFDruleKind->setCurrentIndex(1);
    // The slot takes the box's current text, so the index has to be set first.
    page.rKindChange(f.m_CombFDruleKind->currentText());
    click({100, 100});
    // Both ends would share one point, and such a line is stored as zeros, meaning none.
    EXPECT_EQ(rule()["rule_line"].toObject(), corners({0, 0, 0, 0}));
    mouse(QEvent::MouseButtonPress, {100, 100});
    mouse(QEvent::MouseMove, {250, 100});
    mouse(QEvent::MouseButtonRelease, {250, 100});
    EXPECT_EQ(rule()["rule_line"].toObject(), corners({200, 200, 500, 200}));
    click(page.lineSelectBox().center());
    ASSERT_TRUE(page.isLineSelected());
    mouse(QEvent::MouseButtonPress, {96, 96});  // end 1's box, outside the tick box
    mouse(QEvent::MouseMove, {250, 100});
    mouse(QEvent::MouseButtonRelease, {250, 100});
    // End 1 was dropped exactly on end 2 at 500, 200. It lands one device unit further right and
    // down, so the line keeps a length.
    EXPECT_EQ(rule()["rule_line"].toObject(), corners({501, 201, 500, 200}));
}

}  // namespace
