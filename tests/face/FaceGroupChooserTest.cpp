// The face-group chooser: four boxes to a row under an all box, the stranger group left out,
// groups from one device at a time, and what OK hands back.
#include "devices/DeviceIteminfo.h"
#include "faceui/GroupWidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QJsonObject>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// Drives one chooser by clicks over two devices whose group caches are filled by hand. giveGroups
// writes the records a device knows, by ID, and none builds the list of groups offered for it,
// each ID mapped to unchecked. The chooser needs both: the list says which groups to offer, the
// cache gives their names. The one test then runs as a single story, each step starting from the
// state the last one left.
void giveGroups(DeviceIteminfo &d, const QList<QPair<qint64, const char *>> &groups)
{
    for (const auto &g : groups)
        d.m_faceGroupMap.insert(g.first, QJsonObject{{"Id", g.first}, {"Name", QLatin1String(g.second)}});
}

GroupWidget::GroupChecks none(const QList<qint64> &ids)
{
    GroupWidget::GroupChecks out;
    for (qint64 id : ids)
        out.insert(id, false);
    return out;
}

}  // namespace

TEST(FaceGroupChooserTest, OneDeviceAtATimeAndWhatOkHandsBack)
{
    // Declared before the chooser so that they are destroyed after it: the chooser and the maps
    // hold raw pointers to them.
    DeviceIteminfo a(true, nullptr), b(true, nullptr);
    a.ID = 1;
    a.Name = QStringLiteral("north");
    b.ID = 2;
    b.Name = QStringLiteral("south");
    giveGroups(a, {{1, "Allow"}, {2, "Block"}, {3, "VIP"}, {4, "Stranger"}, {5, "Staff"}, {6, "Guests"}, {7, "Cleaners"}});
    giveGroups(b, {{1, "Allow"}, {2, "Block"}});
    // Seven IDs are offered for north but 9 has no record in its cache, which leaves six boxes.
    // Group 4 has a record but is not offered.
    GroupWidget::DeviceGroups all{{&a, none({1, 2, 3, 5, 6, 7, 9})}, {&b, none({1, 2})}};

    GroupWidget w;
    w.InitsingerWidget(all, &a, all.value(&a));
    ASSERT_EQ(w.boxes().size(), 6) << "no stranger box, nothing for a group the device lost";
    EXPECT_EQ(w.deviceList()->count(), 2);
    EXPECT_EQ(w.deviceList()->currentItem()->text(), "north");
    auto *grid = w.findChild<QGridLayout *>();
    ASSERT_NE(grid, nullptr);
    int row = -1, col = -1, span = 0;
    // Both spans are written to one variable because neither is used. Box index 4 is one full row
    // of four down, and the group rows start at grid row 1 under the all box, so it sits at row 2,
    // column 0: 2 * 10 + 0 = 20.
    grid->getItemPosition(grid->indexOf(w.boxes().at(4)), &row, &col, &span, &span);
    EXPECT_EQ(row * 10 + col, 20) << "the fifth box starts the second row";

    // The all box follows the boxes; a click on it checks or clears them all.
    const struct {
        const char *what;
        std::function<void()> act;
        Qt::CheckState all;
        int checked;
    } cases[] = {
        {"one box", [&] { w.boxes().at(0)->click(); }, Qt::PartiallyChecked, 1},
        {"all box from partial", [&] { w.allBox()->click(); }, Qt::Checked, 6},
        {"one box out", [&] { w.boxes().at(2)->click(); }, Qt::PartiallyChecked, 5},
        {"all box again", [&] { w.allBox()->click(); }, Qt::Checked, 6},
        {"all box off", [&] { w.allBox()->click(); }, Qt::Unchecked, 0},
    };
    // The order matters, as the cases share the widget: the checked count goes 1, 6, 5, 6, 0. A
    // click on a partly checked all box checks everything and does not clear it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(w.allBox()->checkState(), c.all);
        int n = 0;
        for (QCheckBox *box : w.boxes())
            n += box->isChecked() ? 1 : 0;
        EXPECT_EQ(n, c.checked);
    }

    // Groups of north, then south: north's choice goes; OK hands back south and its groups.
    w.boxes().at(1)->click();
    QListWidgetItem *south = w.deviceList()->findItems("south", Qt::MatchExactly).value(0);
    // The signal is emitted by hand in place of a mouse click, so the list's own current row plays
    // no part here.
    emit w.deviceList()->itemClicked(south);
    EXPECT_EQ(w.currentDevice(), &b);
    ASSERT_EQ(w.boxes().size(), 2);
    EXPECT_FALSE(w.boxes().at(0)->isChecked());
    w.boxes().at(1)->click();
    GroupWidget::DeviceGroups back;
    QList<qint64> ids;
    DeviceIteminfo *chosen = nullptr;
    // All three arguments are outputs: the full map with its new flags, the checked IDs, and the
    // device shown. The second box of south is group 2, hence the single ID below.
    w.getSelGrpIds(back, ids, chosen);
    EXPECT_EQ(chosen, &b);
    EXPECT_EQ(ids, QList<qint64>{2});
    EXPECT_FALSE(back.value(&a).values().contains(true)) << "the other device's choice is cleared";
    EXPECT_EQ(back.value(&b), (GroupWidget::GroupChecks{{1, false}, {2, true}}));
}
