// The perimeter intrusion page headless: the Set body (every rule, a crossing zone as zeros, the
// current rule as stored, "chn_pid"), four zones drawn corner by corner at once, selection by the
// numbered box, a corner and a whole-zone drag, the side marks and arrows read from the painted
// picture, and Delete All on a channel that has two rules.
#include "aisetup/bvSetupPidWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

namespace perimeter_page {

using rulepage::reply;

QJsonObject quad(std::initializer_list<QPoint> c) { return rulepage::corners(c, 4); }

// A channel's Range with the given rules, each with the maxima 320 x 240 (picture = device).
QJsonObject pidRange(int rules = 4, int xmax = 320, int ymax = 240)
{
    QJsonObject maxima;
    for (int n = 1; n <= 4; ++n) {
        maxima.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", xmax}});
        maxima.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", ymax}});
    }
    QJsonObject ruleItems;
    for (int n = 1; n <= rules; ++n)
        ruleItems.insert(QStringLiteral("rule_number%1").arg(n),
                         QJsonObject{{"items", QJsonObject{{"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A", "A<-->B"}}}},
                                                           {"rule_rect", QJsonObject{{"items", maxima}}}}}});
    return QJsonObject{{"items", QJsonObject{{"switch", QJsonObject{}},
                                             {"sensitivity", QJsonObject{{"items", QJsonArray{1, 2, 3}}}},
                                             {"rule_info", QJsonObject{{"items", ruleItems}}}}}};
}

QJsonObject pidValues(const QList<QJsonObject> &zones, const QString &type = QStringLiteral("A->B"))
{
    QJsonObject rules;
    int n = 1;
    for (const QJsonObject &z : zones)
        rules.insert(QStringLiteral("rule_number%1").arg(n++), QJsonObject{{"rule_switch", true}, {"rule_type", type}, {"rule_rect", z}});
    return QJsonObject{{"switch", true}, {"sensitivity", 2}, {"rule_info", rules}};
}

class PerimeterPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    void load(const QJsonObject &range, const QJsonObject &values)
    {
        page.clearData();
        page.analysisRange(reply(QJsonObject{{"CH1", range}}, true));
        page.analysisValue(reply(QJsonObject{{"CH1", values}}, false));
        page.updateInterface(QString());
    }
    void showPage() { ASSERT_TRUE(rulepage::show(page, 1100, 700)); }
    void press(QPoint p) { rulepage::send(page, QEvent::MouseButtonPress, p); }
    void release(QPoint p) { rulepage::send(page, QEvent::MouseButtonRelease, p); }
    void hover(QPoint p) { rulepage::send(page, QEvent::MouseMove, p, Qt::LeftButton, false); }
    void click(QPoint p) { rulepage::click(page, p); }
    QJsonObject zone(int n) const
    {
        return page.valueMap().value("CH1").value(QStringLiteral("rule_number%1").arg(n)).toJsonObject()["rule_rect"].toObject();
    }
    QJsonObject sent() const { return page.getHttpObject()["data"].toObject()["channel_info"].toObject()["CH1"].toObject(); }
    // Whether the arrow colour is painted within two pixels of a picture point, across x.
    bool arrowNear(const QImage &shot, QPoint picture) const
    {
        for (int x = picture.x() - 2; x <= picture.x() + 2; ++x) {
            const QColor px = shot.pixelColor(page.pictureOrigin() + QPoint(x, picture.y()));
            if (px.blue() > 180 && px.red() < 140)
                return true;
        }
        return false;
    }
    // The rule number box as the user picks from it.
    void chooseRule(int n)
    {
        BvXPComboBox *box = page.form().m_ComboxRNumber;
        box->setCurrentIndex(box->findText(QString::number(n)));
        page.rNumberItemChange(QString::number(n));
    }

    bvSetupPidWidget page;
};

const QJsonObject kSquare = quad({{100, 100}, {200, 100}, {200, 200}, {100, 200}});
const QJsonObject kBowTie = quad({{100, 100}, {200, 200}, {200, 100}, {100, 200}});
const QJsonObject kEmpty = quad({});

TEST_F(PerimeterPageTest, SetBodySendsEveryRuleWithACrossingZoneAsZerosAndTheCurrentRuleAsStored)
{
    load(pidRange(), pidValues({kSquare, kBowTie, kEmpty, kEmpty}));
    const QJsonObject ch = sent();
    EXPECT_EQ(ch["page"].toString(), "chn_pid");
    EXPECT_EQ(ch["chn_index"].toString(), "CH1");
    EXPECT_FALSE(ch.contains("current RNumber"));
    const QJsonObject rules = ch["rule_info"].toObject();
    ASSERT_EQ(rules.size(), 4);
    EXPECT_EQ(rules["rule_number1"].toObject()["rule_rect"].toObject(), kSquare);
    EXPECT_EQ(rules["rule_number2"].toObject()["rule_rect"].toObject(), kEmpty) << "a bow-tie goes out as zeros";
    EXPECT_EQ(rules["rule_number2"].toObject()["rule_number"].toString(), "rule_number2");
    EXPECT_EQ(zone(2), kBowTie) << "the page keeps what was drawn";
    // The current rule goes as stored, numbered by its number text.
    chooseRule(2);
    page.saveChannelConfig("CH1");
    const QJsonObject rule = sent()["rule"].toObject();
    EXPECT_EQ(rule["rule_number"].toString(), "2");
    EXPECT_EQ(rule["rule_rect"].toObject(), kBowTie);
}

TEST_F(PerimeterPageTest, FourZonesArePlacedCornerByCornerAndAllShowAtOnce)
{
    load(pidRange(), pidValues({kEmpty, kEmpty, kEmpty, kEmpty}));
    showPage();
    const QPoint origins[] = {{20, 20}, {180, 20}, {20, 130}, {180, 130}};
    for (int n = 1; n <= 4; ++n) {
        chooseRule(n);
        const QPoint o = origins[n - 1];
        const QPoint c[] = {o, o + QPoint(100, 0), o + QPoint(100, 90), o + QPoint(0, 90)};
        click(c[0]);
        EXPECT_EQ(page.pointCount(), 1) << "the drawing goes on after a release";
        hover(c[1]);
        EXPECT_EQ(rulepage::corners({c[0], c[1]}, 4), zone(n)) << "the next corner follows the mouse";
        click(c[1]);
        click(c[2]);
        EXPECT_FALSE(page.isZoneDone(n)) << "a zone being drawn gets no box";
        click(c[3]);
        EXPECT_EQ(page.editMode(), -1);
        EXPECT_EQ(zone(n), rulepage::corners({c[0], c[1], c[2], c[3]}, 4));
        EXPECT_TRUE(page.isZoneDone(n));
    }
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(page.isZoneDone(n)) << n;
    // A rule with a zone starts no new drawing.
    chooseRule(1);
    click({60, 60});
    EXPECT_EQ(page.pointCount(), 0);
    EXPECT_EQ(zone(1), rulepage::corners({{20, 20}, {120, 20}, {120, 110}, {20, 110}}, 4));
}

TEST_F(PerimeterPageTest, TheBoxSelectsOneZoneThenACornerAndTheWholeZoneAreDragged)
{
    load(pidRange(), pidValues({kSquare, quad({{220, 150}, {300, 150}, {300, 220}, {220, 220}})}));
    showPage();
    ASSERT_TRUE(page.isZoneDone(1) && page.isZoneDone(2));
    // Corner 1 at (100, 100) in the upper left: its box extends right and down.
    EXPECT_EQ(page.selectBox(1), QRect(100, 100, 17, 17));
    // Corner 1 of rule 2 in the lower right: its box extends left and up.
    EXPECT_EQ(page.selectBox(2), QRect(203, 133, 17, 17));
    click({108, 108});
    EXPECT_TRUE(page.isSelected(1));
    click({210, 140});
    EXPECT_TRUE(page.isSelected(2));
    EXPECT_FALSE(page.isSelected(1)) << "one zone is selected at a time";
    click({210, 140});
    EXPECT_FALSE(page.isSelected(2));
    click({108, 108});
    // Corner 3 dragged.
    rulepage::drag(page, {200, 200}, {230, 210});
    EXPECT_EQ(zone(1), quad({{100, 100}, {200, 100}, {230, 210}, {100, 200}}));
    // The whole zone moved from inside, off the handles; refused at the picture's edge.
    rulepage::drag(page, {150, 150}, {160, 140});
    EXPECT_EQ(zone(1), quad({{110, 90}, {210, 90}, {240, 200}, {110, 190}}));
    rulepage::drag(page, {150, 150}, {150, 50});
    EXPECT_EQ(zone(1), quad({{110, 90}, {210, 90}, {240, 200}, {110, 190}})) << "a corner would leave the picture";
    EXPECT_EQ(zone(2), quad({{220, 150}, {300, 150}, {300, 220}, {220, 220}})) << "the other rule is untouched";
}

TEST_F(PerimeterPageTest, SideMarksAndArrowsFollowTheRuleType)
{
    struct Case
    {
        const char *type;
        bool towardB, towardA;
    } const cases[] = {{"A->B", true, false}, {"B->A", false, true}, {"A<-->B", true, true}, {"none", false, false}};
    for (const Case &c : cases) {
        load(pidRange(), pidValues({kSquare}, QLatin1String(c.type)));
        showPage();
        // The top side (100,100)-(200,100): B 30 pixels above its middle, A 30 below.
        const QImage shot = page.grab().toImage();
        EXPECT_EQ(arrowNear(shot, {150, 85}), c.towardB) << c.type;
        EXPECT_EQ(arrowNear(shot, {150, 115}), c.towardA) << c.type;
    }
}

TEST_F(PerimeterPageTest, DeleteClearsTheSelectedZoneAndDeleteAllOnlyTheRulesThatExist)
{
    load(pidRange(2), pidValues({kSquare, quad({{220, 150}, {300, 150}, {300, 220}, {220, 220}})}));
    showPage();
    page.form().m_BtnDelete->click();
    EXPECT_EQ(zone(1), kSquare) << "nothing selected: nothing deleted";
    click({108, 108});
    page.form().m_BtnDelete->click();
    EXPECT_EQ(zone(1), kEmpty);
    EXPECT_FALSE(page.isZoneDone(1));
    page.form().m_BtnDeleteAll->click();
    EXPECT_EQ(zone(2), kEmpty);
    const QJsonObject rules = sent()["rule_info"].toObject();
    EXPECT_EQ(rules.keys(), (QStringList{"rule_number1", "rule_number2"})) << "no rules 3 and 4 invented";
}

TEST_F(PerimeterPageTest, ARuleWithoutAUsableMaximumIsNeitherDrawnNorEdited)
{
    load(pidRange(4, 0, 240), pidValues({kEmpty}));
    showPage();
    click({50, 50});
    EXPECT_EQ(page.pointCount(), 0) << "no usable maximum: no drawing";
    EXPECT_EQ(zone(1), kEmpty);
}

}  // namespace perimeter_page
