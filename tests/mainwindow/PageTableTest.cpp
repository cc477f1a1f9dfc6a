// The main window's page table, made from the page modules' descriptors and the shell's rows of
// pages not built yet: one row per id, built pages come from their module's factory, operation
// pages carry the right that lets the current user open them; the home page's tiles follow.
#include "shell/PageTable.h"
#include "users/BvCurUserRight.h"

#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>

TEST(PageTable, OneRowPerIdAndFactoriesBuildTheirPage)
{
    QSet<QString> names;
    for (int id = 0; id <= 21; ++id) {
        const PageTable::Row *row = PageTable::row(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_FALSE(names.contains(QLatin1String(row->objectName))) << row->objectName;
        names.insert(QLatin1String(row->objectName));
        EXPECT_EQ(row->icon == nullptr, row->title == 0) << id;
    }
    EXPECT_EQ(PageTable::row(22), nullptr);
    EXPECT_EQ(PageTable::row(-1), nullptr);

    QWidget parent;
    for (int id : {2, 9, 11, 17}) {
        const PageTable::Row *row = PageTable::row(id);
        ASSERT_NE(row->factory, nullptr) << id;
        QWidget *page = row->factory(&parent, PageTable::host());
        ASSERT_NE(page, nullptr) << id;
        EXPECT_EQ(page->parent(), &parent);
    }
}

TEST(PageTable, RowsOfOperationPagesCarryTheirRight)
{
    EXPECT_EQ(PageTable::row(6)->right, &BvCurUserRight::isPermissionDevice);
    EXPECT_EQ(PageTable::row(13)->right, &BvCurUserRight::isPermissionEmapOP);
    EXPECT_EQ(PageTable::row(0)->right, nullptr) << "the live view is open to every user";
    EXPECT_TRUE(PageTable::allowed(*PageTable::row(6), nullptr)) << "before login nothing is refused";
}

TEST(PageTable, PageModulesDescribeTheirPagesOnceAndTheTilesKeepTheirOrder)
{
    // The built pages come from their modules: live view and tours, device management, accounts,
    // system settings.
    QSet<int> ids;
    for (const PageTable::Row &row : PageTable::rows()) {
        EXPECT_FALSE(ids.contains(row.id)) << "page " << row.id << " is described twice";
        ids.insert(row.id);
    }
    for (int id : {0, 2, 5, 6, 8, 9, 11})
        EXPECT_NE(PageTable::row(id)->factory, nullptr) << id;

    const char *operation[] = {"m_pBtnPreview", "m_pBtnRemotePlayBack", "m_pBtnLocalPlayBack", "m_pBtnLocalLog",
                               "m_pBtnFaceID", "m_pBtnTopology", "m_pFaceAttendance", "m_pBtnAISearch",
                               "m_pDataAnalysis", "m_pBtnScene"};
    const char *configuration[] = {"m_pBtnDeviceManege", "m_pBtnAlarmConfig", "m_pBtnCruiseSetting",
                                   "m_pBtnAccountManege", "m_pBtnLocalRecord", "m_pBtnFileManege",
                                   "m_pBtnSystemConfig", "m_pBtnIntelligentSearch", "m_pBtnEmap",
                                   "m_pBtnFaceConfig"};
    for (int r = 0; r < 2; ++r) {
        const char **names = r == 0 ? operation : configuration;
        for (int order = 0; order < 10; ++order) {
            const PageTable::Row *found = nullptr;
            for (const PageTable::Row &row : PageTable::rows()) {
                if (row.tile.objectName && row.tile.row == r && row.tile.order == order) {
                    EXPECT_EQ(found, nullptr) << "two tiles at row " << r << " place " << order;
                    found = &row;
                }
            }
            ASSERT_NE(found, nullptr) << "row " << r << " place " << order;
            EXPECT_STREQ(found->tile.objectName, names[order]);
        }
    }
}
