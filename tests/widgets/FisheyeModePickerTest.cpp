// The fish-eye mode picker: what each click sends, each page keeping its own choice, restore and
// reset.
#include "widgets/fisheye/BvFisheyeModeWidget.h"
#include "widgets/buttons/SSRadioButton.h"
#include "widgets/buttons/SSToolButton.h"

#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {
// What the picker sent since the last look.
struct Sent
{
    QList<int> values;
    void clear() { values.clear(); }
    int count() const { return values.size(); }
};
QList<int> sent(Sent &s)
{
    const QList<int> v = s.values;
    s.clear();
    return v;
}
}  // namespace

TEST(FisheyeModePicker, ClicksMountsPagesRestoreReset)
{
    BvFisheyeModeWidget w;
    Sent spy;
    QObject::connect(&w, &BvFisheyeModeWidget::setFisheyeModeReq, [&spy](FISHEYE_COMB_TYPE_E m) { spy.values.append(int(m)); });
    EXPECT_EQ(spy.count(), 0);  // a new picker sends nothing
    EXPECT_EQ(w.stack()->currentIndex(), 0);
    EXPECT_TRUE(w.m_listMountBtn[0]->isChecked());
    for (auto *list : {&w.m_listCeilBtn, &w.m_listWallBtn, &w.m_listDesktopBtn, &w.m_listTiltBtn})
        EXPECT_TRUE(list->at(0)->isChecked());
    EXPECT_EQ(w.m_listCeilBtn.size(), 13);
    EXPECT_EQ(w.m_listWallBtn.size(), 8);
    EXPECT_EQ(w.m_listDesktopBtn.size(), 12);
    EXPECT_EQ(w.m_listTiltBtn.size(), 8);

    w.m_listMountBtn[1]->click();  // wall
    EXPECT_EQ(w.stack()->currentIndex(), 1);
    EXPECT_EQ(sent(spy), QList<int>({25}));
    w.m_listMountBtn[0]->click();
    EXPECT_EQ(sent(spy), QList<int>({0}));

    // The ceiling's 180° and 360° buttons send 4 and 3; 4 PTZ 6; the desktop's 4 PTZ 18.
    w.m_listCeilBtn[5]->click();
    w.m_listCeilBtn[6]->click();
    w.m_listCeilBtn[4]->click();
    EXPECT_EQ(sent(spy), QList<int>({4, 3, 6}));
    w.m_listDesktopBtn[3]->click();
    EXPECT_EQ(sent(spy), QList<int>({18}));

    // Each page keeps its own choice; the checked button clicked again sends again.
    w.m_listCeilBtn[10]->click();
    w.m_listMountBtn[2]->click();
    w.m_listMountBtn[0]->click();
    w.m_listCeilBtn[10]->click();
    EXPECT_EQ(sent(spy), QList<int>({10, 18, 10, 10}));
    EXPECT_TRUE(w.m_listCeilBtn[10]->isChecked());
    EXPECT_FALSE(w.m_listCeilBtn[0]->isChecked());

    w.m_listMountBtn[3]->click();
    w.restoreFishMode();
    EXPECT_EQ(sent(spy), QList<int>({33}));  // the tilt page's choice; restoring sends nothing
    EXPECT_EQ(w.stack()->currentIndex(), 0);
    EXPECT_TRUE(w.m_listMountBtn[0]->isChecked());
    EXPECT_TRUE(w.m_listCeilBtn[0]->isChecked());
    EXPECT_TRUE(w.m_listDesktopBtn[0]->isChecked());

    w.m_listWallBtn[3]->click();
    w.m_listMountBtn[1]->click();
    spy.clear();
    w.resetFishBtn();
    EXPECT_EQ(sent(spy), QList<int>({0}));
    EXPECT_EQ(w.stack()->currentIndex(), 0);
    EXPECT_TRUE(w.m_listWallBtn[0]->isChecked());

    // Every value of the table once, each mount's values within its range.
    QList<int> all;
    for (int page = 0; page < 4; ++page)
        for (int n = 0; BvFisheyeModeWidget::valueOf(page, n) != FISH_NONE; ++n)
            all.append(BvFisheyeModeWidget::valueOf(page, n));
    std::sort(all.begin(), all.end());
    for (int v = 0; v <= 40; ++v)
        EXPECT_EQ(all.value(v, -1), v);
}
