// The theme pictures as the client finds them: compiled into the resources, at the paths
// ResFun builds, with strips exactly step x states wide.
#include "GifWriter.h"
#include "PictureList.h"
#include "PictureRenderer.h"
#include "base/ResFun.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

picgen::ParseResult projectList()
{
    QFile f(bvtest::sourceDir() + QStringLiteral("/resources/pictures.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return picgen::parsePictureList(f.readAll());
}

TEST(PictureList, ProjectListParses)
{
    const picgen::ParseResult list = projectList();
    ASSERT_TRUE(list.ok()) << list.error.toStdString();
    EXPECT_GT(list.pictures.size(), 500);
}

TEST(PictureList, EveryCompiledPictureHasTheListedSize)
{
    // A strip is cut by integer division of its width by the step: any other width would
    // shift every slice, so each picture must be exactly step x states (and rows for grids).
    const picgen::ParseResult list = projectList();
    ASSERT_TRUE(list.ok());
    int strips = 0;
    for (const picgen::PictureSpec &p : list.pictures) {
        if (!p.formats.contains(QStringLiteral("png")))
            continue;
        const QImage img(ResFun::GetPngResUrlByName(p.name, true, QStringLiteral("png")));
        ASSERT_FALSE(img.isNull()) << p.name.toStdString();
        EXPECT_EQ(img.width(), p.width * p.columns) << p.name.toStdString();
        EXPECT_EQ(img.height(), p.height * p.rows) << p.name.toStdString();
        if (p.stateCount() > 1)
            ++strips;
    }
    EXPECT_GT(strips, 100);
}

TEST(PictureList, StripsCutIntoTheStatesTheButtonsExpect)
{
    struct Case {
        const char *name;
        int step;
        int states;
    };
    // Steps the button code passes for these pictures.
    const Case cases[] = {
        {"Equipmentmanagement/Edit", 20, 4}, {"Equipmentmanagement/delete", 20, 4},
        {"faceID/first", 16, 4},             {"home/Header/close", 16, 4},
        {"playback/Play", 48, 4},            {"playback/Controlbar_volume", 32, 4},
        {"emap/emap-move-up", 24, 4},        {"login/Close", 40, 4},
        {"home/Header/TabClose", 16, 3},     {"common/Add", 20, 3},
    };
    for (const Case &c : cases) {
        const QImage img(ResFun::GetPngResUrlByName(c.name, true));
        ASSERT_FALSE(img.isNull()) << c.name;
        EXPECT_EQ(img.width(), c.step * c.states) << c.name;
        EXPECT_EQ(img.height(), c.step) << c.name;
    }
    const QImage disc(ResFun::GetPngResUrlByName(QStringLiteral("preview/PTZ_disc"), true));
    EXPECT_EQ(disc.size(), QSize(720, 288));
}

TEST(PictureList, StatesOfAStripLookDifferent)
{
    const QImage img(ResFun::GetPngResUrlByName(QStringLiteral("playback/Pause"), true));
    ASSERT_EQ(img.width(), 4 * 48);
    QVector<QImage> slices;
    for (int i = 0; i < 4; ++i)
        slices.push_back(img.copy(i * 48, 0, 48, 48));
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(slices[a], slices[b]) << "slices " << a << " and " << b;
}

TEST(PictureList, EveryNameTheClientUsesResolves)
{
    const QByteArray names = bvtest::readFixture(QStringLiteral("tools/picture-names-used-by-the-client.txt"));
    ASSERT_FALSE(names.isEmpty());
    const picgen::ParseResult list = projectList();
    ASSERT_TRUE(list.ok());
    QHash<QString, QString> formatOf;
    for (const picgen::PictureSpec &p : list.pictures)
        formatOf.insert(p.name, p.formats.contains(QStringLiteral("png")) ? QStringLiteral("png") : p.formats.first());
    int checked = 0;
    for (const QByteArray &raw : names.split('\n')) {
        QString name = QString::fromUtf8(raw).trimmed();
        if (name.isEmpty() || name.startsWith('#'))
            continue;
        // A name the client asks for as SVG must be drawn as SVG too: a missing one draws nothing.
        const bool svg = name.endsWith(QLatin1String(".svg"));
        if (svg)
            name.chop(4);
        ASSERT_TRUE(formatOf.contains(name)) << name.toStdString() << " is not in resources/pictures.tsv";
        // Animated waiting pictures exist only as GIF, which is how the client asks for them.
        const QString path = svg ? ResFun::GetSvgResUrlByName(name, true)
                             : formatOf.value(name) == QLatin1String("gif") ? ResFun::GetGifResUrlByName(name, true)
                                                                            : ResFun::GetPngResUrlByName(name, true);
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

TEST(PictureList, DerivedStateNamesExist)
{
    // Names the client forms by suffix: home tiles' hover look, selected tab icons.
    for (const char *name : {"home/controlPanel/01_MainView_hover", "home/controlPanel/22_Topology_hover",
                             "home/Header/SystemTab_on", "home/Header/RemotePBTab_on", "home/Header/MainViewTab_on"})
        EXPECT_FALSE(QImage(ResFun::GetPngResUrlByName(name, true)).isNull()) << name;
}

TEST(PictureList, OtherFormatsLoadThroughTheirGetters)
{
    const QImage bmp(ResFun::GetBmpResUrlByName(QStringLiteral("common/Loading"), true));
    EXPECT_FALSE(bmp.isNull());
    QImageReader gif(ResFun::GetGifResUrlByName(QStringLiteral("common/CustomDialog/loading"), true));
    ASSERT_TRUE(gif.canRead()) << gif.errorString().toStdString();
    EXPECT_EQ(gif.format(), QByteArray("gif"));
    EXPECT_EQ(gif.imageCount(), 8);
    EXPECT_EQ(gif.size(), QSize(32, 32));
    QImageReader splashLoad(ResFun::GetGifResUrlByName(QStringLiteral("splash/splash_load"), true));
    EXPECT_EQ(splashLoad.size(), QSize(96, 20));
    EXPECT_TRUE(QFile::exists(ResFun::GetSvgResUrlByName(QStringLiteral("login/Logo"), true)));
    QFile svg(ResFun::GetSvgResUrlByName(QStringLiteral("common/Add"), true));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
}

TEST(PictureList, AppPicturesAndWindowIcon)
{
    EXPECT_FALSE(QImage(ResFun::GetImageFromFile(QStringLiteral("app.png"))).isNull());
    EXPECT_FALSE(QImage(ResFun::GetImageFromFile(QStringLiteral("app_name.png"))).isNull());
    EXPECT_EQ(QImage(bvtest::runDir() + QStringLiteral("/window.png")).size(), QSize(256, 256));
    EXPECT_EQ(QImage(ResFun::GetPngResUrlByName(QStringLiteral("splash/splash"), true)).size(), QSize(598, 366));
}

TEST(PictureList, BadRowsFailWithTheirLine)
{
    struct Case {
        const char *row;
        const char *needle;
    };
    const Case cases[] = {
        {"a/b\t16x16\t1\ticon\tplay", "6 or 7"},
        {"../escape\t16x16\t1\ticon\tplay\t#fff", "bad picture name"},
        {"/abs\t16x16\t1\ticon\tplay\t#fff", "bad picture name"},
        {"a/b\t16\t1\ticon\tplay\t#fff", "bad size"},
        {"a/b\t0x16\t1\ticon\tplay\t#fff", "bad size"},
        {"a/b\t4000x16\t1\ticon\tplay\t#fff", "bad size"},
        {"a/b\t16x16\t0\ticon\tplay\t#fff", "bad state count"},
        {"a/b\t16x16\t99\ticon\tplay\t#fff", "bad state count"},
        {"a/b\t16x16\t5y2\ticon\tplay\t#fff", "bad state count"},
        {"a/b\t1000x16\t4\ticon\tplay\t#fff", "too large"},
        {"a/b\t16x16\t1\ticon\tplay\tnot-a-colour", "bad colour"},
        {"a/b\t16x16\t1\ticon\tplay\t#fff\tjpg", "unknown format"},
        {"a/b\t16x16\t1\t\tplay\t#fff", "missing style"},
    };
    for (const Case &c : cases) {
        const QByteArray text = QByteArray("# comment\n\nok/one\t16x16\t1\ticon\tplay\t#fff\n") + c.row + "\n";
        const picgen::ParseResult r = picgen::parsePictureList(text);
        EXPECT_FALSE(r.ok()) << c.row;
        EXPECT_TRUE(r.error.contains(QStringLiteral("line 4"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QLatin1String(c.needle))) << r.error.toStdString();
    }
    const picgen::ParseResult dup = picgen::parsePictureList("x/y\t8x8\t1\ticon\tplay\t#fff\nx/y\t8x8\t1\ticon\tplay\t#fff\n");
    EXPECT_TRUE(dup.error.contains(QStringLiteral("twice")));
    EXPECT_FALSE(picgen::parsePictureList("# only a comment\n").ok());
}

TEST(PictureList, GridAndFormatsParse)
{
    const picgen::ParseResult r =
        picgen::parsePictureList("preview/PTZ_disc\t144x144\t5x2\tptzdisc\teight\t#ddd\tpng, svg\r\n");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const picgen::PictureSpec &p = r.pictures.first();
    EXPECT_EQ(p.fullWidth(), 720);
    EXPECT_EQ(p.fullHeight(), 288);
    EXPECT_EQ(p.stateCount(), 10);
    EXPECT_EQ(p.formats, (QStringList{"png", "svg"}));
}

TEST(PictureRenderer, SliceLooksFollowTheButtonKinds)
{
    using picgen::StateLook;
    EXPECT_EQ(picgen::lookOfSlice(1, 4), StateLook::Hover);
    EXPECT_EQ(picgen::lookOfSlice(2, 4), StateLook::Pressed);
    EXPECT_EQ(picgen::lookOfSlice(3, 4), StateLook::Disabled);
    EXPECT_EQ(picgen::lookOfSlice(2, 3), StateLook::Pressed);
    EXPECT_EQ(picgen::lookOfSlice(1, 2), StateLook::Disabled);
    EXPECT_EQ(picgen::lookOfSlice(0, 1), StateLook::Normal);
}

TEST(GifWriter, RoundTripsThroughQtsReader)
{
    QVector<QImage> frames;
    for (int i = 0; i < 3; ++i) {
        QImage img(40, 20, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        img.setPixel(i * 10, 5, qRgb(255, 0, 0));
        frames.push_back(img);
    }
    // 800 pixels per frame: well past the point where the code width would grow without clears.
    const QByteArray gif = picgen::encodeAnimatedGif(frames, 100);
    ASSERT_FALSE(gif.isEmpty());
    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.imageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const QImage f = reader.read();
        ASSERT_FALSE(f.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(qRed(f.pixel(i * 10, 5)), 255);
        EXPECT_EQ(qAlpha(f.pixel(i * 10 + 1, 5)), 0);
    }
    EXPECT_TRUE(picgen::encodeAnimatedGif({}, 100).isEmpty());
    EXPECT_TRUE(picgen::encodeAnimatedGif({QImage(4, 4, QImage::Format_ARGB32), QImage(5, 4, QImage::Format_ARGB32)}, 100).isEmpty());
}

}  // namespace
