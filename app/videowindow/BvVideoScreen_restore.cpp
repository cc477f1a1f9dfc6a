// The live-view state of the last run: what the wall saves and how it comes back.
#include "videowindow/BvVideoScreen.h"

#include "devices/DeviceIteminfo.h"
#include "model/bvChannelData.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "settings/BvAppSettings.h"
#include "tree/bvTreeModel.h"

#include <QTimer>

std::function<bool()> &BvVideoScreen::restoreEnabled()
{
    static std::function<bool()> enabled;
    return enabled;
}

void BvVideoScreen::getLastStatus(MainViewStatus &status) const
{
    status.isScreenEnlarge = isMaximised() ? 1 : 0;
    status.screenBeginIndex = m_nBeginIndex;
    status.isFullScreen = m_bOnFullScreen;
    for (int i = 0; i < m_videoFrames.size(); ++i) {
        PreviewVideoFrame *f = m_videoFrames[i];
        if (!f->channel())
            continue;
        StreamStatus entry;
        entry.groupChannelID = qint64(f->channel()->m_id);
        entry.videoIndex = i;
        entry.isCurSelected = f == m_pCurVideoFrame ? 1 : 0;
        entry.isSoundOn = f->video() && f->video()->isSoundOn() ? 1 : 0;
        status.streams.append(entry);
    }
}

void BvVideoScreen::restoreLayoutStatus(const MainViewStatus &status)
{
    bool enabled = true;
    if (restoreEnabled()) {
        enabled = restoreEnabled()();
    } else if (BvAppSettings *settings = BvAppSettings::instance()) {
        enabled = settings->liveViewStatus.value();
    }
    if (!enabled)
        return;
    m_lastStatus = status;
    m_pRestoreTimer->start(kRestorePeriodMs);
}

bool BvVideoScreen::isRestoring() const
{
    return m_pRestoreTimer->isActive();
}

int BvVideoScreen::restoreChannelStatus(const StreamStatus &entry)
{
    bvChannelData *ch = m_treeModel ? m_treeModel->getChForID(quint64(entry.groupChannelID)) : nullptr;
    if (!ch || !ch->getDevice())
        return 1;
    // A window index the wall cannot hold is dropped like a channel that is gone.
    if (entry.videoIndex < 0 || entry.videoIndex >= windowLimit())
        return 1;
    while (m_videoFrames.size() <= entry.videoIndex)
        createFrame(WallFrame::ForOpening);
    if (ch->m_nPreviewStatus == bvTreeKind::CH_OFFLINE || ch->m_nPreviewStatus == bvTreeKind::CH_SLEEP)
        return 0;
    if (canLiveView(ch)) {
        PreviewVideoFrame *f = m_videoFrames[entry.videoIndex];
        f->setChannel(ch, true);
        if (entry.isSoundOn)
            f->openOrCloseSound(true);
        if (entry.isCurSelected)
            setSelectedVideo(f);
    }
    return 1;
}

void BvVideoScreen::doRestorePreview()
{
    if (!isVisible())
        return;
    int settled = 0;
    for (const StreamStatus &entry : qAsConst(m_lastStatus.streams))
        settled += restoreChannelStatus(entry);
    m_nBeginIndex = qMax(0, m_lastStatus.screenBeginIndex);
    restoreLayout(m_nBeginIndex);
    if (m_lastStatus.isScreenEnlarge && !isMaximised() && m_nBeginIndex < m_videoFrames.size()) {
        setSelectedVideo(m_videoFrames[m_nBeginIndex]);
        maxmizeOrRestoreVideo();
    }
    if (!m_videoFrames.isEmpty() && (!m_pCurVideoFrame || !isVisibleFrame(m_pCurVideoFrame)))
        setSelectedVideo(m_videoFrames.first());
    if (settled == m_lastStatus.streams.size()) {
        m_pRestoreTimer->stop();
        m_lastStatus.streams.clear();
        if (m_lastStatus.isFullScreen && !m_bOnFullScreen)
            dofullOrRestoreScreen();
        return;
    }
    // Placing a channel stops the timer (any change of a cell ends a restore): start it again
    // while entries wait.
    if (!m_pRestoreTimer->isActive())
        m_pRestoreTimer->start(kRestorePeriodMs);
}
