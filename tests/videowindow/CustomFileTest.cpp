// "screen.xml": the golden round trip, tolerant reading, refused layouts and a failed write.
#include "BuildPaths.h"
#include "videowindow/BvVideoScreenLayout.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/bvcustomcutwidget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(BV_SOURCE_DIR "/tests/fixtures/preview/") + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList storedNames()
{
    QStringList names;
    for (const bvCustomScreen *s : bvcustomcutwidget::m_CustomWidgets)
        names << s->m_name;
    return names;
}

// The file beside a temporary folder; the stored list starts and ends empty.
struct ScreenFile : ::testing::Test
{
    QTemporaryDir dir;
    QString path;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("screen.xml"));
        bvcustomcutwidget::setFilePath(path);
        bvcustomcutwidget::clearStoredLayouts();
    }
    void TearDown() override
    {
        bvcustomcutwidget::clearStoredLayouts();
        resetCustomSlots();
    }
    // The catalogue lives for the process: give the custom slots their plain grids back so
    // that the next test in this process starts from the start-up state.
    static void resetCustomSlots()
    {
        for (int k = 0; k < 5; ++k) {
            const int n = 3 + k;
            BvVideoScreenLayoutManager::instance()->getLayout(21 + k)->SetScreens(
                QVector<bvCustomScreen::ScreenInfo>(n * n), n, n);
        }
    }
    void importFixture(const char *name)
    {
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(fixture(name), path)) << name;
        bvcustomcutwidget::ImportInfo();
    }
    // A two-letter 3 × 3 layout with one 2 × 2 window at (0, 0), made on a 670 × 450 grid.
    static bvCustomScreen *mergedExample()
    {
        auto *g = new bvCustomScreen;
        g->initLayout();
        g->setLayout(0);
        g->m_name = QStringLiteral("ab");
        QVector<bvCustomScreen::ScreenInfo> cells = g->m_cells;
        cells[0] = {1, 2, 2, 1, 1, QRect()};
        cells[1] = {0, 1, 1, 0, 1, QRect()};
        cells[3] = {0, 1, 1, 1, 0, QRect()};
        cells[4] = {0, 1, 1, 0, 0, QRect()};
        bvCustomScreen::selScreenInfo w;
        w.leftTop = 0;
        w.rightBottom = 4;
        g->loadLayout(cells, QStringLiteral("ab"), 3, 3, {w});
        return g;
    }
};

void expectMergedExampleInSlot1()
{
    ASSERT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 1);
    const bvCustomScreen *s = bvcustomcutwidget::m_CustomWidgets[0];
    EXPECT_EQ(s->m_name, QStringLiteral("ab"));
    EXPECT_EQ(s->m_nRows, 3);
    EXPECT_EQ(s->m_nColumns, 3);
    ASSERT_EQ(s->m_windows.size(), 1);
    EXPECT_EQ(s->m_windows[0].cells, (QVector<int>{0, 1, 3, 4}));
    EXPECT_EQ(s->m_cells[0].rect, QRect(QPoint(2, 2), QPoint(223, 150)));
    BvVideoScreenLayout *slot = BvVideoScreenLayoutManager::instance()->getLayout(21);
    EXPECT_TRUE(slot->m_bCustom);
    EXPECT_EQ(slot->count(), 6);
    EXPECT_EQ(slot->getScreenRowSize(0, 0), 2);
    EXPECT_EQ(slot->getScreencolumnSize(0, 0), 2);
}

TEST_F(ScreenFile, GoldenRoundTripOfTheMergedExample)
{
    bvcustomcutwidget::m_CustomWidgets.append(mergedExample());
    ASSERT_TRUE(bvcustomcutwidget::ExportInfo());
    EXPECT_EQ(readAll(path), readAll(fixture("screen-3x3-one-2x2-window.xml")));

    bvcustomcutwidget::clearStoredLayouts();
    bvcustomcutwidget::ImportInfo();
    expectMergedExampleInSlot1();
    // Reading leaves the file as it was.
    EXPECT_EQ(readAll(path), readAll(fixture("screen-3x3-one-2x2-window.xml")));
}

TEST_F(ScreenFile, NoLayoutsWriteTheDeclarationAlone)
{
    ASSERT_TRUE(bvcustomcutwidget::ExportInfo());
    EXPECT_EQ(readAll(path).trimmed(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    bvcustomcutwidget::ImportInfo();
    EXPECT_TRUE(bvcustomcutwidget::m_CustomWidgets.isEmpty());
    EXPECT_EQ(BvVideoScreenLayoutManager::instance()->getLayout(21)->count(), 9);
}

TEST_F(ScreenFile, ElementOrderAndUnknownContentDoNotMatter)
{
    importFixture("windows-before-cells.xml");
    expectMergedExampleInSlot1();
}

TEST_F(ScreenFile, OnlyExactScreenNameElementsAreLayouts)
{
    importFixture("unknown-elements-and-case.xml");
    expectMergedExampleInSlot1();
}

TEST_F(ScreenFile, MalformedLayoutsAreSkippedAndTheNextTakesTheSlot)
{
    const char *files[] = {"grid-9x9-outside-3-to-8.xml", "row-missing.xml",
                           "eight-cells-for-3x3.xml",     "cell-span-leaves-grid.xml",
                           "cell-windows-overlap.xml",    "merged-window-leaves-grid.xml",
                           "merged-windows-overlap.xml",  "merged-window-reversed.xml"};
    for (const char *name : files) {
        bvcustomcutwidget::clearStoredLayouts();
        importFixture(name);
        EXPECT_EQ(storedNames(), QStringList{QStringLiteral("ok")}) << name;
        EXPECT_EQ(BvVideoScreenLayoutManager::instance()->getLayout(21)->count(), 9) << name;
    }
}

TEST_F(ScreenFile, ADocumentThatDoesNotParseGivesNothing)
{
    importFixture("truncated-document.xml");
    EXPECT_TRUE(bvcustomcutwidget::m_CustomWidgets.isEmpty());
    EXPECT_EQ(BvVideoScreenLayoutManager::instance()->getLayout(21)->count(), 9);
    QFile::remove(path);
    bvcustomcutwidget::ImportInfo(); // a missing file: no layouts, no complaint
    EXPECT_TRUE(bvcustomcutwidget::m_CustomWidgets.isEmpty());
}

TEST_F(ScreenFile, LayoutsBeyondTheFifthAreListedWithoutASlot)
{
    for (int i = 0; i < 7; ++i) {
        bvcustomcutwidget::m_CustomWidgets.append(mergedExample());
        bvcustomcutwidget::m_CustomWidgets.last()->m_name = QString::number(i);
    }
    ASSERT_TRUE(bvcustomcutwidget::ExportInfo());
    bvcustomcutwidget::clearStoredLayouts();
    bvcustomcutwidget::ImportInfo();
    EXPECT_EQ(bvcustomcutwidget::m_CustomWidgets.size(), 7);
    for (int slot = 21; slot <= 25; ++slot)
        EXPECT_EQ(BvVideoScreenLayoutManager::instance()->getLayout(slot)->count(), 6) << slot;
}

TEST_F(ScreenFile, AFailedWriteKeepsTheOldFile)
{
    const QByteArray old = readAll(fixture("windows-before-cells.xml"));
    ASSERT_TRUE(QFile::copy(fixture("windows-before-cells.xml"), path));
    bvcustomcutwidget::m_CustomWidgets.append(mergedExample());
    bvcustomcutwidget::m_CustomWidgets.append(mergedExample());
    // A file-size limit below the new content makes the write fail even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = bvcustomcutwidget::ExportInfo();
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("screen.xml")});
}

} // namespace
