/*
 * Shows alarm channels in a square grid of video cells that grows from 4 to 9 to 16 windows as
 * channels arrive. setChannlePreview() puts a channel in a free cell and queues its start;
 * startSome() works the queue off in short slices so that the GUI thread stays responsive.
 * m_normal is the size of the grid and m_current the number of cells laid out now, which is 1
 * while a cell is maximised. Stopping the last channel emits allPreviewStop, and each round of
 * stops schedules a memory trim.
 */
#include "preview/AlarmVideoScreen.h"

#include "videowindow/BvPreviewVideoForEmap.h"
#include "settings/BvAppSettings.h"
#include "model/bvChannelData.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QThreadPool>
#include <QTimer>
#include <QtMath>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
constexpr int kStartSliceMs = 4;
constexpr int kTrimAfterMs = 1000;
}  // namespace

AlarmVideoScreen::AlarmVideoScreen(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFixedSize(352, 288);
    m_trimTimer = new QTimer(this);
    m_trimTimer->setSingleShot(true);
    m_trimTimer->setInterval(kTrimAfterMs);
    // The trim walks every heap: it runs in the thread pool, never holding the GUI thread.
    connect(m_trimTimer, &QTimer::timeout, this, [] {
#ifdef __GLIBC__
        QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
    });
}

// Starting a running timer restarts it, so stops less than a second apart end in one trim after
// the last of them.
void AlarmVideoScreen::releaseFreedMemory()
{
    m_trimTimer->start();
}

namespace {

QSize popupSize(int windows)
{
    switch (windows) {
    case 1: return {352, 288};
    case 4: return {704, 576};
    case 9: return {750, 614};
    default: return {800, 655};
    }
}

}  // namespace

// Resets to the plain grid from cell 0, which also ends a maximised view. This hides
// QWidget::setLayout(), so the base function has to be called by its full name.
void AlarmVideoScreen::setLayout(int windows)
{
    setFixedSize(popupSize(windows));
    m_normal = m_current = windows;
    m_first = 0;
    restoreLayout(0);
    // A selected cell beyond the new grid would be hidden, so the first cell takes the selection.
    if (!m_videos.isEmpty() && m_selected && m_videos.indexOf(m_selected) >= m_current)
        setSelectVideo(m_videos.first());
}

// Cells are made on demand up to index n and kept for reuse, so a cell's index in m_videos stays
// fixed.
BvPreviewVideoForEmap *AlarmVideoScreen::cellAt(int n)
{
    while (m_videos.size() <= n) {
        auto *cell = new BvPreviewVideoForEmap(nullptr, this, false, true);
        cell->hide();
        cell->installEventFilter(this);
        connect(this, &AlarmVideoScreen::longOutClosedChannel, cell, &BvPreviewVideoForEmap::closeChannel);
        m_videos.append(cell);
    }
    return m_videos[n];
}

void AlarmVideoScreen::restoreLayout(int first)
{
    for (BvPreviewVideoForEmap *c : qAsConst(m_videos))
        c->hide();
    // A widget does not accept a second layout while it has one, so the old grid goes first.
    // Deleting a layout leaves its cells alive.
    delete m_grid;
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setSpacing(1);
    // The window count must be a square number. With 9 windows side is 3, and i = 5 lands in row 5
    // / 3 = 1, column 5 % 3 = 2.
    const int side = int(qSqrt(m_current));
    for (int i = 0; i < m_current; ++i) {
        m_grid->addWidget(cellAt(first + i), i / side, i % side);
    }
    QWidget::setLayout(m_grid);
    for (int i = 0; i < m_current; ++i)
        m_videos[first + i]->show();
}

// The cells of the normal grid, from its first: while one is maximised the others are only
// hidden, and a new alarm's channel takes a free one of them (it shows when the grid is back).
BvPreviewVideoForEmap *AlarmVideoScreen::placeInFirstEmpty(bvChannelData *channel)
{
    for (int i = 0; i < m_normal; ++i) {
        BvPreviewVideoForEmap *c = cellAt(i);
        if (!c->channel()) {
            c->setChannel(channel, false);
            queueStart(c);
            return c;
        }
    }
    return nullptr;
}

void AlarmVideoScreen::growLayout()
{
    // 1 or 4 windows become 9, and 9 become 16; the caller does not ask for more once there are
    // 16.
    const int windows = m_normal <= 4 ? 9 : 16;
    if (!isMaximised()) {
        setLayout(windows);
        return;
    }
    // The maximised cell stays as the user left it; the grid it goes back to is the larger one.
    setFixedSize(popupSize(windows));
    m_normal = windows;
}

void AlarmVideoScreen::setChannlePreview(bvChannelData *channel, int kind, const QDateTime &time)
{
    if (!channel)
        return;
    for (BvPreviewVideoForEmap *c : qAsConst(m_videos))
        if (c->channel() == channel) {
            // A further alarm of a channel already shown only renews the tooltip; it takes no
            // second cell.
            c->setAlarmToolTip(kind, time);
            return;
        }
    BvPreviewVideoForEmap *cell = placeInFirstEmpty(channel);
    // The grid is full: it grows while it can.
    if (!cell && m_normal < 16) {
        growLayout();
        cell = placeInFirstEmpty(channel);
    }
    if (cell)
        cell->setAlarmToolTip(kind, time);
}

// Keeps the channel beside the cell so that startSome() can tell whether the cell has changed
// hands since. The flag allows one pending zero timer at a time, which runs after the current
// event is done, so several alarms share one pass.
void AlarmVideoScreen::queueStart(BvPreviewVideoForEmap *cell)
{
    m_startQueue.append({QPointer<BvPreviewVideoForEmap>(cell), cell->channel()});
    if (m_startScheduled)
        return;
    m_startScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_startScheduled = false;
        startSome();
    });
}

void AlarmVideoScreen::startSome()
{
    QElapsedTimer slice;
    slice.start();
    int started = 0;
    while (!m_startQueue.isEmpty()) {
        // The first start of a pass is made whatever the clock says, so the queue always moves on.
        // If each start takes 3 ms, the second begins at 3 ms, the check then sees 6 ms, and the
        // rest waits for the next pass.
        if (started > 0 && slice.elapsed() >= kStartSliceMs) {
            if (!m_startScheduled) {
                m_startScheduled = true;
                QTimer::singleShot(0, this, [this] {
                    m_startScheduled = false;
                    startSome();
                });
            }
            return;
        }
        const auto next = m_startQueue.takeFirst();
        // A cell stopped or given another channel meanwhile is left as it is.
        if (next.first && next.first->channel() == next.second)
            next.first->startPreview();
        ++started;
    }
}

bool AlarmVideoScreen::shows(const bvChannelData *channel) const
{
    for (const BvPreviewVideoForEmap *c : m_videos)
        if (c->channel() == channel)
            return true;
    return false;
}

int AlarmVideoScreen::shownCount() const
{
    int n = 0;
    for (const BvPreviewVideoForEmap *c : m_videos)
        n += c->channel() ? 1 : 0;
    return n;
}

void AlarmVideoScreen::checkEmpty()
{
    if (shownCount() == 0)
        emit allPreviewStop();
}

void AlarmVideoScreen::stopChPreview(bvChannelData *channel)
{
    bool any = false;
    for (BvPreviewVideoForEmap *c : qAsConst(m_videos))
        if (c->channel() == channel) {
            c->stopPreview();
            any = true;
        }
    // A channel that no cell shows must not trigger a trim or a second allPreviewStop.
    if (!any)
        return;
    releaseFreedMemory();
    checkEmpty();
    if (isMaximised())
        maxmizeOrRestoreVideo();
}

// Finds its cells by their channel, so it has to run before stopChPreview(), as it does in
// AlarmPopupWindow::onTimeout().
void AlarmVideoScreen::stopChRecord(bvChannelData *channel)
{
    for (BvPreviewVideoForEmap *c : qAsConst(m_videos))
        if (c->channel() == channel)
            c->stopRecord();
}

void AlarmVideoScreen::stopAllPreview()
{
    // Read before the loop, since the stops change the count. An empty grid sends no signal.
    const bool any = shownCount() > 0;
    for (BvPreviewVideoForEmap *c : qAsConst(m_videos))
        c->stopPreview();
    if (any) {
        releaseFreedMemory();
        emit allPreviewStop();
    }
}

void AlarmVideoScreen::setSelectVideo(BvPreviewVideoForEmap *cell)
{
    if (cell == m_selected)
        return;
    if (m_selected)
        m_selected->setStyleSheet(QStringLiteral(".BvPreviewVideoForEmap { border: 1px solid rgb(0, 0, 0); }"));
    m_selected = cell;
    if (!cell)
        return;
    const BvAppSettings *s = BvAppSettings::instance();
    // The leading dot limits the border to this exact class, so child widgets of the cell do not
    // get it.
    cell->setStyleSheet(s && s->isEdition(19) ? QStringLiteral(".BvPreviewVideoForEmap { border:1px solid rgb(255,153,0); }")
                                              : QStringLiteral(".BvPreviewVideoForEmap { border:1px solid rgb(255,255,0); }"));
}

void AlarmVideoScreen::maxmizeOrRestoreVideo()
{
    if (!m_selected)
        return;
    const int index = m_videos.indexOf(m_selected);
    if (!isMaximised()) {
        // An empty cell is not maximised.
        if (!m_selected->channel())
            return;
        m_current = 1;
        m_first = index;
        restoreLayout(index);
        return;
    }
    m_current = m_normal;
    // Integer division finds the start of the block that holds the cell: index 5 in a grid of 9
    // gives 5 / 9 * 9 = 0. It uses m_normal as it is now, so a grid that grew meanwhile comes back
    // at its new size.
    m_first = index / m_normal * m_normal;
    restoreLayout(m_first);
}

bool AlarmVideoScreen::eventFilter(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<BvPreviewVideoForEmap *>(watched);
    if (cell && event->type() == QEvent::MouseButtonDblClick) {
        setSelectVideo(cell);
        maxmizeOrRestoreVideo();
    } else if (cell && event->type() == QEvent::MouseButtonPress) {
        setSelectVideo(cell);
        cell->setFocus();
    }
    // The event is passed on, so the cell still gets its own clicks.
    return QWidget::eventFilter(watched, event);
}
