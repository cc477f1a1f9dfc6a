// The cross counting page headless: the Range and Get replies into its two maps, the channel it
// shows, its hint states, the Set body built back from the maps, and the rule drawn and edited
// with the mouse over the picture.
#include "aisetup/bvSetupCCountWidget.h"
#include "aisetup/LivePicture.h"
#include "rulegeom/RuleGeometry.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "common/ThemeStyleSheet.h"
#include "RulePageFixture.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/switches/BvAlarmConfigBtn.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QPaintEvent>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using rulepage::reply;

QJsonObject coordinates(std::initializer_list<std::pair<const char *, int>> values)
{
    QJsonObject o;
    for (const auto &v : values)
        o.insert(QLatin1String(v.first), v.second);
    return o;
}

QJsonObject maxima(const char *const names[], int count, int xmax, int ymax)
{
    QJsonObject items;
    for (int i = 0; i < count; ++i)
        items.insert(QLatin1String(names[i]), QJsonObject{{"max", names[i][0] == 'x' ? xmax : ymax}});
    return QJsonObject{{"items", items}};
}

// A channel's Range: device coordinates 640 x 480, so one picture pixel is two device units.
QJsonObject channelRange(int xmax = 640, int ymax = 480)
{
    static const char *const zone[] = {"x1", "y1", "x2", "y2", "x3", "y3", "x4", "y4"};
    static const char *const line[] = {"x1", "y1", "x2", "y2"};
    const QJsonObject rule{{"rule_switch", QJsonObject{}},
                           {"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A"}}}},
                           {"rule_rect", maxima(zone, 8, xmax, ymax)},
                           {"rule_line", maxima(line, 4, xmax, ymax)}};
    return QJsonObject{{"items",
                        QJsonObject{{"switch", QJsonObject{}},
                                    {"sensitivity", QJsonObject{{"items", QJsonArray{1, 2, 3, 4, 5}}}},
                                    {"iva_lines", QJsonObject{}},
                                    {"type", QJsonObject{{"items", QJsonArray{"Motion", "Person", "Vehicle"}}}},
                                    {"alarm_num", QJsonObject{{"min", 1}, {"max", 9999}}},
                                    {"start_time", QJsonObject{}},
                                    {"end_time", QJsonObject{}},
                                    {"reset_count", QJsonObject{}},
                                    {"rule_info", QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", rule}}}}}}}}}};
}

QJsonObject rule(const QJsonObject &zone, const QJsonObject &line, const char *direction = "A->B")
{
    return QJsonObject{{"rule_switch", true}, {"rule_type", direction}, {"rule_rect", zone}, {"rule_line", line},
                       {"vendor_extra", 7}};
}

const QJsonObject kNoZone = coordinates({{"x1", 0}, {"y1", 0}, {"x2", 0}, {"y2", 0}, {"x3", 0}, {"y3", 0}, {"x4", 0}, {"y4", 0}});
const QJsonObject kNoLine = coordinates({{"x1", 0}, {"y1", 0}, {"x2", 0}, {"y2", 0}});

QJsonObject channelValue(const QJsonObject &r, int sensitivity = 3, const char *type = "Person")
{
    return QJsonObject{{"switch", true},           {"sensitivity", sensitivity}, {"iva_lines", false},
                       {"type", type},             {"alarm_num", 20},            {"start_time", "08:00:00"},
                       {"end_time", "18:30:00"},   {"reset_count", false},
                       {"rule_info", QJsonObject{{"rule_number1", r}}}};
}

QString shown(int n)
{
    return bvSetupCCountWidget::displayName(QStringLiteral("CH%1").arg(n));
}

class CrossCountPageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }

    void load(const QJsonObject &ranges, const QJsonObject &values, const QString &channel = QString())
    {
        page.clearData();
        page.analysisCCRange(reply(ranges, true));
        page.analysisCCData(reply(values, false));
        page.updateCCInterface(channel);
    }
    // Shows the page and paints once, so the picture's origin is known.
    QPoint origin()
    {
        page.resize(1000, 700);
        page.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
        page.repaint();
        return page.pictureOrigin();
    }
    void mouse(QEvent::Type type, QPoint picture) { rulepage::send(page, type, picture); }
    void drag(QPoint from, QPoint to) { rulepage::drag(page, from, to); }
    QJsonObject shownRule() const
    {
        return page.valueMap().value(page.currentChannel()).value("rule_info").toJsonObject();
    }
    QColor pixelOfPicture(QPoint picture)
    {
        return page.grab().toImage().pixelColor(picture + page.pictureOrigin());
    }

    bvSetupCCountWidget page;
};

TEST_F(CrossCountPageTest, RepliesFillTheMapsAndTheSetBodyCarriesEveryChannelUnderItsDeviceKey)
{
    const QJsonObject convex = coordinates({{"x1", 400}, {"y1", 350}, {"x2", 200}, {"y2", 350}, {"x3", 200}, {"y3", 250}, {"x4", 400}, {"y4", 250}});
    const QJsonObject bowTie = coordinates({{"x1", 200}, {"y1", 350}, {"x2", 400}, {"y2", 350}, {"x3", 200}, {"y3", 250}, {"x4", 400}, {"y4", 250}});
    const QJsonObject line = coordinates({{"x1", 100}, {"y1", 300}, {"x2", 500}, {"y2", 300}});
    load(QJsonObject{{"CH1", channelRange()}, {"CH2", channelRange()}, {"CH10", channelRange()}},
         QJsonObject{{"CH1", channelValue(rule(convex, line))},
                     {"CH2", channelValue(rule(bowTie, line), 5, "Vehicle")},
                     {"CH10", QJsonObject{{"reason", "not supported"}, {"switch", true}}}});
    // Text order: CH1, CH10, CH2; the device's "reason" channel is listed but has no values.
    EXPECT_EQ(page.rangeMap().keys(), (QStringList{shown(1), shown(10), shown(2)}));
    EXPECT_EQ(page.valueMap().keys(), (QStringList{shown(1), shown(2)}));
    EXPECT_EQ(page.currentChannel(), shown(1));
    const auto &f = page.form();
    EXPECT_EQ(f.m_CombCCchannel->count(), 3);
    EXPECT_EQ(f.m_CombCCsensitivity->currentText(), QStringLiteral("3"));
    EXPECT_EQ(f.m_CombCCtype->currentText(), LoadStringFromID(1507));
    EXPECT_EQ(f.m_SpinbCCalarmNumber->value(), 20);
    EXPECT_EQ(f.m_LabCCalarmNumberRange->text(), QStringLiteral("(1~9999)"));
    EXPECT_EQ(f.m_CombCCruleType->currentText(), QStringLiteral("A->B"));
    EXPECT_TRUE(f.m_BtnCCruleSwitch->getBtnStatus());

    // Edits of channel 1, then a switch to channel 2 saves them into the map.
    f.m_SpinbCCalarmNumber->setValue(42);
    f.m_CombCCtype->setCurrentIndex(2);
    page.currentChannelChange(shown(2));
    EXPECT_EQ(page.valueMap()[shown(1)]["alarm_num"].toInt(), 42);
    EXPECT_EQ(page.valueMap()[shown(1)]["type"].toString(), QStringLiteral("Vehicle"));
    EXPECT_EQ(f.m_CombCCtype->currentText(), LoadStringFromID(1007));

    const QJsonObject channels = page.getJsonObject()["data"].toObject()["channel_info"].toObject();
    EXPECT_EQ(page.getJsonObject()["version"].toString(), QStringLiteral("1.0"));
    EXPECT_EQ(page.getJsonObject()["data"].toObject()["page_type"].toString(), QStringLiteral("ChannelConfig"));
    EXPECT_EQ(channels.keys(), (QStringList{"CH1", "CH2"}));
    const QJsonObject ch1 = channels["CH1"].toObject();
    EXPECT_EQ(ch1["alarm_num"].toInt(), 42);
    EXPECT_EQ(ch1["sensitivity"].toInt(), 3);
    EXPECT_EQ(ch1["start_time"].toString(), QStringLiteral("08:00:00"));
    const QJsonObject sent1 = ch1["rule_info"].toObject()["rule_number1"].toObject();
    EXPECT_EQ(sent1["rule_number"].toString(), QStringLiteral("rule_number1"));
    EXPECT_EQ(sent1["rule_rect"].toObject(), convex);
    EXPECT_EQ(sent1["vendor_extra"].toInt(), 7);  // members the page does not know go back as they came
    // A zone that is not convex goes out as zeros; the map keeps the corners.
    const QJsonObject sent2 = channels["CH2"].toObject()["rule_info"].toObject()["rule_number1"].toObject();
    EXPECT_EQ(sent2["rule_rect"].toObject(), kNoZone);
    EXPECT_EQ(page.valueMap()[shown(2)]["rule_info"].toJsonObject()["rule_rect"].toObject(), bowTie);
}

// Under the theme every button of the page has room for its whole text: the two delete
// buttons under the picture are 80 pixels wide, and "Delete All" lost its ends to the padding.
TEST_F(CrossCountPageTest, ButtonTextsFitUnderTheTheme)
{
    bvtest::ScopedThemeStyleSheet theme;
    ASSERT_TRUE(theme.loaded());
    page.resize(1000, 700);
    page.show();
    QApplication::processEvents();
    int checked = 0;
    for (QPushButton *b : page.findChildren<QPushButton *>()) {
        if (b->text().isEmpty())
            continue;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        EXPECT_GE(room.width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

TEST_F(CrossCountPageTest, AResetIsAskedInTheNextSetOnly)
{
    load(QJsonObject{{"CH1", channelRange()}}, QJsonObject{{"CH1", channelValue(rule(kNoZone, kNoLine))}});
    std::vector<bool> asked;
    QObject::connect(&page, &bvSetupCCountWidget::saveCCountReq, [&] {
        asked.push_back(page.getJsonObject()["data"].toObject()["channel_info"].toObject()["CH1"].toObject()["reset_count"].toBool());
    });
    page.form().m_BtnCCresetCount->click();
    page.form().m_BtnCCsave->click();
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

TEST_F(CrossCountPageTest, TheChannelShownSurvivesARefreshWhileListedAndEmptyOrFailedRepliesShowTheirHints)
{
    const QJsonObject v = channelValue(rule(kNoZone, kNoLine));
    load(QJsonObject{{"CH1", channelRange()}, {"CH2", channelRange()}}, QJsonObject{{"CH1", v}, {"CH2", v}}, shown(2));
    QSignalSpy shownChannel(&page, &bvSetupCCountWidget::channelChange);
    load(QJsonObject{{"CH1", channelRange()}, {"CH2", channelRange()}}, QJsonObject{{"CH1", v}, {"CH2", v}});
    EXPECT_EQ(page.currentChannel(), shown(2));
    ASSERT_EQ(shownChannel.count(), 1);
    EXPECT_EQ(shownChannel.at(0).at(0).toString(), shown(2));
    load(QJsonObject{{"CH1", channelRange()}, {"CH10", channelRange()}}, QJsonObject{{"CH1", v}});
    EXPECT_EQ(page.currentChannel(), shown(1));

    // An empty reply changes nothing.
    page.analysisCCRange(QJsonObject{});
    page.analysisCCData(QJsonObject{});
    EXPECT_EQ(page.rangeMap().size(), 2);
    EXPECT_EQ(page.valueMap().size(), 1);

    page.resize(1000, 700);
    page.show();
    page.refreshTimeOut();
    EXPECT_EQ(page.form().m_LabCCResHint->text(), LoadStringFromID(378));
    EXPECT_TRUE(page.form().m_LabCCResHint->isVisible());
    EXPECT_FALSE(page.form().m_CombCCchannel->isVisible());
    EXPECT_TRUE(page.form().m_BtnCCrefresh->isVisible());
    page.clearData();
    page.updateCCInterface(QString());
    EXPECT_EQ(page.form().m_LabCCResHint->text(), LoadStringFromID(1147));
}

TEST_F(CrossCountPageTest, ANewLineGetsItsDefaultZoneAndOnlyASelectedRuleIsEdited)
{
    load(QJsonObject{{"CH1", channelRange()}}, QJsonObject{{"CH1", channelValue(rule(kNoZone, kNoLine))}});
    const QPoint o = origin();
    EXPECT_GT(o.x(), 0);
    EXPECT_EQ(o.y(), 30);
    EXPECT_EQ(pixelOfPicture({300, 10}), QColor(Qt::gray));

    // Picture (50,150)-(250,150) is the device line (100,300)-(500,300): length 400.
    drag({50, 150}, {250, 150});
    QJsonObject r = shownRule();
    EXPECT_EQ(r["rule_line"].toObject(), coordinates({{"x1", 100}, {"y1", 300}, {"x2", 500}, {"y2", 300}}));
    EXPECT_EQ(r["rule_rect"].toObject(),
              coordinates({{"x1", 450}, {"y1", 375}, {"x2", 150}, {"y2", 375}, {"x3", 150}, {"y3", 225}, {"x4", 450}, {"y4", 225}}));
    EXPECT_EQ(r["rule_type"].toString(), QStringLiteral("A->B"));
    EXPECT_EQ(page.editMode(), -1);

    // Unselected: a press on a corner does nothing; the tick box (toward the centre from end 1) selects.
    const QJsonObject before = shownRule();
    drag({225, 187}, {240, 200});
    EXPECT_EQ(shownRule(), before);
    EXPECT_EQ(page.selectBox(), QRect(50, 133, 17, 17));  // end 1 is below the middle: the box lies above it
    mouse(QEvent::MouseButtonPress, {55, 140});
    mouse(QEvent::MouseButtonRelease, {55, 140});
    EXPECT_TRUE(page.isSelected());

    // Corner 1 dragged outward is taken; dragged across the line it is refused.
    drag({225, 187}, {235, 200});
    r = shownRule();
    EXPECT_EQ(r["rule_rect"].toObject()["x1"].toInt(), 470);
    EXPECT_EQ(r["rule_rect"].toObject()["y1"].toInt(), 400);
    drag({235, 200}, {235, 140});
    EXPECT_EQ(shownRule()["rule_rect"].toObject()["y1"].toInt(), 400);

    // The whole rule moves when grabbed 5 pixels below the line, inside the band.
    drag({150, 155}, {160, 165});
    r = shownRule();
    EXPECT_EQ(r["rule_line"].toObject(), coordinates({{"x1", 120}, {"y1", 320}, {"x2", 520}, {"y2", 320}}));
    EXPECT_EQ(r["rule_rect"].toObject()["x3"].toInt(), 170);
    // Moving it off the picture's top edge is refused.
    drag({160, 160}, {160, 5});
    EXPECT_EQ(shownRule()["rule_line"].toObject()["y1"].toInt(), 320);

    // A line end: shortening the line under 200 is refused; turning it turns the zone with it.
    drag({260, 160}, {140, 160});
    EXPECT_EQ(shownRule()["rule_line"].toObject()["x2"].toInt(), 520);
    const std::array<QPoint, 4> frame = page.midRect();
    drag({260, 160}, {260, 180});
    r = shownRule();
    EXPECT_EQ(r["rule_line"].toObject(), coordinates({{"x1", 120}, {"y1", 320}, {"x2", 520}, {"y2", 360}}));
    EXPECT_EQ(page.midRect(), frame);
    QPoint corner1;
    RuleGeometry::toMFCCoordinate({120, 320}, {520, 360}, frame[0], corner1);
    EXPECT_EQ(r["rule_rect"].toObject()["x1"].toInt(), corner1.x());
    EXPECT_EQ(r["rule_rect"].toObject()["y1"].toInt(), corner1.y());

    // Delete acts only on a selected rule; Delete All always.
    page.form().m_BtnDelete->click();
    EXPECT_EQ(shownRule()["rule_line"].toObject(), kNoLine);
    EXPECT_EQ(shownRule()["rule_type"].toString(), QStringLiteral("A->B"));
    EXPECT_FALSE(page.isSelected());
}

TEST_F(CrossCountPageTest, AShortLineOrOneWithoutUsableMaximaIsNotKept)
{
    load(QJsonObject{{"CH1", channelRange()}}, QJsonObject{{"CH1", channelValue(rule(kNoZone, kNoLine))}});
    origin();
    drag({50, 150}, {140, 150});  // 180 device units
    EXPECT_EQ(shownRule()["rule_line"].toObject(), kNoLine);
    // A press and release without a step of 4 pixels leaves the absent rule cleared.
    drag({50, 150}, {52, 151});
    EXPECT_EQ(shownRule()["rule_line"].toObject(), kNoLine);

    // Maxima of 0: nothing is drawn over the picture, and nothing is stored by the mouse.
    const QJsonObject line = coordinates({{"x1", 100}, {"y1", 300}, {"x2", 500}, {"y2", 300}});
    load(QJsonObject{{"CH1", channelRange(0, 0)}}, QJsonObject{{"CH1", channelValue(rule(kNoZone, line))}});
    origin();
    EXPECT_EQ(pixelOfPicture({150, 150}), QColor(Qt::gray));
    drag({50, 100}, {250, 100});
    EXPECT_EQ(shownRule()["rule_line"].toObject(), line);
}

TEST_F(CrossCountPageTest, WithoutValuesOnlyTheBackgroundIsPainted)
{
    load(QJsonObject{{"CH1", channelRange()}}, QJsonObject{{"CH2", channelValue(rule(kNoZone, kNoLine))}});
    const QPoint o = origin();
    page.setPixmap(bvSetupCCountWidget::placeholder());
    const QColor at = page.grab().toImage().pixelColor(o + QPoint(100, 100));
    EXPECT_EQ(at, QColor(214, 226, 236));
}

// What a page draws the rule with, called directly: the reference for what the page shows.
struct DirectRule : bvSetupCCountWidget
{
    static QImage over(bvSetupCCountWidget &page, const QImage &picture)
    {
        QImage out = picture.convertToFormat(QImage::Format_RGB32);
        QPainter p(&out);
        p.setFont(QFont(QStringLiteral("Arial"), 12));
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        (page.*(&DirectRule::drawRule))(p);
        return out;
    }
};

QImage gradient(int shift)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            picture.setPixel(x, y, qRgb((x + shift) % 256, y % 256, (x * y + shift) % 256));
    return picture;
}

TEST_F(CrossCountPageTest, ANewPictureRepaintsItsAreaAloneWithTheRuleAsIfDrawnDirectlyOverIt)
{
    const QJsonObject zone = coordinates({{"x1", 400}, {"y1", 350}, {"x2", 200}, {"y2", 350}, {"x3", 200}, {"y3", 250}, {"x4", 400}, {"y4", 250}});
    const QJsonObject line = coordinates({{"x1", 100}, {"y1", 300}, {"x2", 500}, {"y2", 300}});
    const QJsonObject moved = coordinates({{"x1", 60}, {"y1", 100}, {"x2", 600}, {"y2", 420}});
    load(QJsonObject{{"CH1", channelRange()}}, QJsonObject{{"CH1", channelValue(rule(zone, line))}});
    origin();
    page.setPixmap(QPixmap::fromImage(gradient(0)));
    QApplication::processEvents();
    const QPoint o = page.pictureOrigin();
    const QRect area(o, QSize(320, 240));

    struct Paints : QObject
    {
        QRegion last;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                last = static_cast<QPaintEvent *>(e)->region();
            return false;
        }
    } paints;
    page.installEventFilter(&paints);
    auto shown = [&] {
        const auto *store = dynamic_cast<QImage *>(page.backingStore()->paintDevice());
        return store ? store->copy(area).convertToFormat(QImage::Format_RGB32) : QImage();
    };
    // A new picture under an unchanged rule, then one after the rule changed without a repaint
    // of its own: each shows what drawing that rule straight over that picture gives.
    struct Step { int shift; QJsonObject line; } steps[] = {{40, line}, {90, moved}};
    for (const Step &step : steps) {
        if (step.line != line)
            page.analysisCCData(reply(QJsonObject{{"CH1", channelValue(rule(zone, step.line))}}, false));
        paints.last = QRegion();
        page.setPixmap(QPixmap::fromImage(gradient(step.shift)));
        QApplication::processEvents();
        EXPECT_EQ(paints.last, QRegion(area)) << step.shift;
        const QImage expected = DirectRule::over(page, gradient(step.shift));
        const QImage got = shown();
        ASSERT_EQ(got.size(), expected.size()) << step.shift;
        int worst = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                const QRgb a = got.pixel(x, y), b = expected.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        // Edge pixels of antialiased lines pass through the layer's premultiplied 8-bit values:
        // they may round one step apart, never more.
        EXPECT_LE(worst, 1) << step.shift;
    }
    // Another repaint waiting when the picture comes: the picture's paint takes it along, and the
    // page's background is filled there even though the picture's own repaint skips the fill
    // under the picture.
    auto *store = dynamic_cast<QImage *>(page.backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    const QRect beside(o.x() - 40, o.y() + 10, 30, 30);
    QPainter(store).fillRect(beside, Qt::magenta);
    page.update(beside);
    page.setPixmap(QPixmap::fromImage(gradient(7)));
    EXPECT_EQ(paints.last, QRegion(area) + beside);
    EXPECT_EQ(store->pixelColor(beside.center()), QColor(214, 226, 236));
    EXPECT_FALSE(page.testAttribute(Qt::WA_OpaquePaintEvent));
    page.removeEventFilter(&paints);
}

// The live picture as the host now hands it (the BMP's rows kept, widened by the paint) and as it
// did before (widened first into RGB32): the page's window shows the same pixels, picture, rule
// and all, for the play library's top-down rows and for bottom-up ones.
TEST_F(CrossCountPageTest, KeptRowsShowTheSamePageAsTheWidenedPicture)
{
    const QJsonObject zone = coordinates({{"x1", 400}, {"y1", 350}, {"x2", 200}, {"y2", 350}, {"x3", 200}, {"y3", 250}, {"x4", 400}, {"y4", 250}});
    const QJsonObject line = coordinates({{"x1", 100}, {"y1", 300}, {"x2", 500}, {"y2", 300}});
    load(QJsonObject{{"CH1", channelRange()}}, QJsonObject{{"CH1", channelValue(rule(zone, line))}});
    origin();
    auto *store = dynamic_cast<QImage *>(page.backingStore()->paintDevice());
    ASSERT_NE(store, nullptr);
    for (const int height : {-240, 240}) {
        const QByteArray b = rulepage::bmp24(320, height);
        const auto *bytes = reinterpret_cast<const uchar *>(b.constData());
        page.setPixmap(QPixmap::fromImage(LivePicture::fromBmp(bytes, b.size())));
        page.repaint();
        const QImage before = store->copy();
        store->fill(Qt::magenta);
        page.setPixmap(QPixmap::fromImage(LivePicture::keepBmp(bytes, b.size()), Qt::NoFormatConversion));
        page.repaint();  // the whole page
        EXPECT_EQ(*store, before) << height;
        page.setPixmap(QPixmap::fromImage(LivePicture::keepBmp(bytes, b.size()), Qt::NoFormatConversion));  // the picture alone
        EXPECT_EQ(*store, before) << height;
        EXPECT_EQ(page.grab().toImage().convertToFormat(QImage::Format_RGB32),
                  before.copy(QRect(QPoint(0, 0), page.size())).convertToFormat(QImage::Format_RGB32)) << height;
    }
}

}  // namespace
