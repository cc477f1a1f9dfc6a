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
