// The compare strip holds at most 200 pictures: the rest are refused with the reason, and the
// strip still reports that it is done.
#include "face/FaceOperateObj.h"
#include "base/XmlLanguage.h"
#include "faceui/BvComparePicWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(ComparePicStripTest, TwoHundredPicturesAndNoMore)
{
    QList<int> toasts;
    FaceOperateObj::toastHook() = [&toasts](int id) { toasts << id; };
    BvComparePicWidget strip;
    QSignalSpy done(&strip, &BvComparePicWidget::addPicFinish);
    QList<QJsonObject> records;
    for (int i = 0; i < 150; ++i)
        records << QJsonObject{{"Id", i}};
    strip.AddPicWidget(records, false);
    EXPECT_EQ(strip.count(), 150);
    EXPECT_TRUE(toasts.isEmpty());
    strip.AddPicWidget(records, false);
    EXPECT_EQ(strip.count(), BvComparePicWidget::kMaxPictures);
    EXPECT_EQ(toasts, QList<int>{1419});
    EXPECT_EQ(done.count(), 2);
    FaceOperateObj::toastHook() = nullptr;
}

#include "faceui/BvFacePicItem.h"
#include "faceui/BvSearchPicWidget.h"

TEST(ComparePicStripTest, TilesAreNumberedInOrderAndRenumberedAfterARemoval)
{
    BvComparePicWidget strip;
    QList<QJsonObject> records;
    for (int i = 0; i < 5; ++i)
        records << QJsonObject{{"Id", i}};
    strip.AddPicWidget(records, false);
    const auto numbers = [&strip] {
        QList<int> out;
        for (BvFacePicItem *t : strip.items())
            out << t->number();
        return out;
    };
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3, 4, 5}));
    strip.setAllChecked(false);
    strip.items().at(1)->setChecked(true);
    strip.items().at(2)->setChecked(true);
    EXPECT_EQ(strip.removeChecked().size(), 2);
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
    strip.delPicById(QJsonObject{{"Id", 0}});
    EXPECT_EQ(numbers(), (QList<int>{1, 2}));
    EXPECT_EQ(strip.items().at(0)->record().value("Id").toInt(), 3);

    // A click outlines its tile alone.
    for (int clicked : {1, 0, 0}) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip.items().at(clicked), &press);
        EXPECT_TRUE(strip.items().at(clicked)->property("selected").toBool());
        EXPECT_FALSE(strip.items().at(1 - clicked)->property("selected").toBool());
    }
}

TEST(ComparePicStripTest, AReadOnlyStripShowsNoCheckBoxesAndChecksNothing)
{
    BvComparePicWidget strip;
    strip.setType(5);
    strip.AddPicWidget({QJsonObject{{"Id", 1}}, QJsonObject{{"Id", 2}}}, false);
    ASSERT_EQ(strip.count(), 2);
    for (BvFacePicItem *t : strip.items()) {
        EXPECT_FALSE(t->isChecked());
        QCheckBox *box = t->findChild<QCheckBox *>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isHidden());
    }
    EXPECT_TRUE(strip.getSelPic(true).isEmpty());
}

TEST(ComparePicStripTest, ARecordSaysWhetherItsTileStartsCheckedAndWhetherItMayBeSentAgain)
{
    BvComparePicWidget strip;
    strip.AddPicWidget({QJsonObject{{"Id", 1}, {"bSelOnUi", true}, {"bUpload", true}}, QJsonObject{{"Id", 2}}}, false);
    ASSERT_EQ(strip.count(), 2);
    EXPECT_TRUE(strip.items().at(0)->isChecked());
    EXPECT_FALSE(strip.items().at(1)->isChecked());
    QSignalSpy uploads(&strip, &BvComparePicWidget::uploadPicReq);
    for (BvFacePicItem *t : strip.items()) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(t, &press);
        strip.uploadMenu()->hide();
        strip.uploadMenu()->actions().first()->trigger();
    }
    // Only the picture the device does not hold yet is offered again.
    ASSERT_EQ(uploads.count(), 1);
    EXPECT_EQ(uploads.at(0).at(0).value<QJsonObject>().value("Id").toInt(), 2);
}

TEST(SearchGridTest, LookupsNameFilterAndRemovals)
{
    BvSearchPicWidget grid;
    grid.AddPicWidget({QJsonObject{{"UUId", 1}, {"Name", "xAByz"}}, QJsonObject{{"UUId", 2}, {"Name", "xyz"}},
                       QJsonObject{{"UUId", 3}, {"Name", "Ab"}, {"MatchedId", -1}}});
    ASSERT_EQ(grid.items().size(), 3);
    grid.compareName(QStringLiteral("ab"));
    EXPECT_FALSE(grid.items().at(0)->isHidden());
    EXPECT_TRUE(grid.items().at(1)->isHidden());
    grid.compareName(QString());
    EXPECT_FALSE(grid.items().at(1)->isHidden());

    grid.setChkStatus(grid.items().at(1)->id());
    EXPECT_TRUE(grid.items().at(1)->isChecked());
    grid.setUnChecked(grid.items().at(1)->id().toLongLong());
    EXPECT_FALSE(grid.items().at(1)->isChecked());
    grid.setChkStatus(QVariant(99));  // no such tile: nothing changes
    EXPECT_TRUE(grid.checkedRecords().isEmpty());
    EXPECT_FALSE(grid.judgePic(grid.items().at(2)->id())) << "a capture that matched nobody";
    EXPECT_TRUE(grid.judgePic(grid.items().at(0)->id()));
    EXPECT_TRUE(grid.judgePic(QVariant(99)));

    grid.setChkStatus(grid.items().at(0)->id());
    grid.DelSelPic();
    ASSERT_EQ(grid.items().size(), 2);
    EXPECT_EQ(grid.items().at(0)->record().value("UUId").toInt(), 2);
    grid.DelAllPic();
    EXPECT_TRUE(grid.items().isEmpty());
}

#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

TEST(SearchGridTest, ARightPressOnAFaceOffersItsQuickComparison)
{
    BvSearchPicWidget grid;
    QSignalSpy compares(&grid, &BvSearchPicWidget::quickCompareReq);
    // Without a tile the menu's action does nothing.
    grid.quickCompareMenu()->actions().first()->trigger();
    EXPECT_EQ(compares.count(), 0);
    grid.AddPicWidget({QJsonObject{{"UUId", "u1"}}, QJsonObject{{"UUId", "u2"}}});
    ASSERT_EQ(grid.items().size(), 2);
    BvFacePicItem *second = grid.items().at(1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(second, &press);
    EXPECT_EQ(grid.menuTile(), second);
    grid.quickCompareMenu()->hide();
    EXPECT_EQ(grid.quickCompareMenu()->actions().first()->text(), LoadStringFromID(633));
    grid.quickCompareMenu()->actions().first()->trigger();
    ASSERT_EQ(compares.count(), 1);
    EXPECT_EQ(compares.at(0).at(0).toString(), "u2");
    // A new page drops the remembered tile.
    grid.AddPicWidget({QJsonObject{{"UUId", "u3"}}});
    grid.quickCompareMenu()->actions().first()->trigger();
    EXPECT_EQ(compares.count(), 1);
}
