// The compare strip holds at most 200 pictures: the rest are refused with the reason, and the
// strip still reports that it is done.
#include "face/FaceOperateObj.h"
#include "faceui/BvComparePicWidget.h"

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
