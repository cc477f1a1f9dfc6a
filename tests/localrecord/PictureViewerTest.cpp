// The local picture viewer: pictures by suffix (in any case), stretched to the 800 x 600 area;
// a path that is no picture leaves the list and the area empty; a chosen picture comes first.
#include "common/TestSupport.h"

#include "base/XmlLanguage.h"
#include "localrecord/Widget_Menu_OpenPicture.h"
#include "widgets/choosers/BvFileComboBox.h"

#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString picture(const QTemporaryDir &dir, const QString &name, const char *format, QSize size = {1920, 1080})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    const QString path = dir.filePath(name);
    img.save(path, format);
    return path;
}

TEST(PictureViewerTest, PicturesBySuffixAreStretchedAndOthersLeaveTheList)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        const char *format;
        bool shown;
    } cases[] = {{"photo.JPG", "JPG", true}, {"snap.png", "PNG", true}, {"photo.jpeg", "JPG", false},
                 {"photo.tif", "PNG", false}, {"rec.mp4", "PNG", false}};
    for (const auto &c : cases) {
        Widget_Menu_OpenPicture viewer;
        const QString path = picture(dir, QLatin1String(c.name), c.format);
        viewer.openNewPicture(path);
        const QPixmap shown = viewer.pictureLabel()->pixmap(Qt::ReturnByValue);
        EXPECT_EQ(!shown.isNull(), c.shown) << c.name;
        EXPECT_EQ(viewer.selectPicture()->count(), c.shown ? 1 : 0) << c.name;
        if (c.shown) {
            EXPECT_EQ(shown.size(), QSize(800, 600)) << c.name;
            EXPECT_EQ(viewer.picture().size(), QSize(1920, 1080));
            EXPECT_EQ(viewer.selectPicture()->currentDir(), dir.path());
        }
    }
    // A second picture chosen comes first and shows; the first can be picked again.
    Widget_Menu_OpenPicture viewer;
    const QString first = picture(dir, "a.png", "PNG", {100, 100});
    const QString second = picture(dir, "b.bmp", "BMP", {200, 50});
    viewer.openNewPicture(first);
    viewer.selectPicture()->acceptChosenPath(second);
    EXPECT_EQ(viewer.selectPicture()->itemText(0), second);
    EXPECT_EQ(viewer.picture().size(), QSize(200, 50));
    const int old = viewer.selectPicture()->findText(first);
    ASSERT_GE(old, 0);
    viewer.selectPicture()->setCurrentIndex(old);
    EXPECT_EQ(viewer.picture().size(), QSize(100, 100));
}

}  // namespace
