// The download-by-file table and dialog without a device: size and free-space texts, daylight
// saving marks, the header box's states, check-all over finished rows, and the checks a run
// passes before anything starts.
#include "common/TestSupport.h"
#include "base/XmlLanguage.h"

#include "videowindow/PlaybackEnv.h"
#include "playback/download/BvPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "widgets/messages/FileReveal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

_recfile_info_t record(int minute, quint32 bytes, uint8_t spare = 0)
{
    _recfile_info_t r;
    r.index = quint32(minute);
    r.detail.begin = DateTime{2024, 5, 3, 10, uint8_t(minute), 0, spare};
    r.detail.end = DateTime{2024, 5, 3, 10, uint8_t(minute), 59, 0};
    r.detail.size = qint32(bytes);
    return r;
}

void check(BvPBDownloadFileModel &m, int row, bool on)
{
    m.setData(m.index(row, 0), on ? 2 : 0, PbDownload::CheckRole);
}

}  // namespace

TEST(DownloadFileTexts, SizesFreeSpaceAndDaylightSavingMarks)
{
    struct { quint64 mib; const char *text; } frees[] = {{1000, "1000M"}, {1001, "0.98G"}, {2048, "2.00G"}, {5, "05M"}};
    for (const auto &f : frees)
        EXPECT_EQ(PbDownload::freeSizeText(f.mib), f.text) << f.mib;
    struct { double mib; const char *text; } selected[] = {{900, "900.00M"}, {900.01, "0.88G"}, {0, "0.00M"}};
    for (const auto &s : selected)
        EXPECT_EQ(PbDownload::selectedSizeText(s.mib), s.text) << s.mib;
    struct { uint8_t spare; const char *text; } marks[] = {
        {0, "2024-05-03 10:07:00"}, {1, "2024-05-03 DST1-10:07:00"}, {2, "2024-05-03 DST2-10:07:00"}, {3, "2024-05-03 10:07:00"}};
    for (const auto &k : marks)
        EXPECT_EQ(PbDownload::timeText(record(7, 0, k.spare).detail.begin, true), k.text) << int(k.spare);
    // The end time never carries a mark; a size above 2 GiB is read unsigned.
    QList<_recfile_info_t> list{record(7, 3221225472u, 1)};
    BvPBDownloadFileModel m;
    m.setRecfileInfo(&list);
    EXPECT_EQ(m.index(0, 2).data().toString(), "2024-05-03 10:07:59");
    EXPECT_EQ(m.index(0, 3).data().toString(), "3072.00M");
}

TEST(DownloadFileModel, HeaderStatesCheckOrderCheckAllAndTheStateColumn)
{
    QList<_recfile_info_t> list{record(0, 1048576), record(1, 2097152), record(2, 3145728)};
    BvPBDownloadFileModel m;
    m.setRecfileInfo(&list);
    QSignalSpy header(&m, &BvPBDownloadFileModel::checkStateToHeaderView);
    QSignalSpy size(&m, &BvPBDownloadFileModel::updateSelectFileSizeReq);
    check(m, 2, true);
    check(m, 0, true);
    check(m, 1, true);
    EXPECT_EQ(m.getChkFileLs(), (QList<int>{2, 0, 1}));
    check(m, 0, false);
    check(m, 1, false);
    check(m, 2, false);
    QList<int> states;
    for (const QList<QVariant> &a : header)
        states << a[0].toInt();
    EXPECT_EQ(states, (QList<int>{1, 1, 2, 1, 1, 0}));
    EXPECT_EQ(list[0].downloadState, 0);

    // A finished row keeps its progress through check-all, which makes it waiting again.
    m.headerViewStateToTable(2);
    ASSERT_EQ(size.size(), 1);
    EXPECT_DOUBLE_EQ(size[0][0].toDouble(), 6.0);
    m.updateDownloadState(1, 40, PbDownload::Finished);
    int waiting = 0;
    EXPECT_FALSE(m.IsDownloadCompleted(waiting));
    EXPECT_EQ(waiting, 2);
    m.headerViewStateToTable(2);
    EXPECT_EQ(list[1].downloadState, PbDownload::Waiting);
    EXPECT_EQ(list[1].downloadProgress, 40);
    // Downloading at 0 % shows an empty cell and no bar; a bar from the first percent on.
    m.updateDownloadState(0, 0, PbDownload::Downloading);
    EXPECT_TRUE(m.index(0, 4).data().toString().isEmpty());
    EXPECT_FALSE(m.index(0, 4).data(PbDownload::ProgressRole).isValid());
    m.updateDownloadState(0, 5, PbDownload::Downloading);
    EXPECT_EQ(m.index(0, 4).data(PbDownload::ProgressRole).toInt(), 5);
    m.updateFailure(2, "no authority");
    EXPECT_EQ(m.index(2, 4).data(Qt::ToolTipRole).toString(), "no authority");
    m.headerViewStateToTable(0);
    EXPECT_DOUBLE_EQ(size.last()[0].toDouble(), 0.0);
    EXPECT_TRUE(m.getChkFileLs().isEmpty());
    // Rows outside the list are ignored.
    EXPECT_FALSE(m.setData(m.index(5, 0), 2, PbDownload::CheckRole));
}

// The delegate's clicks: only a left press on the box toggles a row, never while a run
// downloads; a press on a file link reveals the path as it is, its backslashes as slashes.
TEST(DownloadFileModel, DelegateClicksToggleOnTheBoxAndRevealLinks)
{
    QList<_recfile_info_t> list{record(0, 1048576)};
    BvPBDownloadFileModel m;
    m.setRecfileInfo(&list);
    const QString path = QStringLiteral("C:\\rec\\a b;$(touch x)`id`.mp4");
    EXPECT_FALSE(m.index(0, 5).data(Qt::ToolTipRole).isValid()) << "no file yet, no tip";
    m.updateDownloadFilePath(0, path);
    // The cell elides the middle of a long path: the whole of it is its tool tip.
    EXPECT_EQ(m.index(0, 5).data(Qt::ToolTipRole).toString(), path);
    QStringList revealed;
    FileReveal::setHandler([&](int kind, const QString &p) { if (kind == 0) revealed << p; });
    BvPBDownloadFileDelegate d;
    QStyleOptionViewItem opt;
    opt.rect = QRect(0, 0, 120, 40);
    const QPoint box = BvPBDownloadFileDelegate::getCheckBoxRect(opt).center();
    struct Case
    {
        int column;
        QPoint at;
        Qt::MouseButton button;
        bool downloading;
        bool handled, checked;
    };
    const Case cases[] = {
        {0, box, Qt::LeftButton, false, true, true},
        {0, box, Qt::LeftButton, false, true, false},   // again: unchecked
        {0, box, Qt::RightButton, false, false, false},
        {0, QPoint(100, 20), Qt::LeftButton, false, false, false},  // beside the box
        {0, box, Qt::LeftButton, true, false, false},   // a run is on
        {5, QPoint(60, 20), Qt::LeftButton, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column * 100 + c.at.x());
        d.setDownloading(c.downloading);
        QMouseEvent press(QEvent::MouseButtonPress, c.at, c.button, c.button, Qt::NoModifier);
        EXPECT_EQ(d.editorEvent(&press, &m, opt, m.index(0, c.column)), c.handled);
        EXPECT_EQ(m.index(0, 0).data(PbDownload::CheckRole).toBool(), c.checked);
    }
    FileReveal::setHandler(nullptr);
    EXPECT_EQ(revealed, QStringList{QStringLiteral("C:/rec/a b;$(touch x)`id`.mp4")});
}

// The dialog holds its six columns at their widths without scrolling sideways, the file
// column whole; the row numbers beside the check boxes are drawn in the table's text colour,
// so that they are read on a dark table as on a light one.
TEST(DownloadFileDialog, ColumnsFitAndRowNumbersAreReadOnEitherTable)
{
    Widget_Playback_DownloadRecord_File::freeSpaceSeam() = [](const QString &) { return quint64(2048); };
    Widget_Playback_DownloadRecord_File d;
    QList<_recfile_info_t> many;
    for (int m = 0; m < 20; ++m)  // more rows than the table shows: its vertical scroll bar is on
        many << record(m, 1048576);
    d.SetChannelInfo(nullptr, many);
    EXPECT_GE(d.width(), 650);
    EXPECT_GE(d.minimumHeight(), 630);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTableView *t = d.table();
    EXPECT_TRUE(t->verticalScrollBar()->isVisible());
    EXPECT_FALSE(t->horizontalScrollBar()->isVisible()) << "the columns fit";
    const int widths[] = {80, 140, 140, 110, 110};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(t->columnWidth(c), widths[c]) << c;
    EXPECT_GE(t->columnWidth(5), 110) << "the file column is not squeezed";
    EXPECT_LE(t->horizontalHeader()->length(), t->viewport()->width());

    const struct
    {
        const char *what;
        QColor base, text;
    } looks[] = {{"dark table", QColor(18, 27, 35), QColor(230, 235, 240)}, {"light table", Qt::white, Qt::black}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.what);
        QPalette p = t->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Base, look.base);
            p.setColor(g, QPalette::AlternateBase, look.base);
            p.setColor(g, QPalette::Text, look.text);
        }
        t->setPalette(p);
        t->clearSelection();
        const QImage shot = t->viewport()->grab().toImage();
        // The number's room: right of the check box, in the first cell of the second row.
        const QRect cell = t->visualRect(t->model()->index(1, 0));
        int near = 0;
        for (int y = cell.top() + 2; y < cell.bottom() - 2; ++y)
            for (int x = cell.left() + cell.width() / 4 + 8; x < cell.right() - 2; ++x) {
                const QColor c = shot.pixelColor(x, y);
                near += qAbs(c.red() - look.text.red()) + qAbs(c.green() - look.text.green()) + qAbs(c.blue() - look.text.blue()) < 120;
            }
        EXPECT_GT(near, 5) << "the digit 2 is drawn in the text colour";
    }
    Widget_Playback_DownloadRecord_File::freeSpaceSeam() = nullptr;
}

TEST(DownloadFileDialog, ARunIsRefusedWithoutRoomFolderOrWaitingRows)
{
    QList<int> toasts;
    PlaybackEnv::seams().toast = [&](int id) { toasts << id; };
    quint64 free = 0;
    Widget_Playback_DownloadRecord_File::freeSpaceSeam() = [&](const QString &) { return free; };
    QTemporaryDir dir;
    {
        Widget_Playback_DownloadRecord_File d;
        d.SetChannelInfo(nullptr, {record(0, 10485760), record(1, 10485760)});
        d.setTargetFolder(dir.path() + "/missing");
        EXPECT_TRUE(d.freeLabel()->isHidden());
        d.headerBox()->click();
        EXPECT_EQ(d.headerBox()->checkState(), Qt::Checked);
        EXPECT_EQ(d.selectLabel()->text(), "20.00M");
        d.downloadButton()->click();
        // Exactly the selection and 10 MiB is not enough; one MiB more is.
        free = 30;
        d.setTargetFolder(dir.path());
        EXPECT_FALSE(d.freeLabel()->isHidden());
        EXPECT_EQ(d.freeLabel()->text(), "30M");
        d.downloadButton()->click();
        free = 31;
        d.downloadButton()->click();
        EXPECT_TRUE(d.isRunning());
        // Without a device nothing starts; Stop ends the run with the rows still waiting.
        d.stopButton()->click();
        EXPECT_FALSE(d.isRunning());
        EXPECT_EQ(d.records()[0].downloadState, PbDownload::Waiting);
        d.headerBox()->click();
        EXPECT_EQ(d.headerBox()->checkState(), Qt::Unchecked);
        d.downloadButton()->click();
    }
    EXPECT_EQ(toasts, (QList<int>{1168, 1169, 994}));
    Widget_Playback_DownloadRecord_File::freeSpaceSeam() = nullptr;
    PlaybackEnv::seams() = PlaybackEnv::Seams();
}

// The folder label has no language entry: both dialogs spell it out themselves.
TEST(DownloadDialogs, FolderLabelReadsDownloadDirectory)
{
    Widget_Playback_DownloadRecord_File byFile;
    Widget_Playback_DownloadRecord_Cut byTime;
    for (QWidget *d : {static_cast<QWidget *>(&byFile), static_cast<QWidget *>(&byTime)}) {
        const QLabel *label = d->findChild<QLabel *>(QStringLiteral("m_pLabDownload"));
        ASSERT_NE(label, nullptr) << d->metaObject()->className();
        EXPECT_EQ(label->text(), QStringLiteral("Download directory:")) << d->metaObject()->className();
    }
}

TEST(DownloadCutDialog, EstimateTypesAndTheWindowBoxes)
{
    auto at = [](int h, int m, int s) { return QDateTime(QDate(2024, 5, 3), QTime(h, m, s), Qt::UTC); };
    _recfile_info_t cut = record(0, 629145600u);
    cut.detail.end = DateTime{2024, 5, 3, 10, 10, 0, 0};
    _recfile_info_t inside = record(15, 1048576);
    const QList<_recfile_info_t> one{cut};
    // 629,145,600 bytes over 10:00-10:10, cut at 10:05, is half of it.
    EXPECT_EQ(QString::asprintf("%0.2fM", Widget_Playback_DownloadRecord_Cut::getSelectFileSize(one, at(10, 5, 0), at(10, 20, 0))),
              "300.00M");
    EXPECT_DOUBLE_EQ(Widget_Playback_DownloadRecord_Cut::getSelectFileSize({cut, inside}, at(10, 5, 0), at(10, 20, 0)), 301.0);
    EXPECT_DOUBLE_EQ(Widget_Playback_DownloadRecord_Cut::getSelectFileSize(one, at(11, 0, 0), at(11, 5, 0)), 0.0);
    _recfile_info_t a = record(0, 0), b = record(1, 0);
    a.detail.type = 1;
    b.detail.type = 8;
    EXPECT_EQ(Widget_Playback_DownloadRecord_Cut::requestType({a, b}, true), 5);
    EXPECT_EQ(Widget_Playback_DownloadRecord_Cut::requestType({a, b}, false), 9);

    auto clip = [&](int window) {
        BvDownload_Cut c;
        c.windowIndex = window;
        c.begin = DateTime{2024, 5, 3, 10, 5, 0, 0};
        c.end = DateTime{2024, 5, 3, 10, 20, 0, 0};
        c.records = one;
        return c;
    };
    {
        Widget_Playback_DownloadRecord_Cut d;
        d.SetCutInfo(clip(0));
        d.SetCutInfo(clip(2));
        d.InitDownloadWnd();
        EXPECT_FALSE(d.box(0)->isHidden());
        EXPECT_TRUE(d.box(1)->isHidden());
        EXPECT_FALSE(d.box(2)->isHidden());
        EXPECT_EQ(d.box(2)->title(), "Window3");
        EXPECT_EQ(d.selectLabel()->text(), "600.00M");
        EXPECT_EQ(d.startLabel()->text(), "2024-05-03 10:05:00");
        EXPECT_FALSE(d.openButton(0)->isEnabled());
        d.box(2)->setChecked(false);
        d.InitDownloadWnd();
        EXPECT_EQ(d.selectLabel()->text(), "300.00M");
    }
    Widget_Playback_DownloadRecord_Cut single;
    single.SetCutInfo(clip(11));
    single.InitDownloadWnd();
    EXPECT_FALSE(single.box(0)->isHidden());
    EXPECT_TRUE(single.box(0)->title().endsWith(" 12"));
    // A box click lays the windows out again: the title keeps the clip's own window number.
    single.InitDownloadWnd();
    EXPECT_TRUE(single.box(0)->title().endsWith(" 12")) << single.box(0)->title().toStdString();
    // A single clip of the first window is titled by its number as well.
    Widget_Playback_DownloadRecord_Cut first;
    first.SetCutInfo(clip(0));
    first.InitDownloadWnd();
    EXPECT_EQ(first.box(0)->title(), LoadStringFromID(313) + " 1");
}
