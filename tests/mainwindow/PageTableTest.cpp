// The main window's page table: one row per id, built pages come from their row's factory,
// operation pages carry the right that lets the current user open them.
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
    for (int id : {9, 11}) {
        const PageTable::Row *row = PageTable::row(id);
        ASSERT_NE(row->factory, nullptr) << id;
        QWidget *page = row->factory(&parent);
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
