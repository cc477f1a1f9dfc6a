// The AI schedule page and its grid headless: rows per day from the device's types, cells read
// from and written back into the Get reply's shape, a drag inverting only the chosen type's row,
// days copied between channels, and the copy dialog's gating.
#include "aisetup/bvAlarmOutWidget.h"
#include "aisetup/bvSetupCopyWidget.h"
#include "aisetup/bvSetupScheduleFrame.h"
#include "aisetup/bvSetupScheduleWidget.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QJsonObject scheduleRange(const QStringList &types)
{
    QJsonObject channels;
    for (const char *ch : {"CH1", "CH2", "CH10"})
        channels.insert(ch, QJsonObject{{"items", QJsonObject{{"category", QJsonObject{{"items", QJsonArray{
                                            QJsonObject{{"schedule_type", QJsonObject{{"items", QJsonArray::fromStringList(types)}}}}}}}}}}});
    return QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"items", channels}}}}}};
}

// One type's week: value v at the given half-hours of every day, 0 elsewhere.
QJsonObject typeWeek(const char *type, QList<int> halfHours, QJsonValue v = 1)
{
    QJsonArray week;
    for (const char *day : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
        QJsonArray time;
        for (int h = 0; h < 48; ++h)
            time.append(halfHours.contains(h) ? v : QJsonValue(0));
        week.append(QJsonObject{{"day", day}, {"time", time}});
    }
    return QJsonObject{{"schedule_type", type}, {"week", week}};
}

QJsonObject scheduleGet(const QJsonObject &channels)
{
    return QJsonObject{{"data", QJsonObject{{"channel_info", channels}}}};
}

int cell(const std::vector<quint8> &g, int rows, int day, int row, int h)
{
    return g[std::size_t((day * rows + row) * 48 + h)];
}

class SchedulePageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    void drag(bvSetupScheduleFrame *grid, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent press(QEvent::MouseButtonPress, from, grid->mapToGlobal(from), button, button, Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QMouseEvent move(QEvent::MouseMove, to, grid->mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(grid, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, grid->mapToGlobal(to), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid, &release);
    }
    // The middle of cell (day, row, half-hour) of the grid.
    static QPoint at(bvSetupScheduleFrame *grid, int rows, int day, int row, int h)
    {
        return QPoint(grid->leftMargin() + int((h + 0.5) * grid->columnWidth()), 30 + (day * rows + row) * grid->rowPitch() + grid->rowPitch() / 2);
    }
};

// The type buttons show their names as the language file spells them: a button takes a lone
// "&" as its shortcut mark, which turned "Human & Vehicle Detection" into "Human _Vehicle Detection".
TEST_F(SchedulePageTest, TheTypeButtonsShowTheirNamesWhole)
{
    bvSetupScheduleWidget page;
    // What a button draws of its text: "&&" is one "&", a lone "&" marks the next letter and is not drawn.
    auto drawn = [](const QString &text) {
        QString out;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            out += text[i];
        }
        return out;
    };
    const int names[8] = {1158, 1563, 1642, 1583, 1865, 1866, 1910, 1911};
    ASSERT_TRUE(LoadStringFromID(1563).contains(QLatin1Char('&')));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(drawn(page.form().types[i]->text()).toStdString(), LoadStringFromID(names[i]).toStdString()) << i;
}

TEST_F(SchedulePageTest, GridsFollowTheDeviceTypesAndTheSetRepeatsTheGetWithTheGridsValues)
{
    bvSetupScheduleWidget page;
    page.resize(1300, 1000);
    page.show();
    page.analysisScheRange(scheduleRange({"fd", "pvd", "pld_lcd"}));
    page.analysisScheData(scheduleGet(QJsonObject{
        {"CH1", QJsonObject{{"category", QJsonArray{typeWeek("fd", {16, 17}), typeWeek("pvd", {20}, 3), typeWeek("pld_lcd", {21}, 2)}}}},
        {"CH2", QJsonObject{{"category", QJsonArray{typeWeek("fd", {}), typeWeek("pvd", {}), typeWeek("pld_lcd", {})}}}},
        {"CH10", QJsonObject{{"category", QJsonArray{typeWeek("fd", {}), typeWeek("pvd", {}), typeWeek("pld_lcd", {})}}}},
        {"CH3", QJsonObject{{"reason", "offline"}}}}));
    page.updateScheInterface();
    const auto &f = page.form();
    EXPECT_EQ(page.rowsPerDay(), 3);
    EXPECT_TRUE(f.types[0]->isVisible());
    EXPECT_TRUE(f.types[2]->isVisible());
    EXPECT_FALSE(f.types[3]->isVisible());
    ASSERT_EQ(f.m_CombSchechannel->count(), 3);
    EXPECT_EQ(f.m_CombSchechannel->itemText(1), QStringLiteral("CH2"));  // by number, CH10 last
    EXPECT_EQ(page.currentChannel(), QStringLiteral("CH1"));
    const std::vector<quint8> *g1 = page.grid("CH1");
    ASSERT_NE(g1, nullptr);
    EXPECT_EQ(g1->size(), 3u * 336);
    EXPECT_EQ(cell(*g1, 3, 2, 0, 16), 1);
    EXPECT_EQ(cell(*g1, 3, 2, 1, 20), 1);  // 3 reads as on
    EXPECT_EQ(cell(*g1, 3, 2, 2, 21), 0);  // 2 reads as off
    EXPECT_EQ(page.grid("CH3"), nullptr);

    // A drag with "pvd" chosen over Monday and Tuesday inverts only the pvd rows.
    f.types[1]->setChecked(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    bvSetupScheduleFrame *grid = f.m_ScheduleFram;
    drag(grid, at(grid, 3, 1, 0, 18), at(grid, 3, 2, 2, 20));
    EXPECT_EQ(cell(*g1, 3, 1, 1, 18), 1);
    EXPECT_EQ(cell(*g1, 3, 2, 1, 20), 0);  // it was on
    EXPECT_EQ(cell(*g1, 3, 1, 0, 18), 0);  // fd untouched
    EXPECT_EQ(cell(*g1, 3, 1, 2, 19), 0);  // pld_lcd untouched
    EXPECT_EQ(cell(*g1, 3, 3, 1, 18), 0);  // Wednesday outside the rectangle

    // Monday copied from CH1 to CH2 and CH10 (the source among the targets is left alone).
    page.copyChannelConfig("CH1", {"CH2", "CH1", "CH10"}, {LoadStringFromID(1326)});
    EXPECT_EQ(cell(*page.grid("CH2"), 3, 1, 1, 18), 1);
    EXPECT_EQ(cell(*page.grid("CH10"), 3, 1, 0, 16), 1);
    EXPECT_EQ(cell(*page.grid("CH2"), 3, 2, 0, 16), 0);  // Tuesday not copied

    const QJsonObject sent = page.getJsonObject()["data"].toObject()["channel_info"].toObject();
    EXPECT_EQ(sent.keys(), (QStringList{"CH1", "CH10", "CH2"}));
    const QJsonArray ch1 = sent["CH1"].toObject()["category"].toArray();
    ASSERT_EQ(ch1.size(), 3);
    EXPECT_EQ(ch1[1].toObject()["schedule_type"].toString(), QStringLiteral("pvd"));
    const QJsonArray monday = ch1[1].toObject()["week"].toArray()[1].toObject()["time"].toArray();
    EXPECT_EQ(ch1[1].toObject()["week"].toArray()[1].toObject()["day"].toString(), QStringLiteral("Mon"));
    ASSERT_EQ(monday.size(), 48);
    EXPECT_EQ(monday[18].toInt(), 1);
    EXPECT_EQ(ch1[1].toObject()["week"].toArray()[0].toObject()["time"].toArray()[20].toInt(), 1);  // 3 goes back as 1
    EXPECT_EQ(ch1[2].toObject()["week"].toArray()[0].toObject()["time"].toArray()[21].toInt(), 0);  // 2 as 0
}

// A channel whose Get holds no "category" array goes back as an empty object; an empty array is
// the device's own list and goes back as it came.
TEST_F(SchedulePageTest, AChannelWithoutACategoryArrayGoesBackAsAnEmptyObject)
{
    bvSetupScheduleWidget page;
    page.analysisScheRange(scheduleRange({"fd"}));
    page.analysisScheData(scheduleGet(QJsonObject{{"CH1", QJsonObject{{"category", QJsonArray{typeWeek("fd", {3})}}}},
                                                  {"CH2", QJsonObject()},
                                                  {"CH10", QJsonObject{{"category", QJsonObject{{"fd", 1}}}}},
                                                  {"CH4", QJsonObject{{"category", QJsonArray()}}}}));
    page.updateScheInterface();
    ASSERT_NE(page.grid("CH2"), nullptr);
    const QJsonObject sent = page.getJsonObject()["data"].toObject()["channel_info"].toObject();
    EXPECT_EQ(sent.keys(), (QStringList{"CH1", "CH10", "CH2", "CH4"}));
    EXPECT_EQ(sent["CH2"].toObject(), QJsonObject());
    EXPECT_EQ(sent["CH10"].toObject(), QJsonObject());
    EXPECT_EQ(sent["CH4"].toObject(), (QJsonObject{{"category", QJsonArray()}}));
    EXPECT_EQ(sent["CH1"].toObject()["category"].toArray().size(), 1);
}

TEST_F(SchedulePageTest, TheGridEditsOnlyInsideItsCellsAndOnlyWithTheLeftButton)
{
    bvSetupScheduleFrame grid;
    grid.resize(1000, 800);
    std::vector<quint8> bytes(336 * 8, 0);
    bytes[0] = 0x4;  // another bit of a cell survives edits
    bool changed = false;
    grid.setData(bytes.data(), &changed, 8);
    QSignalSpy reports(&grid, &bvSetupScheduleFrame::ChangeSchedule);
    grid.SetType("cc");
    // From the hour scale: nothing changes, yet the drag is reported.
    drag(&grid, QPoint(grid.leftMargin() + 5, 10), at(&grid, 8, 6, 3, 47));
    EXPECT_EQ(reports.count(), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(std::count(grid.getDataPointer(), grid.getDataPointer() + 336 * 8, 1), 0);
    // A right-button drag starts nothing (its release is still reported, as every release is).
    drag(&grid, at(&grid, 8, 0, 3, 0), at(&grid, 8, 6, 3, 5), Qt::RightButton);
    EXPECT_EQ(reports.count(), 2);
    EXPECT_EQ(std::count(grid.getDataPointer(), grid.getDataPointer() + 336 * 8, 1), 0);
    // All seven days, far past the right edge: row 3 of each day up to the last column.
    drag(&grid, at(&grid, 8, 0, 0, 40), QPoint(5000, at(&grid, 8, 6, 7, 0).y()));
    const quint8 *d = grid.getDataPointer();
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(d[(day * 8 + 3) * 48 + 47], 1);
        EXPECT_EQ(d[(day * 8 + 3) * 48 + 39], 0);
        EXPECT_EQ(d[(day * 8 + 2) * 48 + 45], 0);
    }
    grid.SetType("fd");
    drag(&grid, at(&grid, 8, 0, 0, 0), at(&grid, 8, 0, 0, 0));
    EXPECT_EQ(d[0], 0x5);
}

// The day and hour labels are drawn in the theme's text colour, so they read on a dark frame too:
// the same frame with light text is lighter where the labels are than with dark text.
TEST_F(SchedulePageTest, TheLabelsTakeTheThemesTextColour)
{
    auto labelLight = [](const QColor &text) {
        bvSetupScheduleFrame grid;
        QPalette pal = grid.palette();
        pal.setColor(QPalette::WindowText, text);
        grid.setPalette(pal);
        grid.resize(1000, 800);
        std::vector<quint8> bytes(336, 0);
        bool changed = false;
        grid.setData(bytes.data(), &changed, 1);
        QImage shot(grid.size(), QImage::Format_ARGB32);
        shot.fill(Qt::gray);
        grid.render(&shot);
        qint64 sum = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = grid.leftMargin() - 6; x < grid.leftMargin() + 200; ++x)
                sum += shot.pixelColor(x, y).lightness();
        return sum;
    };
    EXPECT_GT(labelLight(Qt::white), labelLight(Qt::black) + 2000);
}

TEST_F(SchedulePageTest, TheCopyDialogOffersTargetsOnlyWhileADayIsTickedAndNeverTheSource)
{
    bvSetupCopyWidget dialog;
    dialog.setDayItems({"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"});
    dialog.setChannelItems({"CH1", "CH2", "CH3"}, "CH2", "Channel");
    ASSERT_EQ(dialog.channelBoxes().size(), 3);
    for (QCheckBox *b : dialog.channelBoxes())
        EXPECT_FALSE(b->isEnabled());
    dialog.dayBoxes()[1]->setChecked(true);
    EXPECT_TRUE(dialog.channelBoxes()[0]->isEnabled());
    EXPECT_FALSE(dialog.channelBoxes()[1]->isEnabled());  // the source
    dialog.channelAll()->setChecked(true);
    EXPECT_TRUE(dialog.channelBoxes()[0]->isChecked());
    EXPECT_FALSE(dialog.channelBoxes()[1]->isChecked());
    EXPECT_TRUE(dialog.channelBoxes()[2]->isChecked());
    QSignalSpy copied(&dialog, &bvSetupCopyWidget::copyRequest);
    dialog.saveButton()->click();
    ASSERT_EQ(copied.count(), 1);
    EXPECT_EQ(copied.at(0).at(0).toString(), QStringLiteral("CH2"));
    EXPECT_EQ(copied.at(0).at(1).toStringList(), (QStringList{"CH1", "CH3"}));
    EXPECT_EQ(copied.at(0).at(2).toStringList(), (QStringList{"Mon"}));
    // Another day ticked clears the targets again.
    dialog.dayBoxes()[2]->setChecked(true);
    EXPECT_FALSE(dialog.channelBoxes()[0]->isChecked());
}

TEST_F(SchedulePageTest, TheOutputChoiceKeepsItsPreselectionAndItsCheckAllBoxFollowsTheItems)
{
    QStringList names;
    for (int i = 1; i <= 17; ++i)
        names << QStringLiteral("CH%1").arg(i);
    bvAlarmOutWidget choice(names, {"CH2", "CH17", "CH99"}, false);
    EXPECT_EQ(choice.getSelectedItems(), (QStringList{"CH2", "CH17"}));
    EXPECT_FALSE(choice.checkAllBox()->isChecked());
    choice.checkAllBox()->setChecked(true);
    EXPECT_EQ(choice.getSelectedItems().size(), 17);
    // One unticked clears the check-all box and leaves the others.
    choice.itemBoxes()[0]->setChecked(false);
    EXPECT_FALSE(choice.checkAllBox()->isChecked());
    EXPECT_EQ(choice.getSelectedItems().size(), 16);
    choice.itemBoxes()[0]->setChecked(true);
    EXPECT_TRUE(choice.checkAllBox()->isChecked());
    choice.checkAllBox()->setChecked(false);
    EXPECT_TRUE(choice.getSelectedItems().isEmpty());
    QSignalSpy done(&choice, &bvAlarmOutWidget::doneRequest);
    choice.okButton()->click();
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.at(0).at(0).toInt(), 0);
}

}  // namespace
