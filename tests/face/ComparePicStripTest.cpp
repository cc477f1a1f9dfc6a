// The compare strip: numbered tiles that wrap with the strip's width, at most 200 of them, each
// keeping its record; checks, highlight, removal and the offer to send a picture again.
#include "base/XmlLanguage.h"
#include "face/FaceOperateObj.h"
#include "face/PreViewFaceListItem.h"
#include "faceui/BvComparePicWidget.h"
#include "faceui/bvAttendanceFaceImageWidget.h"
#include "widgets/menus/bvPopMenuWidget.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QString pngText()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QStringList titles(const BvComparePicWidget &strip)
{
    QStringList out;
    for (bvAttendanceFaceImageWidget *t : strip.tiles())
        out << t->getTitleText();
    return out;
}

void press(QWidget *w, Qt::MouseButton button, QEvent::Type type = QEvent::MouseButtonPress)
{
    QMouseEvent e(type, QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPoint(5, 5)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

struct Toasts
{
    QList<int> ids;
    Toasts() { FaceOperateObj::toastHook() = [this](int id) { ids << id; }; }
    ~Toasts() { FaceOperateObj::toastHook() = nullptr; }
};

}  // namespace

TEST(ComparePicStripTest, TwoHundredPicturesAndNoMore)
{
    struct Case
    {
        int held, added, tiles;
        bool refused;
    };
    for (const Case &c : {Case{0, 150, 150, false}, Case{0, 250, 200, true}, Case{200, 5, 200, true}}) {
        SCOPED_TRACE(c.held * 1000 + c.added);
        Toasts toasts;
        BvComparePicWidget strip;
        QList<QJsonObject> records;
        for (int i = 0; i < qMax(c.held, c.added); ++i)
            records << QJsonObject{{"Id", i}};
        strip.AddPicWidget(records.mid(0, c.held), false);
        QSignalSpy done(&strip, &BvComparePicWidget::addPicFinish);
        QSignalSpy sel(&strip, &BvComparePicWidget::picSelReq);
        strip.AddPicWidget(records.mid(0, c.added), false);
        EXPECT_EQ(strip.count(), c.tiles);
        EXPECT_EQ(toasts.ids, c.refused ? QList<int>{1419} : QList<int>{});
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(sel.count(), c.refused ? 0 : 1) << "a refusal reports no checks";
        EXPECT_EQ(titles(strip).last(), QString::number(c.tiles));
    }
}

TEST(ComparePicStripTest, TilesAreNumberedAndRenumberedAfterARemoval)
{
    BvComparePicWidget strip;
    QList<QJsonObject> records;
    for (int i = 0; i < 5; ++i)
        records << QJsonObject{{"Id", i}, {"bSelOnUi", i == 1 || i == 2}};
    strip.AddPicWidget(records, false);
    EXPECT_EQ(titles(strip), (QStringList{"1", "2", "3", "4", "5"}));
    QList<QJsonObject> removed;
    strip.delSelPic(removed);
    ASSERT_EQ(removed.size(), 2);
    QSet<int> removedIds{removed.at(0).value("Id").toInt(), removed.at(1).value("Id").toInt()};
    EXPECT_EQ(removedIds, (QSet<int>{1, 2}));
    strip.SortPic();
    EXPECT_EQ(titles(strip), (QStringList{"1", "2", "3"}));
    strip.delPicById(QJsonObject{{"Id", 0}});
    EXPECT_EQ(titles(strip), (QStringList{"1", "2"}));
    EXPECT_EQ(strip.recordOf(strip.tiles().first()).value("Id").toInt(), 3);
    strip.AddPicWidget({QJsonObject{{"Id", 9}}}, true);
    EXPECT_EQ(titles(strip), QStringList{"1"}) << "emptied first";
}

TEST(ComparePicStripTest, TheRecordChoosesThePictureTheCheckAndTheUploadLook)
{
    const QString png = pngText();
    struct Case
    {
        QJsonObject record;
        bool picture, checked, uploadLook;
    };
    const Case cases[] = {
        {QJsonObject{{"FaceImage", png}, {"Image1", "x"}}, true, false, true},
        {QJsonObject{{"Image1", png}, {"bSelOnUi", true}}, true, true, true},
        {QJsonObject{{"FaceImage", QJsonValue()}, {"Image", png}, {"bUpload", false}}, true, false, false},
        {QJsonObject{{"Image1", "not a picture"}, {"bUpload", true}}, false, false, true},
    };
    BvComparePicWidget strip;
    QSignalSpy sel(&strip, &BvComparePicWidget::picSelReq);
    for (const Case &c : cases)
        strip.AddPicWidget({c.record}, false);
    EXPECT_EQ(sel.count(), 4) << "one per call, none for the checks the records bring";
    const QList<bvAttendanceFaceImageWidget *> tiles = strip.tiles();
    ASSERT_EQ(tiles.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles.at(i)->picture()->hasPicture(), cases[i].picture);
        EXPECT_EQ(tiles.at(i)->isSel(), cases[i].checked);
        EXPECT_EQ(tiles.at(i)->property("upload").toBool(), cases[i].uploadLook);
        EXPECT_EQ(tiles.at(i)->kind(), 0);
    }
    EXPECT_EQ(strip.getSelPic(true).size(), 1);
    QList<QJsonObject> all;
    strip.getAllPic(all);
    EXPECT_EQ(all.size(), 4);
}

TEST(ComparePicStripTest, AClickChecksAndHighlightsItsTileAlone)
{
    BvComparePicWidget strip;
    strip.AddPicWidget({QJsonObject{{"Id", 1}, {"MD5", "a"}}, QJsonObject{{"Id", 2}, {"MD5", "b"}}}, false);
    QSignalSpy status(&strip, &BvComparePicWidget::updataCurPicStatus);
    const QList<bvAttendanceFaceImageWidget *> tiles = strip.tiles();
    for (int clicked : {1, 0, 0}) {
        press(tiles.at(clicked), Qt::LeftButton);
        press(tiles.at(clicked), Qt::LeftButton, QEvent::MouseButtonRelease);
        EXPECT_TRUE(tiles.at(clicked)->selectRes());
        EXPECT_FALSE(tiles.at(1 - clicked)->selectRes());
    }
    ASSERT_EQ(status.count(), 3);
    const QJsonObject last = status.last().at(0).value<QJsonObject>();
    EXPECT_EQ(last.value("MD5").toString(), "a");
    EXPECT_FALSE(last.value("bSelOnUi").toBool()) << "clicked twice: unchecked again";
    EXPECT_FALSE(strip.recordOf(tiles.at(0)).contains("bSelOnUi")) << "the stored record stays";
    strip.setAllPicChkStates(true);
    EXPECT_EQ(strip.getSelPic(true).size(), 2);
}

TEST(ComparePicStripTest, AReadOnlyStripShowsNoCheckBoxes)
{
    BvComparePicWidget strip;
    strip.setType(5);
    strip.AddPicWidget({QJsonObject{{"Id", 1}}, QJsonObject{{"Id", 2}}}, false);
    ASSERT_EQ(strip.count(), 2);
    for (bvAttendanceFaceImageWidget *t : strip.tiles()) {
        EXPECT_EQ(t->kind(), 5);
        EXPECT_TRUE(t->checkBox()->isHidden());
    }
    EXPECT_TRUE(strip.getSelPic(true).isEmpty());
}

TEST(ComparePicStripTest, OnlyAPictureNotOnTheDeviceOffersToBeSentAgain)
{
    BvComparePicWidget strip;
    QSignalSpy uploads(&strip, &BvComparePicWidget::uploadPicReq);
    strip.uploadMenu()->actions().first()->trigger();
    EXPECT_EQ(uploads.count(), 0) << "no tile pressed yet";
    EXPECT_EQ(strip.uploadMenu()->actions().first()->text(), LoadStringFromID(1235));
    strip.AddPicWidget({QJsonObject{{"Id", 1}, {"bUpload", true}}, QJsonObject{{"Id", 2}}, QJsonObject{{"Id", 3}}},
                       false);
    for (bvAttendanceFaceImageWidget *t : strip.tiles()) {
        press(t, Qt::RightButton);
        strip.uploadMenu()->hide();
        strip.uploadMenu()->actions().first()->trigger();
    }
    // The picture the device holds is not watched: only the other two are sent again.
    QList<int> sent;
    for (const QList<QVariant> &u : uploads)
        sent << u.at(0).value<QJsonObject>().value("Id").toInt();
    EXPECT_EQ(sent, (QList<int>{2, 3}));
    // A remembered tile that went: an empty record.
    strip.tiles().last()->setChkState(true);
    QList<QJsonObject> removed;
    strip.delSelPic(removed);
    strip.uploadMenu()->actions().first()->trigger();
    EXPECT_TRUE(uploads.last().at(0).value<QJsonObject>().isEmpty());
}

TEST(ComparePicStripTest, TilesWrapWithTheStripsWidth)
{
    BvComparePicWidget strip;
    QList<QJsonObject> records;
    for (int i = 0; i < 12; ++i)
        records << QJsonObject{{"Id", i}};
    strip.AddPicWidget(records, false);
    strip.resize(400, strip.heightForWidth(400) > 0 ? strip.heightForWidth(400) : 600);
    strip.show();
    QApplication::processEvents();
    const QList<bvAttendanceFaceImageWidget *> tiles = strip.tiles();
    int rows = 0, lastTop = -1;
    for (bvAttendanceFaceImageWidget *t : tiles) {
        EXPECT_LE(t->geometry().right(), strip.width()) << "no tile cut at the right edge";
        EXPECT_GE(t->width(), 74);
        if (t->y() != lastTop) {
            ++rows;
            lastTop = t->y();
        }
    }
    EXPECT_GT(rows, 1) << "twelve tiles do not fit one row of 400";
    EXPECT_LT(rows, 12);
}
