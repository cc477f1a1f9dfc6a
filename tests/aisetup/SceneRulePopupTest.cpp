// The counting scenario's rule popup headless: replies in through its own reply slot, the form
// for its one channel, the Set body of every channel, the refused-save messages, a window that
// ends before it starts, the picture area sized by the first paint, and a line drawn with its
// default zone, selected and removed.
#include "aisetup/bvSceneCCountWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace scene_rule_popup {

using rulepage::reply;

// Gives the text of the current toast, or an empty string when there is no popup or label. It
// reads what is there now, so an unchanged text does not tell whether the same message was shown
// twice.
QString toast()
{
    Widget_Popup *p = Msg().toastPopup();
    return p && p->textLabel() ? p->textLabel()->text() : QString();
}

// The range of one channel as the device describes it, with each nested level wrapped in "items".
// Both axes run to 10000, and the only rule is "rule_number1".
QJsonObject ccRange()
{
    QJsonObject rect, line;
    for (int n = 1; n <= 4; ++n) {
        rect.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", 10000}});
        rect.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", 10000}});
    }
    for (int n = 1; n <= 2; ++n) {
        line.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", 10000}});
        line.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", 10000}});
    }
    const QJsonObject rule{{"rule_rect", QJsonObject{{"items", rect}}}, {"rule_line", QJsonObject{{"items", line}}},
                           {"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A"}}}}};
    // The order of the types matters: the tests choose "Vehicle" by index 2. "dropped" and "keep"
    // of ccValues are left out here on purpose of the checks on the Set body.
    return QJsonObject{{"items", QJsonObject{{"switch", QJsonObject{}},
                                             {"type", QJsonObject{{"items", QJsonArray{"Motion", "Person", "Vehicle"}}}},
                                             {"sensitivity", QJsonObject{{"items", QJsonArray{1, 2, 3}}}},
                                             {"iva_lines", QJsonObject{}},
                                             {"start_time", QJsonObject{}},
                                             {"end_time", QJsonObject{}},
                                             {"alarm_num", QJsonObject{}},
                                             {"rule_info", QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", rule}}}}}}}}}};
}

// The values of one channel that fit ccRange, plus two marker keys: "dropped" beside the settings
// and "keep" inside the rule. The window from 08:00 to 20:00 is what the start time tests work
// against.
QJsonObject ccValues(const QJsonObject &rect, const QJsonObject &line, const QString &type = QStringLiteral("Person"))
{
    return QJsonObject{{"switch", true},        {"type", type},          {"sensitivity", 2},   {"iva_lines", true},
                       {"start_time", "08:00:00"}, {"end_time", "20:00:00"}, {"alarm_num", 40},  {"reset_count", false},
                       {"dropped", 1},
                       {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"rule_rect", rect}, {"rule_line", line},
                                                                               {"rule_type", "A->B"}, {"keep", "me"}}}}}};
}

const QJsonObject kNoRect = rulepage::corners({}, 4);
const QJsonObject kNoLine = rulepage::corners({}, 2);
const QJsonObject kLine = rulepage::corners({{2000, 5000}, {8000, 5000}}, 2);
// The corners go bottom right, bottom left, top left, top right. Objects are compared key by key,
// so the same rectangle started at another corner would not be equal.
const QJsonObject kRect = rulepage::corners({{7000, 6000}, {3000, 6000}, {3000, 4000}, {7000, 4000}}, 4);

class SceneRulePopupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    // The popup for channel index 1 (CH2), its replies handed in as the device would route them.
    void load(const QJsonObject &ch2, const QJsonObject &ch1 = {})
    {
        // Index 75 carries the ranges and 76 the values, in that order; the last argument 0 marks
        // a reply that succeeded.
        popup.HttpRespSlot(75, reply(QJsonObject{{"CH1", ccRange()}, {"CH2", ccRange()}}, true), 0);
        QJsonObject gets{{"CH2", ch2}};
        // Without values for CH1 the reply holds CH2 alone, although the range names both
        // channels.
        if (!ch1.isEmpty())
            gets.insert("CH1", ch1);
        popup.HttpRespSlot(76, reply(gets, false), 0);
    }
    // The picture gets its size at the first paint, so pixel() and the mouse helpers need this
    // call first. The picture size test calculates with these 1300 by 700 pixels.
    void showPopup() { ASSERT_TRUE(rulepage::show(popup, 1300, 700)); }
    // Builds the Set body anew from what the popup holds now, so it also works without a save. An
    // absent channel gives an empty object, which is why tests of absence compare the keys
    // instead.
    QJsonObject sent(const char *ch) const { return popup.getJsonObject()["data"].toObject()["channel_info"].toObject()[ch].toObject(); }
    // Reads the rule from the popup's own values rather than the Set body, so a drawn or removed
    // rule is seen before any save.
    QJsonObject rule() const { return popup.valueMap().value("CH2").value("rule_info").toJsonObject(); }
    // A picture point of a device point (maxima 10000 over the picture's size).
    QPoint pixel(QPoint device) const
    {
        // Multiplies before dividing, as the integer division would otherwise give 0 below 10000.
        // On a picture 800 pixels wide, 2000 becomes 160 and 8000 becomes 640. Fractions are cut
        // off, so a point drawn here may come back slightly off.
        return QPoint(device.x() * popup.pixmap().width() / 10000, device.y() * popup.pixmap().height() / 10000);
    }

    // gtest makes a new fixture object for each test, so no test sees the values or the rule of
    // another.
    bvSceneCCountWidget popup{nullptr, 1};
};

TEST_F(SceneRulePopupTest, TheFormShowsItsChannelAndTheSetCarriesEveryChannel)
{
    const auto &f = popup.form();
    EXPECT_FALSE(f.m_BtnCCsave->isEnabled()) << "disabled until the values are shown";
    // The zone of CH2 crosses itself: the side from (100,100) to (200,200) meets the side from
    // (200,100) to (100,200) at (150,150). CH1 gets a proper zone and another type, so a mix-up of
    // the channels would show.
    load(ccValues(rulepage::corners({{100, 100}, {200, 200}, {200, 100}, {100, 200}}, 4), kLine), ccValues(kRect, kLine, "Motion"));
    EXPECT_TRUE(f.m_BtnCCsave->isEnabled());
    // The box shows the translated name, while the Set body further down must carry the device's
    // own word.
    EXPECT_EQ(f.m_CombCCtype->currentText(), LoadStringFromID(1507));
    EXPECT_EQ(f.m_CombCCsensitivity->currentText(), "2");
    EXPECT_EQ(f.m_CombCCdynamic->currentIndex(), 1);
    EXPECT_EQ(f.m_TimeCCstartTime->text(), "08:00:00");
    EXPECT_EQ(f.m_CombCCruleType->currentText(), "A->B");
    f.m_CombCCsensitivity->setCurrentText("3");
    f.m_CombCCtype->setCurrentIndex(2);
    ASSERT_TRUE(popup.saveCCountChannelConfig());
    const QJsonObject ch2 = sent("CH2");
    EXPECT_EQ(ch2["sensitivity"].toInt(), 3);
    EXPECT_EQ(ch2["type"].toString(), "Vehicle");
    EXPECT_EQ(ch2["alarm_num"].toInt(), 40);
    // The range does not list this key, so it is left out. "keep" is not in the range either, yet
    // it stays, because it sits inside the rule.
    EXPECT_FALSE(ch2.contains("dropped"));
    const QJsonObject sentRule = ch2["rule_info"].toObject()["rule_number1"].toObject();
    // The values read hold no "rule_number"; the Set body adds it with the rule's own key as its
    // value.
    EXPECT_EQ(sentRule["rule_number"].toString(), "rule_number1");
    EXPECT_EQ(sentRule["rule_rect"].toObject(), kNoRect) << "a crossing zone goes out as zeros";
    EXPECT_EQ(sentRule["rule_line"].toObject(), kLine);
    EXPECT_EQ(sentRule["keep"].toString(), "me");
    EXPECT_EQ(sent("CH1")["type"].toString(), "Motion") << "the channel not shown goes back as read";
    EXPECT_EQ(sent("CH1")["rule_info"].toObject()["rule_number1"].toObject()["rule_rect"].toObject(), kRect);
}

TEST_F(SceneRulePopupTest, AWindowEndingBeforeItStartsIsNotTaken)
{
    load(ccValues(kRect, kLine));
    popup.form().m_TimeCCstartTime->setTime(QTime(21, 0, 0));
    // A valid change made along with the bad start time: the checks below show that a refused save
    // takes nothing from the form, not just that it skips the times.
    popup.form().m_CombCCsensitivity->setCurrentText("3");
    EXPECT_FALSE(popup.saveCCountChannelConfig());
    EXPECT_EQ(toast(), LoadStringFromID(484));
    EXPECT_EQ(sent("CH2")["start_time"].toString(), "08:00:00");
    EXPECT_EQ(sent("CH2")["sensitivity"].toInt(), 2);
    // The boundary: the end time is still 20:00:00, so start and end are now equal.
    popup.form().m_TimeCCstartTime->setTime(QTime(20, 0, 0));
    EXPECT_TRUE(popup.saveCCountChannelConfig()) << "the same start and end is taken";
}

TEST_F(SceneRulePopupTest, RefusedSavesAndFailedReadsSaySo)
{
    // Replies and the message each must give. Without a "mutual_array" the general text is used,
    // even when an error list is present. With one, the known names are translated, an unknown
    // name such as "Odd" is kept as it is, and all are joined by commas after the leading text.
    struct Case
    {
        QJsonObject reply;
        QString text;
    } const cases[] = {
        {QJsonObject{{"result", "failed"}}, LoadStringFromID(1171)},
        {QJsonObject{{"result", "failed"}, {"ch_error_code", QJsonArray{QJsonObject{}}}}, LoadStringFromID(1171)},
        {QJsonObject{{"result", "failed"}, {"ch_error_code", QJsonArray{QJsonObject{{"mutual_array", QJsonArray{"PID", "CC", "Odd"}}}}}},
         LoadStringFromID(1645) + LoadStringFromID(1567) + "," + LoadStringFromID(1583) + ",Odd"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bvSceneCCountWidget::analysisRes(c.reply), c.text);
    load(ccValues(kRect, kLine));
    popup.HttpRespSlot(77, QJsonObject{{"result", "success"}}, 0);
    EXPECT_EQ(toast(), LoadStringFromID(225));
    // A failed result under another index: had the popup handled it, the success text would have
    // been replaced.
    popup.HttpRespSlot(78, QJsonObject{{"result", "failed"}}, 0);
    EXPECT_EQ(toast(), LoadStringFromID(225)) << "other indexes are not this popup's";
    // A last argument other than 0 is a read that failed. The popup then hides Save and repeats
    // the toast's text in its hint.
    popup.HttpRespSlot(76, QJsonObject(), 1);
    EXPECT_EQ(toast(), LoadStringFromID(378));
    EXPECT_TRUE(popup.form().m_BtnCCsave->isHidden());
    EXPECT_EQ(popup.form().m_labHint->text(), LoadStringFromID(378));
}

TEST_F(SceneRulePopupTest, AChannelTheRangeLacksShowsTheHintAndAnUnservedOneGetsOnlyAChosenDirection)
{
    // Index 2 is CH3, which neither the range nor the values mention.
    bvSceneCCountWidget third(nullptr, 2);
    third.HttpRespSlot(75, reply(QJsonObject{{"CH1", ccRange()}}, true), 0);
    third.HttpRespSlot(76, reply(QJsonObject{{"CH1", ccValues(kRect, kLine)}}, false), 0);
    EXPECT_FALSE(third.form().m_labHint->isHidden());
    EXPECT_EQ(third.form().m_labHint->text(), LoadStringFromID(1147));
    // CH2 is in the range but answers with a reason instead of values, so the Set body carries
    // only CH1 until a direction is chosen.
    load(QJsonObject{{"reason", "busy"}}, ccValues(kRect, kLine));
    EXPECT_EQ(popup.getJsonObject()["data"].toObject()["channel_info"].toObject().keys(), QStringList{"CH1"});
    popup.ruleTypeChange("B->A");
    EXPECT_EQ(popup.getJsonObject()["data"].toObject()["channel_info"].toObject().keys(), (QStringList{"CH1", "CH2"}));
    EXPECT_EQ(sent("CH2").keys(), QStringList{"rule_info"}) << "the direction alone, nothing invented";
    EXPECT_EQ(sent("CH2")["rule_info"].toObject()["rule_number1"].toObject()["rule_type"].toString(), "B->A");
}

TEST_F(SceneRulePopupTest, ThePictureAreaIsSizedByTheFirstPaintAndThePopupKeepsItsSize)
{
    load(ccValues(kRect, kLine));
    showPopup();
    const QWidget *type = popup.form().m_CombCCtype;
    // The last pixel column of the type box. With x 100 and width 160 it is 259, so the picture
    // starts at 270 and is 1030 pixels wide, reaching the popup's right edge.
    const int right = type->x() + type->width() - 1;
    EXPECT_EQ(popup.pictureOrigin(), QPoint(right + 11, 0));
    EXPECT_EQ(popup.pixmap().size(), QSize(1300 - right - 11, 700));
    // After the first paint a resize has no effect, so the picture area stays valid.
    popup.resize(900, 500);
    EXPECT_EQ(popup.size(), QSize(1300, 700));
    // A live picture of the area's size replaces the grey.
    QPixmap live(popup.pixmap().size());
    live.fill(Qt::darkGreen);
    emit popup.sendPicture(live);
    // Runs pending events, so a picture handed over through the event queue has arrived before the
    // pixel is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(popup.pixmap().toImage().pixel(5, 5), QColor(Qt::darkGreen).rgb());
}

TEST_F(SceneRulePopupTest, ANewLineGetsItsDefaultZoneAndRemoveClearsTheSelectedRule)
{
    load(ccValues(kNoRect, kNoLine));
    showPopup();
    // A click leaves no rule; a line of 6000 units gets a zone of +-2250 along it and 75 across.
    rulepage::click(popup, pixel({2000, 5000}));
    EXPECT_FALSE(popup.hasRule());
    rulepage::drag(popup, pixel({2000, 5000}), pixel({8000, 5000}));
    ASSERT_TRUE(popup.hasRule());
    const QJsonObject line = rule()["rule_line"].toObject(), zone = rule()["rule_rect"].toObject();
    // Worked out from the stored line and not from the 2000 and 8000 asked for, as the way through
    // pixels may have rounded them.
    const int mx = (line["x1"].toInt() + line["x2"].toInt()) / 2, my = line["y1"].toInt();
    EXPECT_EQ(line["y2"].toInt(), my) << "drawn level";
    // 0.375 of the length to each side of the middle. An exact line from 2000 to 8000 at height
    // 5000 gives 2250, so the zone runs from 2750 to 7250 and from 4925 to 5075, its corners in
    // the order of kRect.
    const int along = int((line["x2"].toInt() - line["x1"].toInt()) * 0.375);
    EXPECT_EQ(zone, rulepage::corners({{mx + along, my + 75}, {mx - along, my + 75}, {mx - along, my - 75}, {mx + along, my - 75}}, 4));
    popup.form().m_BtnCCRemove->click();
    EXPECT_TRUE(popup.hasRule()) << "Remove acts on a selected rule only";
    // Drawing a rule does not select it; a click in the middle of its select box does.
    rulepage::click(popup, popup.selectBox().center());
    ASSERT_TRUE(popup.isSelected());
    popup.form().m_BtnCCRemove->click();
    EXPECT_FALSE(popup.hasRule());
    // Removing leaves the line in place with zero points instead of dropping the key.
    EXPECT_EQ(rule()["rule_line"].toObject(), kNoLine);
}

}  // namespace scene_rule_popup
