// The screen-layout menu: which standard buttons a window limit leaves and the menu's size,
// the indexes the buttons emit, and the custom buttons filled from the stored layouts.
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/BvVideoScreenLayoutMenu.h"
#include "videowindow/bvcustomcutwidget.h"

#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/inputs/BvXPComboBox.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QStringList visibleStandardTexts(const BvVideoScreenLayoutMenu &menu)
{
    QStringList texts;
    for (int i = 0; i < BvVideoScreenLayoutMenu::kStandardButtons; ++i)
        if (!menu.standardButton(i)->isHidden())
            texts << menu.standardButton(i)->text();
    return texts;
}

TEST(LayoutMenu, WindowLimitsHideButtonsAndFixTheSize)
{
    struct Case
    {
        int max;
        int visible;
        QSize size;
    };
    const Case cases[] = {
        {128, 19, {290, 320}}, {9, 5, {245, 110}}, {16, 11, {290, 180}},
        {36, 16, {290, 250}},  {4, 2, {110, 110}}, {0, 0, {20, 110}},
    };
    for (const Case &c : cases) {
        BvVideoScreenLayoutMenu menu;
        menu.setLayoutNums(c.max);
        EXPECT_EQ(visibleStandardTexts(menu).size(), c.visible) << c.max;
        EXPECT_EQ(menu.size(), c.size) << c.max;
    }
    BvVideoScreenLayoutMenu nine;
    nine.setLayoutNums(9);
    EXPECT_EQ(visibleStandardTexts(nine), (QStringList{"1", "4", "6", "8", "9"}));
}

TEST(LayoutMenu, ALargerLimitLaterShowsNothingAgain)
{
    BvVideoScreenLayoutMenu menu;
    menu.setLayoutNums(9);
    menu.setLayoutNums(128);
    EXPECT_EQ(visibleStandardTexts(menu).size(), 5);
    EXPECT_EQ(menu.size(), QSize(290, 320));
}

TEST(LayoutMenu, StandardButtonsEmitTheirCatalogueIndex)
{
    BvVideoScreenLayoutMenu menu;
    QSignalSpy spy(&menu, &BvVideoScreenLayoutMenu::currentIndexChanged);
    for (int i = 0; i < BvVideoScreenLayoutMenu::kStandardButtons; ++i) {
        menu.standardButton(i)->click();
        ASSERT_EQ(spy.size(), i + 1);
        const int index = spy.last().at(0).toInt();
        EXPECT_EQ(index, i);
        // The button's text is the window count of the layout it picks.
        EXPECT_EQ(BvVideoScreenLayoutManager::instance()->getLayout(index)->count(), menu.standardButton(i)->text().toInt());
    }
    // The two "10" and the two "13" buttons stay apart.
    menu.setLayoutNums(12);
    EXPECT_FALSE(menu.standardButton(5)->isHidden());
    EXPECT_FALSE(menu.standardButton(6)->isHidden());
    EXPECT_TRUE(menu.standardButton(7)->isHidden());
    EXPECT_TRUE(menu.standardButton(8)->isHidden());
}

// Stored custom layouts named "c0", "c1", …; layout k is a (3 + k%3) grid of single cells.
struct CustomLayouts : ::testing::Test
{
    void make(int n)
    {
        for (int k = 0; k < n; ++k) {
            auto *g = new bvCustomScreen;
            g->initLayout();
            g->setLayout(k % 3);
            g->m_name = QStringLiteral("c%1").arg(k);
            bvcustomcutwidget::m_CustomWidgets.append(g);
        }
    }
    void TearDown() override { bvcustomcutwidget::clearStoredLayouts(); }
};

TEST_F(CustomLayouts, OnlyTheFirstFiveGetButtons)
{
    make(7);
    BvVideoScreenLayoutMenu menu;
    EXPECT_TRUE(menu.editButton()->isHidden());
    menu.ShowCustomLayout();
    EXPECT_FALSE(menu.editButton()->isHidden());
    for (int k = 0; k < 5; ++k) {
        EXPECT_FALSE(menu.customButton(k)->isHidden());
        EXPECT_EQ(menu.customButton(k)->text(), QStringLiteral("c%1").arg(k));
        EXPECT_EQ(menu.customButton(k)->toolTip(), QStringLiteral("c%1").arg(k));
    }
}

TEST_F(CustomLayouts, CustomButtonThreeFillsSlot23)
{
    make(3);
    // Layout 2 (a 5 × 5 grid) gets one 2 × 2 window at (0, 0).
    bvCustomScreen *third = bvcustomcutwidget::m_CustomWidgets[2];
    third->m_cells[0].rowSpan = 2;
    third->m_cells[0].columnSpan = 2;
    third->m_cells[1].value = third->m_cells[5].value = third->m_cells[6].value = 0;
    BvVideoScreenLayoutMenu menu;
    menu.ShowCustomLayout();
    QSignalSpy spy(&menu, &BvVideoScreenLayoutMenu::currentIndexChanged);
    menu.customButton(2)->click();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 23);
    BvVideoScreenLayout *slot = BvVideoScreenLayoutManager::instance()->getLayout(23);
    EXPECT_TRUE(slot->m_bCustom);
    EXPECT_EQ(slot->count(), 22);
    EXPECT_EQ(slot->getScreenRowSize(0, 0), 2);

    // The list shrank since the buttons were shown: the stale button does nothing.
    delete bvcustomcutwidget::m_CustomWidgets.takeLast();
    menu.customButton(2)->click();
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(CustomLayouts, ClosingTheEditorStoresTheShownLayoutAndWritesTheFile)
{
    QTemporaryDir dir;
    bvcustomcutwidget::setFilePath(dir.filePath(QStringLiteral("screen.xml")));
    make(1);
    BvVideoScreenLayoutMenu menu;
    menu.show();
    QTimer::singleShot(0, [] {
        auto *frame = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        ASSERT_NE(frame, nullptr);
        auto *editor = qobject_cast<bvcustomcutwidget *>(frame->getMainWidget());
        ASSERT_NE(editor, nullptr);
        editor->sizeBox()->setCurrentIndex(2); // 5 × 5, not yet stored
        frame->reject();                       // closed without any OK
    });
    menu.CustomEdit();
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets[0]->m_nRows, 5);
    bvcustomcutwidget::clearStoredLayouts();
    bvcustomcutwidget::ImportInfo();
    ASSERT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 1);
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets[0]->m_nRows, 5);
}

} // namespace
