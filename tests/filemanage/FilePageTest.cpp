// The thumbnail grid, the pager, the panels and the page headless: grid arithmetic and paging,
// selection by click, control-click, band and right-click, the tool tip, the panels' refusals
// (641, 485, 644, 112), a search in mode 1 filling each tab, the search-in flag per tab, and the
// thumbnail reader over every kind of PNG.
#include "base/ResFun.h"
#include "filemanage/BvPictureView.h"
#include "filemanage/FileManagementWork.h"
#include "filemanage/ThumbnailReader.h"
#include "filemanage/Widget_FileManagement.h"
#include "filemanage/Widget_FileSearch_Paging.h"
#include "filemanage/Widget_FileSearch_Picture.h"
#include "filemanage/Widget_FileSearch_Video.h"

#include "BvPlay/BvPlayTypes.h"
#include "BvPlay/Video/AppleRender.h"
#include "base/XmlLanguage.h"
#include "common/TestSupport.h"
#include "settings/BvAppSettings.h"
#include "TreeFixture.h"
#include "tree/BvTreeView.h"
#include "tree/bvTreeServices.h"
#include "widgets/datetime/BvDateTimeEdit.h"
#include "widgets/inputs/BvXPComboBox.h"
#include "widgets/menus/bvPopMenuWidget.h"
#include "widgets/messages/Model_MsgHelper.h"
#include "widgets/messages/Widget_Popup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <gtest/gtest.h>

namespace {

QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("/none/%1.png").arg(i);
    return out;
}

QString toastText()
{
    Widget_Popup *p = Msg().toastPopup();
    return p ? p->getUrlText() : QString();
}

// Whether the last toast carries the failure mark (a refusal must not show the success tick).
bool toastIsFailure()
{
    Widget_Popup *p = Msg().toastPopup();
    const QPixmap shown = p && p->statusLabel() ? p->statusLabel()->pixmap(Qt::ReturnByValue) : QPixmap();
    const QImage failed =
        QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("common/CustomDialog/failed"), true)).toImage();
    return !shown.isNull() && !failed.isNull() && shown.toImage() == failed;
}

TEST(PictureViewTest, GridPagesAndGrowth)
{
    const struct
    {
        int w, h, rows, columns;
    } grids[] = {{400, 300, 1, 2}, {203, 300, 1, 0}, {204, 300, 1, 1}, {399, 300, 1, 2}, {400, 154, 0, 2}, {789, 301, 2, 4}};
    for (const auto &g : grids) {
        BvPictureView view;
        view.resize(g.w, g.h);
        view.show();
        EXPECT_EQ(view.rows(), g.rows) << g.w << "x" << g.h;
        EXPECT_EQ(view.columns(), g.columns) << g.w << "x" << g.h;
    }
    BvPictureView view;
    view.resize(400, 300);
    view.show();
    QSignalSpy pages(&view, &BvPictureView::pageCountChanged), current(&view, &BvPictureView::curPageChanged);
    view.addFiles(names(5));
    EXPECT_EQ(view.pageCount(), 3);
    EXPECT_EQ(view.curPage(), 0);
    view.setCurPage(100);
    EXPECT_EQ(view.curPage(), 2);
    view.setCurPage(-5);
    EXPECT_EQ(view.curPage(), -1);
    view.setCurPage(2);
    // Growing to 2 x 4 on page 2: one page, page 0, the page change before the count.
    QList<QString> order;
    QObject::connect(&view, &BvPictureView::curPageChanged, [&order](int p) { order << QStringLiteral("cur%1").arg(p); });
    QObject::connect(&view, &BvPictureView::pageCountChanged, [&order](int c) { order << QStringLiteral("count%1").arg(c); });
    view.resize(789, 301);
    EXPECT_EQ(order, (QList<QString>{"cur0", "count1"}));
    // Removing the only file of the last page moves to the new last page.
    view.resize(400, 300);
    view.setCurPage(2);
    view.removePictures({names(5).last()});
    EXPECT_EQ(view.pageCount(), 2);
    EXPECT_EQ(view.curPage(), 1);
}

TEST(PictureViewTest, SelectionByClickControlBandAndRightClick)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 4; ++i) {
        QImage img(1920, 1080, QImage::Format_RGB32);
        img.fill(Qt::blue);
        files << dir.filePath(QStringLiteral("%1_0_G_20240501100000.png").arg(i));
        img.save(files.last());
    }
    BvPictureView view;
    view.resize(789, 301);
    view.show();
    view.addFiles(files);
    const QPoint c0 = view.cellRect(0).center(), c1 = view.cellRect(1).center(), c2 = view.cellRect(2).center();
    QTest::mouseClick(&view, Qt::LeftButton, {}, c0);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, c1);
    EXPECT_EQ(view.getSelectedFiles(), (QStringList{files[0], files[1]}));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, c0);
    EXPECT_EQ(view.getSelectedFiles(), QStringList{files[1]});
    // A click between cells keeps the selection; a plain click leaves only its cell.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(view.getSelectedFiles(), QStringList{files[1]});
    QTest::mouseClick(&view, Qt::LeftButton, {}, c2);
    EXPECT_EQ(view.getSelectedFiles(), QStringList{files[2]});
    // A band from bottom right to top left over cells 0 and 1.
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(c1.x(), 140));
    QMouseEvent move(QEvent::MouseMove, QPointF(c0.x(), 20), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(c0.x(), 20));
    EXPECT_EQ(view.getSelectedFiles(), (QStringList{files[0], files[1]}));
    // Right-click on empty space opens the menu while something is selected.
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_TRUE(view.contextMenu()->isVisible());
    view.contextMenu()->hide();
    // Thumbnails arrive off the GUI thread at cell size.
    for (int i = 0; i < 200 && !view.thumbnailsReady(); ++i) {
        view.repaint();
        QTest::qWait(10);
    }
    EXPECT_TRUE(view.thumbnailsReady());
}

// A file that does not read as a picture keeps a visible, named cell instead of an empty one.
TEST(PictureViewTest, AFileThatIsNoPictureStillShowsItsCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("1_0_CH1_20240501100000.jpg"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, 'x'));
    f.close();
    BvPictureView view;
    view.resize(789, 301);
    view.show();
    view.addFiles({path});
    const QImage before = view.grab().toImage();
    for (int i = 0; i < 200 && (!view.thumbnailsReady() || i == 0); ++i) {
        view.repaint();
        QTest::qWait(10);
    }
    ASSERT_TRUE(view.thumbnailsReady());
    const QImage after = view.grab().toImage();
    const QRect cell = view.cellRect(0);
    int drawn = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            drawn += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_GT(drawn, 100) << "the cell's frame and name are drawn";
}

TEST(PagingTest, PagesAndUserChanges)
{
    Widget_FileSearch_Paging pager;
    QSignalSpy open(&pager, &Widget_FileSearch_Paging::openPage);
    pager.setPages(12);
    EXPECT_EQ(pager.label()->text(), QStringLiteral("1/12"));
    pager.setPages(0);
    EXPECT_TRUE(pager.label()->isHidden());
    EXPECT_EQ(pager.spinBox()->value(), 0);
    EXPECT_EQ(open.count(), 0);
    pager.setPages(5);
    pager.spinBox()->setValue(3);
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.first().first().toInt(), 2);
    EXPECT_EQ(pager.label()->text(), QStringLiteral("3/5"));
}

class FilePageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml")); }
    void SetUp() override
    {
        BvAppSettings *s = BvAppSettings::instance();
        m_old = QStringList{s->video.value(), s->picture.value()};
        s->video.setValue(m_dir.filePath(QStringLiteral("video")));
        s->picture.setValue(m_dir.filePath(QStringLiteral("picture")));
    }
    void TearDown() override
    {
        BvAppSettings::instance()->video.setValue(m_old[0]);
        BvAppSettings::instance()->picture.setValue(m_old[1]);
    }
    QString put(const QString &sub, const QString &name, int size)
    {
        QDir().mkpath(m_dir.filePath(sub));
        QFile f(m_dir.filePath(sub + QLatin1Char('/') + name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        f.close();
        return QFileInfo(f.fileName()).canonicalFilePath();
    }
    QTemporaryDir m_dir;
    QStringList m_old;
};

TEST_F(FilePageTest, KindBoxesAndRefusals)
{
    Widget_FileSearch_Picture picture;
    Widget_FileSearch_Video video;
    auto values = [](BvXPComboBox *box) {
        QList<int> v;
        for (int i = 0; i < box->count(); ++i)
            v << box->itemData(i).toInt();
        return v;
    };
    EXPECT_EQ(values(picture.kindBox()), (QList<int>{0, 1, 3}));
    EXPECT_EQ(values(video.kindBox()), (QList<int>{0, 1, 2, 3}));
    QSignalSpy requests(&picture, &Widget_FileSearch::searchFileRequest);
    picture.endEdit()->setDateTime(picture.startEdit()->dateTime().addSecs(-1));
    picture.searchButton()->click();
    EXPECT_EQ(toastText(), LoadStringFromID(641));
    EXPECT_TRUE(toastIsFailure());
    picture.endEdit()->setDateTime(picture.startEdit()->dateTime());
    picture.searchButton()->click();
    EXPECT_EQ(toastText(), LoadStringFromID(485));
    EXPECT_TRUE(toastIsFailure()) << "nothing selected is a refusal, shown as one";
    EXPECT_EQ(requests.count(), 0);
    // Mode 1 needs no selection and carries no channel of its own; equal ends are a range.
    picture.searchInBox()->setCurrentIndex(1);
    picture.searchButton()->click();
    ASSERT_EQ(requests.count(), 1);
    const BvFileSearch r = requests.first().first().value<BvFileSearch>();
    EXPECT_EQ(r.selectType, 1u);
    EXPECT_TRUE(r.channelIDs.isEmpty());
    picture.updatePicureView({});
    EXPECT_EQ(toastText(), LoadStringFromID(644));
}

TEST_F(FilePageTest, ASearchFillsEachTabAndTheFlagIsThePanels)
{
    const QString pic = put("picture/Manual Capture/20240501", "1_0_G_20240501100000.png", 10);
    const QString rec = put("video/Manual Record/20240501", "1_1_G_20240501100000.bf", 20480);
    Widget_FileManagement page;
    page.resize(1000, 700);
    page.show();
    for (Widget_FileSearch *panel : {static_cast<Widget_FileSearch *>(page.picturePanel()),
                                     static_cast<Widget_FileSearch *>(page.videoPanel())}) {
        page.tabs()->setCurrentWidget(panel);
        panel->searchInBox()->setCurrentIndex(1);
        EXPECT_FALSE(page.treeView()->isEnabled());
        panel->startEdit()->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
        panel->endEdit()->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59)));
        panel->searchButton()->click();
    }
    EXPECT_EQ(page.picturePanel()->view()->files(), QStringList{pic});
    EXPECT_EQ(page.videoPanel()->view()->files(), QStringList{rec});
    // Picture tab back in mode 0: the tree is on for it, while the worker keeps the last change.
    page.tabs()->setCurrentIndex(0);
    page.picturePanel()->searchInBox()->setCurrentIndex(0);
    EXPECT_TRUE(page.treeView()->isEnabled());
    page.tabs()->setCurrentIndex(1);
    EXPECT_FALSE(page.treeView()->isEnabled());
    EXPECT_FALSE(page.worker()->searchInType());

    // One-file copy to a name without a record suffix: 112, nothing pending.
    QTest::mouseClick(page.videoPanel()->view(), Qt::LeftButton, {}, page.videoPanel()->view()->cellRect(0).center());
    page.videoPanel()->chooseDestination = [this](bool, const QString &, const QStringList &) {
        return m_dir.filePath(QStringLiteral("copy"));
    };
    page.videoPanel()->copySelectFile();
    EXPECT_EQ(toastText(), LoadStringFromID(112));
    EXPECT_TRUE(page.videoPanel()->getSelectFiles().isEmpty());
    // Delete: the file goes without a question and leaves the view.
    page.videoPanel()->view()->setCurPage(0);
    QTest::mouseClick(page.videoPanel()->view(), Qt::LeftButton, {}, page.videoPanel()->view()->cellRect(0).center());
    page.deleteFiles();
    EXPECT_FALSE(QFileInfo::exists(rec));
    EXPECT_TRUE(page.videoPanel()->view()->files().isEmpty());
    // Hiding and showing the tree.
    page.showButton()->click();
    EXPECT_TRUE(page.treeFrame()->isHidden());
    page.showButton()->click();
    EXPECT_FALSE(page.treeFrame()->isHidden());
}

// A click in the page's tree on a group (the root of all devices included) searches the files of
// the channels under it; a device's group only its own; a channel its own; the custom root and
// its groups hold only copies of channels, so they find nothing.
class FileTreeTest : public TreeTest
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        InitXmlLanguage(bvtest::runDir() + QStringLiteral("/Language/ENU.xml"));
        buildStandard();
        bvTreeServices::setTreeModel(model.get());
        BvAppSettings *s = BvAppSettings::instance();
        m_old = s->video.value();
        s->video.setValue(m_dir.filePath(QStringLiteral("video")));
    }
    void TearDown() override
    {
        BvAppSettings::instance()->video.setValue(m_old);
        bvTreeServices::setTreeModel(nullptr);
        TreeTest::TearDown();
    }
    // A recording of that channel ID, large enough to be listed.
    QString record(quint64 channelId)
    {
        const QString folder = m_dir.filePath(QStringLiteral("video/Manual Record/20240501"));
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/%1_1_G_20240501100000.bf").arg(channelId));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20480, 'x'));
        f.close();
        return QFileInfo(f.fileName()).canonicalFilePath();
    }
    QTemporaryDir m_dir;
    QString m_old;
};

TEST_F(FileTreeTest, AGroupClickListsItsChannelsFiles)
{
    const QString a0 = record(1000), a3 = record(1003), b1 = record(2001);
    Widget_FileManagement page;
    page.resize(1000, 700);
    page.show();
    page.tabs()->setCurrentWidget(page.videoPanel());
    Widget_FileSearch *panel = page.videoPanel();
    panel->startEdit()->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    panel->endEdit()->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59)));
    auto clickTree = [&](bvItemData *node) {
        BvTreeView *view = page.treeView();
        QModelIndex at;
        auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
        at = proxy ? proxy->mapFromSource(idx(node)) : idx(node);
        view->expandAll();
        view->scrollTo(at);
        const QRect r = view->visualRect(at);
        if (r.isEmpty())
            return false;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        return true;
    };
    const struct
    {
        const char *what;
        quint64 group;    // 0: the channel below
        quint64 channel;
        QStringList found;
    } cases[] = {
        {"the root of all devices", 1, 0, {a0, a3, b1}},
        {"a device's group", 10, 0, {a0, a3}},
        {"a channel", 0, 2001, {b1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        bvItemData *node = c.group ? static_cast<bvItemData *>(grp(c.group)) : static_cast<bvItemData *>(ch(c.channel));
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(clickTree(node)) << "the node is shown in the page's tree";
        EXPECT_NE(panel->findChild<QLabel *>(QStringLiteral("m_pLabChannel"))->text().toStdString(),
                  LoadStringFromID(643).toStdString())
            << "a group or a channel is selected";
        panel->searchButton()->click();
        QStringList got = panel->view()->files();
        got.sort();
        QStringList want = c.found;
        want.sort();
        EXPECT_EQ(got, want);
    }
    // The custom root holds only copies: nothing is searched for it, and nothing found.
    panel->doTreeItemClicked(idx(grp(2)));
    panel->searchButton()->click();
    EXPECT_TRUE(panel->view()->files().isEmpty());
    EXPECT_EQ(toastText(), LoadStringFromID(644));
}

// Four flat quadrants, so that a shrunk picture's colour at each quadrant's middle is known.
QImage quadrants(int w, int h, QImage::Format format, bool alpha)
{
    QImage image(w, h, QImage::Format_ARGB32);
    const QColor colours[4] = {QColor(200, 30, 30, alpha ? 128 : 255), QColor(20, 180, 40), QColor(30, 40, 220),
                               QColor(240, 240, 240)};
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (int q = 0; q < 4; ++q) {
            const int x0 = q % 2 ? w / 2 : 0, y0 = q / 2 ? h / 2 : 0;
            p.fillRect(QRect(x0, y0, q % 2 ? w - w / 2 : w / 2, q / 2 ? h - h / 2 : h / 2), colours[q]);
        }
    }
    return format == QImage::Format_Indexed8 ? image.convertToFormat(format, Qt::ThresholdDither)
                                             : image.convertToFormat(format);
}

TEST(ThumbnailReaderTest, PngOfEveryKindShrinksLikeAFullDecodeAndTheCacheFollowsTheFile)
{
    QTemporaryDir dir;
    const QSize cell(BvPictureView::kCellW, BvPictureView::kCellH);
    const QPoint middles[4] = {{cell.width() / 4, cell.height() / 4},
                               {cell.width() * 3 / 4, cell.height() / 4},
                               {cell.width() / 4, cell.height() * 3 / 4},
                               {cell.width() * 3 / 4, cell.height() * 3 / 4}};
    struct Case
    {
        const char *name;
        QImage::Format format;
        bool alpha;
    } cases[] = {{"rgb", QImage::Format_RGB32, false},        {"argb", QImage::Format_ARGB32, true},
                 {"gray", QImage::Format_Grayscale8, false},   {"palette", QImage::Format_Indexed8, false},
                 {"deep", QImage::Format_RGBA64, true},        {"narrow", QImage::Format_RGB888, false}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name) + QStringLiteral(".png"));
        const QImage source = quadrants(801, 561, c.format, c.alpha);
        ASSERT_TRUE(source.save(path, "PNG")) << c.name;
        const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32);
        const QImage shrunk = ThumbnailReader::readPngShrunk(path, cell);
        ASSERT_EQ(shrunk.size(), cell) << c.name;
        for (const QPoint &m : middles) {
            const QRgb want = expected.pixel(m.x() * expected.width() / cell.width(),
                                             m.y() * expected.height() / cell.height());
            const QRgb got = shrunk.pixel(m);
            EXPECT_LE(qAbs(qRed(got) - qRed(want)) + qAbs(qGreen(got) - qGreen(want)) + qAbs(qBlue(got) - qBlue(want)) +
                          qAbs(qAlpha(got) - qAlpha(want)),
                      4)
                << c.name << " at " << m.x() << "," << m.y();
        }
    }
    // Smaller than a cell, a JPEG, a damaged PNG and text named .png: the PNG path declines,
    // the general reader scales what it can, and nothing is made of the rest.
    const QString small = dir.filePath(QStringLiteral("small.png"));
    ASSERT_TRUE(quadrants(100, 60, QImage::Format_RGB32, false).save(small, "PNG"));
    EXPECT_TRUE(ThumbnailReader::readPngShrunk(small, cell).isNull());
    EXPECT_EQ(ThumbnailReader::read(small, cell).size(), cell);
    const QString jpeg = dir.filePath(QStringLiteral("picture.jpg"));
    ASSERT_TRUE(quadrants(960, 540, QImage::Format_RGB32, false).save(jpeg, "JPEG"));
    EXPECT_EQ(ThumbnailReader::read(jpeg, cell).size(), cell);
    QFile whole(dir.filePath(QStringLiteral("rgb.png")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    for (const auto &bad : {std::make_pair("cut.png", bytes.left(bytes.size() / 2)),
                            std::make_pair("head.png", bytes.left(40)),
                            std::make_pair("text.png", QByteArray("not a picture"))}) {
        QFile f(dir.filePath(QLatin1String(bad.first)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bad.second);
        f.close();
        EXPECT_TRUE(ThumbnailReader::readPngShrunk(f.fileName(), cell).isNull()) << bad.first;
        ThumbnailReader::read(f.fileName(), cell);
    }
    EXPECT_TRUE(ThumbnailReader::read(dir.filePath(QStringLiteral("none.png")), cell).isNull());

    // A file written anew under the same name is read anew.
    const QString again = dir.filePath(QStringLiteral("again.png"));
    QImage red(640, 360, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(again, "PNG"));
    EXPECT_EQ(ThumbnailReader::read(again, cell).pixel(10, 10), qRgb(255, 0, 0));
    QImage blue(800, 450, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(again, "PNG"));
    EXPECT_EQ(ThumbnailReader::read(again, cell).pixel(10, 10), qRgb(0, 0, 255));
}

// PNG files put together byte by byte, for the streams a writer may make and the reader must
// take the same whichever way it inflates them.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 c = 0xffffffffu;
    for (const char b : bytes) {
        c ^= quint8(b);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

QByteArray bigEndian32(quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(b, 4);
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian32(quint32(data.size())) + typed + bigEndian32(crc32Of(typed));
}

// A zlib stream of stored blocks (no back references, so any window size is true of it).
// A thumbnail looks like the whole picture of `path` scaled smoothly to the thumbnail's size: no
// channel off by more than 12, and 3 on average.
void expectLooksLikeItsPicture(const QImage &got, const QString &path)
{
    const QImage smooth = QImage(path).scaled(got.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    qint64 sum = 0;
    for (int r = 0; r < got.height(); ++r)
        for (int c = 0; c < got.width(); ++c) {
            const QRgb a = got.pixel(c, r), b = smooth.pixel(c, r);
            const int d = qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
            worst = qMax(worst, d);
            sum += d;
        }
    EXPECT_LE(worst, 12);
    EXPECT_LE(double(sum) / (got.width() * got.height()), 3.0);
}

QByteArray storedZlib(const QByteArray &rows, quint8 cmf, quint8 flg)
{
    QByteArray z;
    z.append(char(cmf)).append(char(flg));
    for (int at = 0; at < rows.size(); at += 65535) {
        const int n = qMin(65535, rows.size() - at);
        z.append(char(at + n == rows.size() ? 1 : 0)).append(char(n)).append(char(n >> 8));
        z.append(char(~n)).append(char(~n >> 8)).append(rows.mid(at, n));
    }
    quint32 a = 1, b = 0;
    for (const char c : rows) {
        a = (a + quint8(c)) % 65521;
        b = (b + a) % 65521;
    }
    return z + bigEndian32(b << 16 | a);
}

// The file around an IHDR and a zlib stream cut into IDAT chunks of idatBytes each.
QByteArray pngFile(const QByteArray &ihdr, const QByteArray &stream, int idatBytes)
{
    QByteArray f("\x89PNG\r\n\x1a\n", 8);
    f += pngChunk("IHDR", ihdr);
    for (int at = 0; at < stream.size(); at += idatBytes)
        f += pngChunk("IDAT", stream.mid(at, idatBytes));
    return f + pngChunk("IEND", QByteArray());
}

// A file's IHDR data and its IDAT data joined, as a reader of chunks sees them.
bool pngParts(const QByteArray &file, QByteArray *ihdr, QByteArray *stream)
{
    for (int at = 8; at + 12 <= file.size();) {
        const int length = int(quint8(file[at]) << 24 | quint8(file[at + 1]) << 16 | quint8(file[at + 2]) << 8 |
                               quint8(file[at + 3]));
        const QByteArray type = file.mid(at + 4, 4);
        if (type == "IHDR")
            *ihdr = file.mid(at + 8, length);
        else if (type == "IDAT")
            *stream += file.mid(at + 8, length);
        at += 12 + length;
    }
    return ihdr->size() == 13 && !stream->isEmpty();
}

// A capture as Qt writes it (rows filtered "average" and Paeth, zlib with the full window) and the
// same filtered rows in other streams: every stream libpng takes shrinks to the same pixels,
// whether the reader inflates it at once or lets libpng inflate it; what libpng refuses gives
// no thumbnail.
TEST(ThumbnailReaderTest, EveryStreamLibpngTakesShrinksToTheSamePixels)
{
    QTemporaryDir dir;
    const QSize cell(BvPictureView::kCellW, BvPictureView::kCellH);
    // Four or more pixels a cell each way, as a 1080p capture has.
    QImage texture(800, 560, QImage::Format_RGB32);
    for (int y = 0; y < texture.height(); ++y)
        for (int x = 0; x < texture.width(); ++x) {
            const quint32 h = (quint32(x) * 374761393u + quint32(y) * 668265263u) ^ (quint32(x * y) >> 3);
            texture.setPixel(x, y, qRgb((x / 4 + int(h & 15)) & 255, (y / 3 + int(h >> 8 & 15)) & 255,
                                        qBound(0, 128 + (x - 400) * (y - 280) / 600 + int(h >> 16 & 15), 255)));
        }
    const QString written = dir.filePath(QStringLiteral("written.png"));
    ASSERT_TRUE(texture.save(written, "PNG"));
    QFile in(written);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray ihdr, stream;
    ASSERT_TRUE(pngParts(in.readAll(), &ihdr, &stream));
    ASSERT_EQ(quint8(ihdr[9]), 2) << "8-bit RGB rows";
    const int rowsBytes = texture.height() * (texture.width() * 3 + 1);
    const QByteArray rows = qUncompress(bigEndian32(quint32(rowsBytes)) + stream);
    ASSERT_EQ(rows.size(), rowsBytes);

    const QImage expected = ThumbnailReader::readPngShrunk(written, cell);
    ASSERT_EQ(expected.size(), cell);
    // The same look as a full decode scaled down smoothly.
    expectLooksLikeItsPicture(expected, written);

    const QByteArray full = storedZlib(rows, 0x78, 0x01);
    QByteArray tooMuch = storedZlib(rows + QByteArray(100, '\0'), 0x78, 0x01);
    QByteArray cut = storedZlib(rows.left(rows.size() - 1000), 0x78, 0x01);
    QByteArray splitRun = pngFile(ihdr, full, 8192);
    splitRun.insert(8 + 25 + 5 * (12 + 8192), pngChunk("tEXt", QByteArray("Comment\0between", 15)));
    const struct
    {
        const char *name;
        QByteArray file;
        bool shrinks;
    } cases[] = {
        {"stored, chunks of 8 KiB", pngFile(ihdr, full, 8192), true},
        {"stored, one chunk", pngFile(ihdr, full, full.size()), true},
        {"stored, chunks of 7 bytes", pngFile(ihdr, full, 7), true},
        // A 16-KiB window and a preset-dictionary-free head zlib alone is asked to read.
        {"stored, a smaller window", pngFile(ihdr, storedZlib(rows, 0x68, 0x05), 8192), true},
        {"written again in other chunks", pngFile(ihdr, stream, 1000), true},
        {"more data than rows", pngFile(ihdr, tooMuch, 8192), true},
        {"fewer rows than the header", pngFile(ihdr, cut, 8192), false},
        {"IDAT chunks in two runs", splitRun, false},
        {"no end chunk", pngFile(ihdr, full, 8192).chopped(12), true},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QStringLiteral("case.png"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.file);
        out.close();
        const QImage got = ThumbnailReader::readPngShrunk(path, cell);
        if (c.shrinks)
            EXPECT_EQ(got, expected) << c.name;
        else
            EXPECT_TRUE(got.isNull()) << c.name;
    }
}

// A capture written by the play library's capture writer carries a small preview: the same
// picture to any PNG reader, a cell like the full shrink from a few kilobytes, and only while the
// file is the one it was written into; any other file falls back to the full decode.
TEST(ThumbnailReaderTest, ACaptureCarriesAPreviewThatHoldsOnlyForItsOwnFile)
{
    QTemporaryDir dir;
    const QSize cell(BvPictureView::kCellW, BvPictureView::kCellH);
    constexpr int w = 1280, h = 720;
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size());
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            y[size_t(r) * w + size_t(c)] = uint8_t(16 + c / 16 + r / 12 + ((quint32(c) * 374761393u ^ quint32(r) * 668265263u) >> 28));
    for (int r = 0; r < h / 2; ++r)
        for (int c = 0; c < w / 2; ++c) {
            u[size_t(r) * (w / 2) + size_t(c)] = uint8_t(100 + c / 12);
            v[size_t(r) * (w / 2) + size_t(c)] = uint8_t(170 - r / 5);
        }
    BV_DEC_FRAME_S frame = bv_packed_i420(y.data(), u.data(), v.data(), w, h);
    QByteArray capture, plain;
    ASSERT_TRUE(CAppleRender::EncodePicture(frame, BV_CAPTURE_PNG, true, &capture));
    ASSERT_TRUE(CAppleRender::EncodePicture(frame, BV_CAPTURE_PNG, false, &plain));
    ASSERT_EQ(capture.mid(37, 4), QByteArray("eXIf")) << "right after the header";
    EXPECT_LT(capture.size(), plain.size() + plain.size() / 20);
    EXPECT_EQ(QImage::fromData(capture, "PNG"), QImage::fromData(plain, "PNG"));

    const auto write = [&dir](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    };
    const QString path = write(QStringLiteral("capture.png"), capture);
    const QImage preview = ThumbnailReader::readEmbedded(path, cell);
    ASSERT_EQ(preview.size(), cell);
    const QImage shrunk = ThumbnailReader::readPngShrunk(path, cell);
    ASSERT_EQ(shrunk.size(), cell);
    // As close to the full picture scaled down smoothly as the full shrink is, give or take the
    // preview's JPEG.
    for (const QImage &got : {preview, shrunk})
        expectLooksLikeItsPicture(got, path);
    EXPECT_EQ(ThumbnailReader::read(path, cell), preview);

    // The last image-data chunk with another checksum (the rows as they were, so the full decode,
    // which leaves checksums to the viewer, still reads them).
    int lastIdat = -1;
    for (int at = 8; at + 12 <= capture.size();) {
        const int length = int(quint8(capture[at]) << 24 | quint8(capture[at + 1]) << 16 | quint8(capture[at + 2]) << 8 |
                               quint8(capture[at + 3]));
        if (capture.mid(at + 4, 4) == "IDAT")
            lastIdat = at;
        at += 12 + length;
    }
    ASSERT_GT(lastIdat, 0);
    QByteArray otherChecksum = capture;
    otherChecksum[otherChecksum.size() - 13] = char(otherChecksum[otherChecksum.size() - 13] ^ 1);
    // The preview moved into another picture, as an editor keeping the chunk would leave it.
    frame.yPlane = u.data();
    frame.yStride = w / 2;
    frame.width = w / 2;
    frame.height = h / 2;
    QByteArray another;
    ASSERT_TRUE(CAppleRender::EncodePicture(frame, BV_CAPTURE_PNG, false, &another));
    another.insert(33, capture.mid(33, 12 + int(quint8(capture[33]) << 24 | quint8(capture[34]) << 16 |
                                               quint8(capture[35]) << 8 | quint8(capture[36]))));
    QByteArray textAfter = capture;
    textAfter.insert(textAfter.size() - 12, pngChunk("tEXt", QByteArray("Comment\0edited", 14)));
    QByteArray badPreview = capture;
    badPreview[41 + 300] = char(badPreview[41 + 300] ^ 1);
    const struct
    {
        const char *name;
        QByteArray file;
        QSize cell;
    } declined[] = {
        {"no preview", plain, cell},
        {"another checksum of the last image data", otherChecksum, cell},
        {"moved into another picture", another, cell},
        {"a chunk added after the image data", textAfter, cell},
        {"a damaged preview", badPreview, cell},
        {"cut short", capture.left(capture.size() - 1), cell},
        {"a cell larger than the preview", capture, QSize(400, 300)},
    };
    for (const auto &c : declined) {
        const QString p = write(QStringLiteral("declined.png"), c.file);
        EXPECT_TRUE(ThumbnailReader::readEmbedded(p, c.cell).isNull()) << c.name;
    }
    // The full decode still makes that file's thumbnail.
    const QString edited = write(QStringLiteral("edited.png"), otherChecksum);
    EXPECT_EQ(ThumbnailReader::read(edited, cell), shrunk);
}

// The thumbnail fuzzer's seeds and findings: a capture with its preview, every PNG kind and
// depth, odd and one-pixel sizes, a width past the limit claimed in the header, interlacing,
// cuts, bad checksums, image data in 7-byte chunks and in two runs with a text chunk between.
// Each one either shrinks to exactly the cell or is declined, never more.
TEST(ThumbnailReaderTest, FuzzFixturesShrinkToTheCellOrAreDeclined)
{
    const QDir dir(bvtest::fixturePath(QStringLiteral("thumbnails")));
    const QStringList names = dir.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    // Which cells each fixture must fill; the rest it must decline.
    const QMap<QString, QVector<QSize>> fills = {
        {QStringLiteral("one-by-one.png"), {QSize(1, 1)}},
        {QStringLiteral("one-by-many.png"), {QSize(1, 1)}},
        {QStringLiteral("many-by-one.png"), {QSize(1, 1)}},
        {QStringLiteral("odd-size.png"), {QSize(1, 1), QSize(3, 2), QSize(160, 90)}},
        {QStringLiteral("bad-checksums.png"), {QSize(1, 1), QSize(3, 2)}},
        {QStringLiteral("idat-in-small-chunks.png"), {QSize(1, 1), QSize(3, 2)}},
        {QStringLiteral("capture-with-preview.png"), {QSize(1, 1), QSize(3, 2), QSize(160, 90)}},
    };
    const QVector<QSize> cells = {QSize(1, 1), QSize(3, 2), QSize(160, 90)};
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        QVector<QSize> want = fills.value(name);
        if (name.startsWith(QLatin1String("kind-")))
            want = {QSize(1, 1), QSize(3, 2)};
        for (const QSize &cell : cells) {
            const QImage image = ThumbnailReader::readPngShrunk(path, cell);
            if (want.contains(cell))
                EXPECT_EQ(image.size(), cell) << name.toStdString() << " at " << cell.width() << "x" << cell.height();
            else
                EXPECT_TRUE(image.isNull()) << name.toStdString() << " at " << cell.width() << "x" << cell.height();
            // Only the capture written by this client has a preview.
            const QImage preview = ThumbnailReader::readEmbedded(path, cell);
            if (name == QLatin1String("capture-with-preview.png"))
                EXPECT_EQ(preview.size(), cell) << cell.width() << "x" << cell.height();
            else
                EXPECT_TRUE(preview.isNull()) << name.toStdString();
        }
    }
}

}  // namespace
