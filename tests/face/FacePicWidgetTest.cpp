// The picture view: a picture stretched over the view; with the play mark, a dark area when
// there is no picture and the play symbol in the centre when there is one.
#include "face/PreViewFaceListItem.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray png(QColor colour)
{
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

}  // namespace

TEST(FacePicWidgetTest, PictureDarkAreaAndPlayMark)
{
    const struct {
        const char *what;
        QByteArray bytes;
        bool mark;
        QColor corner, centre;
    } cases[] = {
        {"picture stretched", png(Qt::red), false, Qt::red, Qt::red},
        {"no picture, play mark", QByteArray(), true, QColor(18, 27, 35), QColor(18, 27, 35)},
        {"picture with the play mark", png(Qt::red), true, Qt::red, QColor()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BvFacePicWidget w;
        w.resize(150, 140);
        w.m_bPlayMark = c.mark;
        w.setPicture(c.bytes);
        const QImage shot = w.grab().toImage();
        EXPECT_EQ(shot.pixelColor(2, 2), c.corner);
        EXPECT_EQ(shot.pixelColor(148, 138), c.corner);
        if (c.centre.isValid())
            EXPECT_EQ(shot.pixelColor(75, 70), c.centre);
        else
            EXPECT_NE(shot.pixelColor(75, 70), QColor(Qt::red)) << "the play symbol covers the centre";
    }
}

#include "faceui/BvFaceImageWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>

namespace {
void send(QWidget *w, QEvent::Type type, Qt::MouseButton button)
{
    QMouseEvent e(type, QPointF(10, 10), QPointF(10, 10), w->mapToGlobal(QPoint(10, 10)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

TEST(FaceImageTileTest, HoverPressAndSelectionAreStatesAndAReleaseIsTheClick)
{
    BvFaceImageWidget tile(QByteArray(), 1);
    QSignalSpy clicks(&tile, &BvFaceImageWidget::LeftbtnClicked);
    QSignalSpy picks(&tile, &BvFaceImageWidget::picIsClick);
    EXPECT_TRUE(tile.property("upload").toBool());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(tile.property("hover").toBool());
    send(&tile, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(tile.property("pressed").toBool());
    EXPECT_EQ(picks.count(), 1);  // an unset id is still reported
    EXPECT_EQ(clicks.count(), 0);
    send(&tile, QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(tile.property("pressed").toBool());
    EXPECT_EQ(clicks.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    EXPECT_FALSE(tile.property("hover").toBool());
    tile.setSelectRes(true);
    EXPECT_TRUE(tile.property("selected").toBool());
    EXPECT_TRUE(tile.isSelectRes());
    // Id 0 names no picture: no click report, but still a press.
    for (const QVariant &none : {QVariant(0), QVariant(0.0)}) {  // 0.0 as a JSON number reads
        tile.m_id = none;
        send(&tile, QEvent::MouseButtonRelease, Qt::LeftButton);
        send(&tile, QEvent::MouseButtonPress, Qt::LeftButton);
        EXPECT_EQ(picks.count(), 1);
    }
    send(&tile, QEvent::MouseButtonRelease, Qt::LeftButton);
    // Only a picked picture's tile shows an upload state.
    tile.setUploadSuccess(false);
    EXPECT_TRUE(tile.property("upload").toBool());
    BvFaceImageWidget picked(QByteArray(), 0);
    picked.setUploadSuccess(false);
    EXPECT_FALSE(picked.property("upload").toBool());
}

TEST(FaceImageTileTest, KindsTitlesAndChecks)
{
    struct Case {
        int kind;
        bool bottom, similarity, check;
    };
    for (const Case &c : {Case{0, false, false, true}, Case{1, true, true, true}, Case{2, true, false, true},
                          Case{3, false, false, true}, Case{4, true, true, true}, Case{5, true, true, false},
                          Case{6, false, false, true}}) {
        BvFaceImageWidget tile(QByteArray(), c.kind);
        EXPECT_EQ(tile.bottomFrame()->isVisibleTo(&tile), c.bottom) << c.kind;
        EXPECT_EQ(tile.similarityLabel()->isVisibleTo(&tile), c.similarity) << c.kind;
        EXPECT_EQ(tile.findChild<QCheckBox *>()->isVisibleTo(&tile), c.check) << c.kind;
    }
    BvFaceImageWidget tile(QByteArray(), 1);
    tile.resize(155, 200);
    tile.show();
    const QString longName = QStringLiteral("A visitor with a very long name indeed, longer than the tile");
    tile.setTitleText(longName);
    EXPECT_TRUE(tile.isElided());
    EXPECT_EQ(tile.getTitleText(), longName);
    EXPECT_NE(tile.getName(), longName);
    EXPECT_TRUE(tile.getName().endsWith(QChar(0x2026)));
    tile.setTitleText(QStringLiteral("12"));
    EXPECT_FALSE(tile.isElided());
    EXPECT_EQ(tile.getTitleText(), QStringLiteral("12"));
    QSignalSpy checks(&tile, &BvFaceImageWidget::SendCurPicStatus);
    tile.setChkState(true);
    ASSERT_EQ(checks.count(), 1);
    EXPECT_EQ(checks.at(0).at(1).toInt(), 2);
    EXPECT_TRUE(tile.isSel());
}
